#pragma once

// Collects the asset names that the game's sources ask for: the string literals that end in an
// asset extension, with printf families ("stone%d.png") expanded over the values they take.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace packnames {

// One string literal of a source text and the line it starts on.
struct Literal {
    std::string text;
    int line = 0;
};

// A printf pattern with one "%d" and the whole numbers the game fills in.
struct Family {
    std::string pattern;
    std::vector<int> values;
};

inline std::vector<int> valuesFromTo(int first, int last) {
    std::vector<int> values;
    for (int v = first; v <= last; ++v)
        values.push_back(v);
    return values;
}

// The string literals of C++ text. Comments and character literals are skipped so that a name in
// a comment or a quote character does not count; escapes are kept as written except \" and \\.
inline std::vector<Literal> stringLiterals(std::string_view text) {
    std::vector<Literal> out;
    int line = 1;
    std::size_t i = 0;
    auto isIdent = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (text.compare(i, 2, "//") == 0) {
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (text.compare(i, 2, "/*") == 0) {
            std::size_t end = text.find("*/", i + 2);
            end = end == std::string_view::npos ? text.size() : end + 2;
            line += static_cast<int>(std::count(text.begin() + i, text.begin() + end, '\n'));
            i = end;
        } else if (c == '\'' && (i == 0 || !isIdent(text[i - 1]))) {
            // A character literal; after a letter or digit a quote is a digit separator.
            for (++i; i < text.size() && text[i] != '\'' && text[i] != '\n'; ++i)
                if (text[i] == '\\') ++i;
            ++i;
        } else if (c == '"' && i > 0 && text[i - 1] == 'R' && (i < 2 || !isIdent(text[i - 2]))) {
            // Raw string: R"delim( ... )delim"
            const std::size_t open = text.find('(', i);
            if (open == std::string_view::npos) break;
            const std::string close = ")" + std::string(text.substr(i + 1, open - i - 1)) + "\"";
            std::size_t end = text.find(close, open);
            if (end == std::string_view::npos) end = text.size();
            out.push_back({std::string(text.substr(open + 1, end - open - 1)), line});
            line += static_cast<int>(std::count(text.begin() + i, text.begin() + end, '\n'));
            i = std::min(text.size(), end + close.size());
        } else if (c == '"') {
            Literal lit{{}, line};
            for (++i; i < text.size() && text[i] != '"' && text[i] != '\n'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) {
                    const char next = text[++i];
                    if (next != '"' && next != '\\') lit.text += '\\';
                    lit.text += next;
                } else {
                    lit.text += text[i];
                }
            }
            ++i;
            out.push_back(std::move(lit));
        } else {
            ++i;
        }
    }
    return out;
}

class PackNameScanner {
public:
    static constexpr const char* kExtensions[] = {".png", ".wav", ".mp3", ".fnt", ".plist", ".tmx", ".jpg"};

    PackNameScanner(std::vector<Family> families, std::set<std::string> writtenAtRunTime)
        : families_(std::move(families)), writtenAtRunTime_(std::move(writtenAtRunTime)) {}

    void scanText(std::string_view text, const std::string& file) {
        for (const Literal& lit : stringLiterals(text)) {
            const std::string where = file + ":" + std::to_string(lit.line);
            if (!isAssetName(lit.text)) continue;
            if (lit.text.find('%') == std::string::npos) {
                add(lit.text, where);
                continue;
            }
            auto family = std::find_if(families_.begin(), families_.end(),
                                       [&](const Family& f) { return f.pattern == lit.text; });
            if (family == families_.end()) {
                problems_.push_back(where + ": \"" + lit.text + "\" is a name pattern with no known range");
                continue;
            }
            for (int v : family->values)
                add(expand(lit.text, v), where);
        }
    }

    // Every .cpp and .h below `dir`, in path order, named relative to `relativeTo`.
    void scanTree(const std::filesystem::path& dir, const std::filesystem::path& relativeTo) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            const auto ext = entry.path().extension();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        for (const auto& path : files) {
            std::ifstream in(path, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            scanText(text.str(), path.lexically_relative(relativeTo).generic_string());
        }
    }

    // Each name once, in name order, with the first place that asks for it.
    const std::map<std::string, std::string>& names() const { return names_; }
    // Patterns found with no entry in the family table: the scan is incomplete until they get one.
    const std::vector<std::string>& problems() const { return problems_; }

private:
    bool isAssetName(const std::string& s) const {
        if (writtenAtRunTime_.count(s)) return false;
        // Paths on the house-ad server, not files of the pack.
        if (!s.empty() && s.front() == '/') return false;
        for (std::string_view ext : kExtensions) {
            // A bare extension is a suffix the code joins to a name from data.
            if (s.size() > ext.size() && s.compare(s.size() - ext.size(), ext.size(), ext) == 0) return true;
        }
        return false;
    }

    static std::string expand(const std::string& pattern, int value) {
        std::string out = pattern;
        const std::size_t at = out.find("%d");
        if (at != std::string::npos) out.replace(at, 2, std::to_string(value));
        return out;
    }

    void add(const std::string& name, const std::string& where) { names_.emplace(name, where); }

    std::vector<Family> families_;
    std::set<std::string> writtenAtRunTime_;
    std::map<std::string, std::string> names_;
    std::vector<std::string> problems_;
};

} // namespace packnames

/*
 * Turns the text form of a bitmap font into a BMFontConfig and looks up glyphs and kerning in it.
 * parse runs a BMFontParser over the whole text: each line is split into a tag and fields_, then
 * the tag's method reads the fields it needs and writes straight into the config. The common line
 * must come before page and char lines, because it sets the page count and page size they are
 * checked against. An error abandons the half-filled config, while a character outside its page is
 * only counted and left out.
 */
#include "engine/BMFontConfig.h"

#include "engine/Log.h"

#include <charconv>
#include <climits>
#include <memory>
#include <optional>

namespace engine {

namespace {

// Views into the text being parsed, not copies; what outlives the parse is copied into a
// std::string first.
struct Field {
    std::string_view key;
    std::string_view value;
};

// A carriage return counts as blank so that CRLF line ends do not stick to the last value.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

} // namespace

// Reads the text format line by line: a tag word, then key=value fields (a value in double
// quotes may hold spaces). Stops at the first error, which it keeps for the log line.
class BMFontParser {
public:
    BMFontParser(std::string_view text, BMFontConfig& out) : text_(text), out_(out) {}

    // A last line without a newline ends at the text's size; pos then goes one past it and the
    // loop stops.
    bool run() {
        std::size_t pos = 0;
        while (pos < text_.size()) {
            ++line_;
            std::size_t end = text_.find('\n', pos);
            if (end == std::string_view::npos) end = text_.size();
            if (!parseLine(text_.substr(pos, end - pos))) return false;
            pos = end + 1;
        }
        return finish();
    }

    const std::string& error() const { return error_; }
    // Characters left out because they do not lie inside their page.
    int outsidePage() const { return outsidePage_; }

private:
    // Returns false so that callers can fail and return in one statement. A line_ of 0 means the
    // error belongs to no single line.
    bool fail(std::string reason) {
        error_ = line_ > 0 ? "line " + std::to_string(line_) + ": " + std::move(reason) : std::move(reason);
        return false;
    }

    // Fills fields_ for one line: info face="My Font" size=-32 gives the tag info and the fields
    // face and size, the first without its quotes. A blank ends a key or an unquoted value, so
    // none may stand around '='.
    bool splitFields(std::string_view line, std::string_view& tag) {
        fields_.clear();
        std::size_t i = 0;
        auto skipBlanks = [&] {
            while (i < line.size() && isBlank(line[i]))
                ++i;
        };
        skipBlanks();
        std::size_t tagStart = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        tag = line.substr(tagStart, i - tagStart);
        for (;;) {
            skipBlanks();
            if (i >= line.size()) return true;
            std::size_t keyStart = i;
            while (i < line.size() && !isBlank(line[i]) && line[i] != '=')
                ++i;
            std::string_view key = line.substr(keyStart, i - keyStart);
            if (i >= line.size() || line[i] != '=') continue; // a bare word: nothing we read
            ++i;
            std::string_view value;
            if (i < line.size() && line[i] == '"') {
                // There are no escapes: the next quote closes the value.
                std::size_t close = line.find('"', i + 1);
                if (close == std::string_view::npos)
                    return fail("unterminated quote in '" + std::string(key) + "'");
                value = line.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                std::size_t valueStart = i;
                while (i < line.size() && !isBlank(line[i]))
                    ++i;
                value = line.substr(valueStart, i - valueStart);
            }
            fields_.push_back({key, value});
        }
    }

    // The pointer is good until the next splitFields clears fields_.
    const Field* find(std::string_view key) const {
        // Later fields win, as a writer appending an override would expect.
        for (auto it = fields_.rbegin(); it != fields_.rend(); ++it)
            if (it->key == key) return &*it;
        return nullptr;
    }

    // Reads an integer field within [lo, hi]; a missing field gives `fallback` unless it is required.
    bool readInt(std::string_view key, long long lo, long long hi, std::optional<long long> fallback,
                 long long& out) {
        const Field* f = find(key);
        // A fallback is taken as it is, without the range check.
        if (!f) {
            if (!fallback) return fail("missing '" + std::string(key) + "'");
            out = *fallback;
            return true;
        }
        const char* first = f->value.data();
        const char* last = first + f->value.size();
        long long v = 0;
        // The whole value must be a number that fits a long long: "12px" stops early at the p and
        // fails, and from_chars takes no leading '+'.
        auto [ptr, ec] = std::from_chars(first, last, v);
        if (f->value.empty() || ec != std::errc() || ptr != last)
            return fail("bad number for '" + std::string(key) + "'");
        if (v < lo || v > hi) return fail("'" + std::string(key) + "' out of range: " + std::to_string(v));
        out = v;
        return true;
    }

    // Narrows the result, so lo, hi and the fallback must fit an int.
    bool readInt(std::string_view key, long long lo, long long hi, std::optional<long long> fallback,
                 int& out) {
        long long v = 0;
        if (!readInt(key, lo, hi, fallback, v)) return false;
        out = static_cast<int>(v);
        return true;
    }

    // Fields are split before the tag is looked at, so an unterminated quote fails the parse even
    // under a tag that is not used.
    bool parseLine(std::string_view line) {
        std::string_view tag;
        if (!splitFields(line, tag)) return false;
        if (tag == "info") return parseInfo();
        if (tag == "common") return parseCommon();
        if (tag == "page") return parsePage();
        if (tag == "chars") return parseCount("chars", BMFontConfig::kMaxGlyphs);
        if (tag == "char") return parseChar();
        if (tag == "kernings") return parseCount("kernings", BMFontConfig::kMaxKernings);
        if (tag == "kerning") return parseKerning();
        return true; // blank lines and tags we do not use
    }

    bool parseInfo() {
        if (const Field* face = find("face")) out_.face_ = std::string(face->value);
        // Negative sizes mean "match character height" in some writers; keep the magnitude.
        long long size = 0;
        if (!readInt("size", -BMFontConfig::kMaxMetric, BMFontConfig::kMaxMetric, 0, size)) return false;
        // -32 becomes 32; the range check above keeps the negation from overflowing.
        out_.fontSize_ = static_cast<int>(size < 0 ? -size : size);
        return true;
    }

    bool parseCommon() {
        constexpr int m = BMFontConfig::kMaxMetric;
        if (!readInt("lineHeight", 1, m, std::nullopt, out_.lineHeight_)) return false;
        if (!readInt("base", 0, m, 0, out_.base_)) return false;
        if (!readInt("scaleW", 1, m, std::nullopt, out_.scaleW_)) return false;
        if (!readInt("scaleH", 1, m, std::nullopt, out_.scaleH_)) return false;
        int pages = 0;
        if (!readInt("pages", 1, BMFontConfig::kMaxPages, 1, pages)) return false;
        // Names start empty, which marks a page not yet seen; finish refuses the font if one stays
        // so.
        out_.pages_.assign(static_cast<std::size_t>(pages), std::string());
        haveCommon_ = true;
        return true;
    }

    bool parsePage() {
        if (!haveCommon_) return fail("page before common");
        int id = 0;
        // Ids index pages_, so with 2 pages only 0 and 1 pass.
        if (!readInt("id", 0, static_cast<long long>(out_.pages_.size()) - 1, std::nullopt, id)) return false;
        const Field* file = find("file");
        if (!file || file->value.empty()) return fail("page " + std::to_string(id) + " has no file");
        out_.pages_[static_cast<std::size_t>(id)] = std::string(file->value);
        return true;
    }

    // Checks the announced count only against the limit, not against the lines that follow. The
    // wide range lets an oversized count reach the clearer message below.
    bool parseCount(const char* what, int limit) {
        long long count = 0;
        if (!readInt("count", 0, LLONG_MAX, 0, count)) return false;
        if (count > limit)
            return fail(std::string("too many ") + what + ": " + std::to_string(count) + " (at most " +
                        std::to_string(limit) + ")");
        return true;
    }

    bool parseChar() {
        if (!haveCommon_) return fail("char before common");
        constexpr int m = BMFontConfig::kMaxMetric;
        long long id = 0;
        if (!readInt("id", 0, BMFontConfig::kMaxCodePoint, std::nullopt, id)) return false;
        BMFontGlyph g;
        if (!readInt("x", 0, m, std::nullopt, g.x) || !readInt("y", 0, m, std::nullopt, g.y) ||
            !readInt("width", 0, m, std::nullopt, g.width) ||
            !readInt("height", 0, m, std::nullopt, g.height) || !readInt("xoffset", -m, m, 0, g.xOffset) ||
            !readInt("yoffset", -m, m, 0, g.yOffset) ||
            !readInt("xadvance", -m, m, std::nullopt, g.xAdvance) || !readInt("page", 0, m, 0, g.page))
            return false;
        auto key = static_cast<uint32_t>(id);
        // Only a new id can hit the limit; a repeated one replaces its earlier glyph.
        if (!out_.glyphs_.count(key) &&
            out_.glyphs_.size() >= static_cast<std::size_t>(BMFontConfig::kMaxGlyphs))
            return fail("more than " + std::to_string(BMFontConfig::kMaxGlyphs) + " chars");
        // A character that does not sit inside its page cannot be drawn; leave it out.
        if (g.page >= static_cast<int>(out_.pages_.size()) || g.x + g.width > out_.scaleW_ ||
            g.y + g.height > out_.scaleH_) {
            ++outsidePage_;
            return true;
        }
        out_.glyphs_[key] = g;
        return true;
    }

    bool parseKerning() {
        long long first = 0, second = 0;
        int amount = 0;
        constexpr int m = BMFontConfig::kMaxMetric;
        if (!readInt("first", 0, BMFontConfig::kMaxCodePoint, std::nullopt, first) ||
            !readInt("second", 0, BMFontConfig::kMaxCodePoint, std::nullopt, second) ||
            !readInt("amount", -m, m, std::nullopt, amount))
            return false;
        uint64_t key = BMFontConfig::pairKey(static_cast<uint32_t>(first), static_cast<uint32_t>(second));
        // As with glyphs, a repeated pair overwrites its amount and does not count against the
        // limit.
        if (!out_.kernings_.count(key) &&
            out_.kernings_.size() >= static_cast<std::size_t>(BMFontConfig::kMaxKernings))
            return fail("more than " + std::to_string(BMFontConfig::kMaxKernings) + " kerning pairs");
        out_.kernings_[key] = amount;
        return true;
    }

    bool finish() {
        // The errors below concern the whole text, so the line number is dropped from the message.
        line_ = 0;
        if (!haveCommon_) return fail("no common line");
        for (std::size_t i = 0; i < out_.pages_.size(); ++i)
            if (out_.pages_[i].empty()) return fail("missing page " + std::to_string(i));
        return true;
    }

    // Not owned: the text must live as long as the parser.
    std::string_view text_;
    BMFontConfig& out_;
    std::vector<Field> fields_;
    std::string error_;
    int line_ = 0;
    int outsidePage_ = 0;
    // Set once a common line was read in full; page and char lines are refused before that.
    bool haveCommon_ = false;
};

BMFontConfig* BMFontConfig::parse(const char* text, std::size_t size, const std::string& nameForLog) {
    std::unique_ptr<BMFontConfig> config(new BMFontConfig());
    // Null text is parsed as empty and fails with "no common line".
    BMFontParser parser(std::string_view(text ? text : "", text ? size : 0), *config);
    if (!parser.run()) {
        log("%s: %s", nameForLog.c_str(), parser.error().c_str());
        return nullptr;
    }
    if (parser.outsidePage() > 0)
        log("%s: %d chars outside their page left out", nameForLog.c_str(), parser.outsidePage());
    config->autorelease();
    // This release is unique_ptr's: it gives up ownership without touching the reference count,
    // which is left to the autorelease above.
    return config.release();
}

// The pointer leads into glyphs_, so it must not outlive the config.
const BMFontGlyph* BMFontConfig::findGlyph(uint32_t codePoint) const {
    auto it = glyphs_.find(codePoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BMFontConfig::getKerning(uint32_t first, uint32_t second) const {
    // Fonts without kerning skip building the key and the lookup.
    if (kernings_.empty()) return 0;
    auto it = kernings_.find(pairKey(first, second));
    return it == kernings_.end() ? 0 : it->second;
}

} // namespace engine

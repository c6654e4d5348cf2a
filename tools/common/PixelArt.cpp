/*
 * Reads text sheets in which pictures are drawn as grids of characters and palettes say which
 * colour each character stands for. parseSheet walks the text line by line and gathers one picture
 * at a time in an OpenPicture; the next directive or the end of the text hands it to finish, which
 * turns the rows into pixels through imageFromGrid, scales them and adds the result to the sheet.
 * Names are looked up as they are met, so a palette or model picture must stand above its use.
 * Errors stop the reading and carry the source name and line, while what was finished before stays
 * in the sheet.
 */
#include "PixelArt.h"

#include <fstream>
#include <sstream>

namespace pixelart {

namespace {

std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t')
            ++j;
        // Blanks at the end leave j equal to i, so no empty word is added.
        if (j > i) words.emplace_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// Printable ASCII without the space. '#' and '|' are ruled out because a line starting with them
// is taken as a comment or a grid row before keys are looked at.
bool validKey(char c) { return c > ' ' && c < 127 && c != '#' && c != '|'; }

// The picture being read, finished when the next directive or the end of the text comes.
struct OpenPicture {
    Picture picture;
    // A copy of its own, so colour entries below the picture line change this picture and not the
    // shared palette.
    Palette palette;
    std::vector<std::string> rows;
    // For a borrowed grid this is the line of the model's picture directive.
    int firstRowLine = 0;
    bool borrowed = false; // rows copied from another picture with like=
};

// Moves the contents out of open, so the caller must start from a fresh OpenPicture before reading
// another picture.
bool finish(OpenPicture& open, const std::string& sourceName, Sheet& sheet, std::string& error) {
    if (open.rows.empty()) {
        error = sourceName + ":" + std::to_string(open.picture.line) + ": picture " + open.picture.name +
                " has no rows";
        return false;
    }
    std::string reason;
    if (!imageFromGrid(open.rows, open.palette, open.picture.grid, reason)) {
        error =
            sourceName + ":" + std::to_string(open.firstRowLine) + ": " + open.picture.name + ": " + reason;
        return false;
    }
    open.picture.image = open.picture.grid.scaled(open.picture.scale);
    // Rows and palette are kept with the finished picture because a later like= copies them. They
    // can be moved only now, after the grid has been built from them.
    open.picture.rows = std::move(open.rows);
    open.picture.palette = std::move(open.palette);
    sheet.pictures.push_back(std::move(open.picture));
    return true;
}

} // namespace

// The fallback is for a missing key only: "key=" gives an empty string. The keys palette, like and
// scale are handled while parsing and are not found here.
std::string Picture::option(const std::string& key, const std::string& fallback) const {
    auto it = options.find(key);
    return it == options.end() ? fallback : it->second;
}

// With duplicate names the first picture wins. The pointer leads into the pictures vector, so
// adding a picture can invalidate it.
const Picture* Sheet::find(std::string_view name) const {
    for (const Picture& p : pictures)
        if (p.name == name) return &p;
    return nullptr;
}

// The first row sets the width that the others must match. On failure out may already be partly
// filled.
bool imageFromGrid(const std::vector<std::string>& rows, const Palette& palette, Image& out,
                   std::string& error) {
    if (rows.empty() || rows[0].empty()) {
        error = "empty grid";
        return false;
    }
    const int width = int(rows[0].size());
    out = Image(width, int(rows.size()));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        if (int(rows[y].size()) != width) {
            error = "row " + std::to_string(y + 1) + " is " + std::to_string(rows[y].size()) + " wide, not " +
                    std::to_string(width);
            return false;
        }
        for (int x = 0; x < width; ++x) {
            const char c = rows[y][x];
            auto it = palette.find(c);
            // The palette is asked first, so '.' means clear only as long as the palette gives it
            // no colour. Clear needs no write because the new picture starts out clear.
            if (it != palette.end()) {
                out.set(x, int(y), it->second);
            } else if (c != '.') {
                error = std::string("row ") + std::to_string(y + 1) + ": no colour for '" + c + "'";
                return false;
            }
        }
    }
    return true;
}

// Adds to the sheet without emptying it, so palettes and pictures already there can be used by the
// text being read.
bool parseSheet(std::string_view text, const std::string& sourceName, Sheet& sheet, std::string& error) {
    int defaultScale = 1;
    Palette* palette = nullptr; // the palette whose entries are being read
    OpenPicture open;
    bool inPicture = false;
    auto fail = [&](int line, const std::string& reason) {
        error = sourceName + ":" + std::to_string(line) + ": " + reason;
        return false;
    };

    int number = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        // Dropping '\r' here lets files with Windows line ends read the same.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        std::size_t lead = 0;
        while (lead < line.size() && (line[lead] == ' ' || line[lead] == '\t'))
            ++lead;
        line.remove_prefix(lead);
        if (line.empty() || line[0] == '#') {
            if (end == text.size()) break;
            continue;
        }

        if (line[0] == '|') {
            if (!inPicture) return fail(number, "grid row outside a picture");
            if (open.borrowed) return fail(number, "a picture drawn like another one has no rows of its own");
            std::string_view row = line.substr(1);
            // The closing bar is optional: "|ab|" and "|ab" both give the row "ab".
            if (row.size() > 1 && row.back() == '|') row.remove_suffix(1);
            if (open.rows.empty()) open.firstRowLine = number;
            open.rows.emplace_back(row);
        } else {
            const std::vector<std::string> words = splitWords(line);
            const std::string& head = words[0];
            // These directives end the picture above them. It is finished before the new line is
            // handled, so a picture can be named by like= on the very next picture line. The
            // palette pointer is cleared because it may point into that picture.
            if (head == "scale" || head == "palette" || head == "picture") {
                if (inPicture && !finish(open, sourceName, sheet, error)) return false;
                inPicture = false;
                palette = nullptr;
            }
            if (head == "scale") {
                // atoi gives 0 for a word that does not start with a number, so the same test
                // refuses it along with zero and negative values.
                if (words.size() != 2 || std::atoi(words[1].c_str()) < 1)
                    return fail(number, "scale needs a whole number");
                defaultScale = std::atoi(words[1].c_str());
            } else if (head == "palette") {
                if (words.size() != 2 && !(words.size() == 4 && words[2] == "from"))
                    return fail(number, "expected: palette NAME [from BASE]");
                Palette fresh;
                if (words.size() == 4) {
                    auto base = sheet.palettes.find(words[3]);
                    if (base == sheet.palettes.end()) return fail(number, "unknown palette " + words[3]);
                    // Copied, not linked: the new palette starts with the base's colours, and
                    // entries added to either one later do not reach the other.
                    fresh = base->second;
                }
                // A name used before is replaced as a whole. The colour entries that follow are
                // written through this pointer until the next directive clears it.
                palette = &(sheet.palettes[words[1]] = std::move(fresh));
            } else if (head == "picture") {
                if (words.size() < 2) return fail(number, "picture needs a name");
                open = OpenPicture{};
                open.picture.name = words[1];
                open.picture.line = number;
                open.picture.scale = defaultScale;
                // Options apply from left to right, which matters for like= and palette=, as both
                // set the palette. "like=a palette=night" draws a's rows in night's colours; the
                // other way round, a's own palette wins.
                for (std::size_t i = 2; i < words.size(); ++i) {
                    const auto eq = words[i].find('=');
                    if (eq == std::string::npos || eq == 0)
                        return fail(number, "expected key=value, got " + words[i]);
                    const std::string key = words[i].substr(0, eq), value = words[i].substr(eq + 1);
                    if (key == "palette") {
                        auto it = sheet.palettes.find(value);
                        if (it == sheet.palettes.end()) return fail(number, "unknown palette " + value);
                        open.palette = it->second;
                    } else if (key == "like") {
                        const Picture* model = sheet.find(value);
                        if (!model) return fail(number, "like=" + value + ": no such picture above");
                        // Takes only the rows and colours; the model's scale and options are not
                        // carried over.
                        open.rows = model->rows;
                        open.borrowed = true;
                        open.palette = model->palette;
                        open.firstRowLine = model->line;
                    } else if (key == "scale") {
                        open.picture.scale = std::atoi(value.c_str());
                        if (open.picture.scale < 1) return fail(number, "scale needs a whole number");
                    } else {
                        open.picture.options[key] = value;
                    }
                }
                inPicture = true;
                palette = &open.palette;
            } else if (head.size() == 1 && validKey(head[0])) {
                if (!palette) return fail(number, "colour entry outside a palette or picture");
                if (words.size() != 2) return fail(number, "expected: KEY #rrggbb");
                // Colours must come before the grid they belong to. A borrowed grid is exempt,
                // since like= has already filled the rows and entries below are how such a picture
                // is recoloured.
                if (inPicture && !open.rows.empty() && !open.borrowed)
                    return fail(number, "colour entry after the grid rows");
                auto colour = parseColour(words[1]);
                if (!colour) return fail(number, "bad colour " + words[1]);
                (*palette)[head[0]] = *colour;
            } else {
                return fail(number, "unknown directive " + head);
            }
        }
        if (end == text.size()) break;
    }
    // The last picture has no directive after it to close it.
    if (inPicture && !finish(open, sourceName, sheet, error)) return false;
    return true;
}

// The path doubles as the source name in error messages. An empty file counts as success and adds
// nothing.
bool readSheetFile(const std::string& path, Sheet& sheet, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseSheet(text.str(), path, sheet, error);
}

} // namespace pixelart

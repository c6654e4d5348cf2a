// zq_fonts GLYPHS.pix FONTS.txt OUTDIR
// Sets every font listed in FONTS.txt from the pixel font GLYPHS.pix and writes NAME.fnt with
// its page NAME.png into OUTDIR.
#include "BMFontWriter.h"
#include "TextLines.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads one font per line, as the word "font", a name and key=value settings in any order.
// Settings not given keep the FontStyle defaults. The first mistake ends the reading with its file
// and line in error; styles from earlier lines stay in the list.
bool readStyles(const std::string& path, std::vector<fonts::FontStyle>& styles, std::string& error) {
    std::vector<std::string> lines;
    if (!pixelart::readLines(path, lines, error)) return false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::istringstream words(lines[i]);
        std::string head;
        // Extraction skips leading blanks and fails on an empty line, so one test covers blank
        // lines and indented comments.
        if (!(words >> head) || head[0] == '#') continue;
        const std::string where = path + ":" + std::to_string(i + 1) + ": ";
        if (head != "font") {
            error = where + "unknown directive " + head;
            return false;
        }
        fonts::FontStyle style;
        if (!(words >> style.name)) {
            error = where + "font needs a name";
            return false;
        }
        for (std::string word; words >> word;) {
            // Without '=' the position is npos, which makes the whole word the key and leaves the
            // value empty.
            const auto eq = word.find('=');
            const std::string key = word.substr(0, eq),
                              value = eq == std::string::npos ? "" : word.substr(eq + 1);
            if (key == "cell") {
                // atoi gives 0 when the text does not begin with a number, so "cell=big" and a
                // bare "cell" are refused together with zero and negative sizes.
                style.cell = std::atoi(value.c_str());
                if (style.cell < 1) {
                    error = where + "cell needs a whole number";
                    return false;
                }
            } else if (key == "ink" || key == "outline") {
                // An empty result means the text is no colour; the style is changed only after
                // that check.
                auto colour = pixelart::parseColour(value);
                if (!colour) {
                    error = where + "bad colour " + value;
                    return false;
                }
                (key == "ink" ? style.ink : style.outline) = *colour;
            } else {
                error = where + "unknown setting " + key;
                return false;
            }
        }
        styles.push_back(style);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Exit code 2 marks a wrong call, 1 a failure while reading or writing.
    if (argc != 4) {
        std::fprintf(stderr, "usage: zq_fonts GLYPHS.pix FONTS.txt OUTDIR\n");
        return 2;
    }
    std::string error;
    pixelart::Sheet sheet;
    pixelart::PixelFont font;
    std::vector<fonts::FontStyle> styles;
    // The order matters: the font takes its glyphs from the sheet just read, and || stops at the
    // first failure, so error holds that step's message.
    if (!pixelart::readSheetFile(argv[1], sheet, error) || !font.load(sheet, error) ||
        !readStyles(argv[2], styles, error)) {
        std::fprintf(stderr, "zq_fonts: %s\n", error.c_str());
        return 1;
    }
    std::filesystem::create_directories(argv[3]);
    // Fonts are written one by one, so those finished before a failure stay in the output
    // directory.
    for (const fonts::FontStyle& style : styles) {
        if (!fonts::writeBMFont(font, style, argv[3], error)) {
            std::fprintf(stderr, "zq_fonts: %s: %s\n", style.name.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}

/*
 * Splits a source file into directives, handing each grid-opening one the rows below it. All lines
 * are read first, so a grid can take lines ahead of the outer loop while the line numbers used in
 * errors stay those of the file.
 */
#include "MapText.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace mapgen {

namespace {

std::vector<std::string> directiveWords(std::string text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(text[i - 1])))) {
            text.erase(i);
            break;
        }
    }
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

} // namespace

std::string where(const std::string& path, int line) { return path + ":" + std::to_string(line) + ": "; }

bool readTextBlocks(const std::string& path, bool (*opensGrid)(const std::string&),
                    std::vector<TextBlock>& blocks, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        // Without this, a blank line in a CRLF file would not be empty and would not end a grid.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto words = directiveWords(lines[i]);
        if (words.empty()) continue;
        TextBlock block{static_cast<int>(i + 1), words, {}};
        if (opensGrid(words[0])) {
            // Only a truly empty line ends the grid; one holding spaces is a row.
            while (i + 1 < lines.size() && !lines[i + 1].empty())
                block.rows.push_back(lines[++i]);
            // Callers may therefore use rows[0] of a grid block.
            if (block.rows.empty()) {
                error = where(path, block.line) + "\"" + words[0] + "\" is not followed by its rows";
                return false;
            }
        }
        blocks.push_back(std::move(block));
    }
    return true;
}

} // namespace mapgen

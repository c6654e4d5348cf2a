/*
 * Reads picture sizes out of the table rows of a text document. Each line is split at its bars by
 * cells, and rows whose first cell is not wrapped in backticks are passed over, so prose, headings
 * and rule lines need no special care. The sizes go into the caller's map, where a later row for
 * the same name replaces an earlier one.
 */
#include "SizeTable.h"

#include "TextLines.h"

#include <cstdlib>
#include <vector>

namespace pictures {

namespace {

std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::size_t start = row.find('|');
    while (start != std::string::npos) {
        std::size_t end = row.find('|', start + 1);
        // Text after the last bar is no cell, so a row has to end with a bar for its last cell to
        // count.
        if (end == std::string::npos) break;
        std::string cell = row.substr(start + 1, end - start - 1);
        const auto a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
        out.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
        start = end;
    }
    return out;
}

} // namespace

bool readSizeTable(const std::string& path, std::map<std::string, std::pair<double, double>>& sizes,
                   std::string& error) {
    std::vector<std::string> lines;
    if (!pixelart::readLines(path, lines, error)) return false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> c = cells(lines[i]);
        // At least three characters means that something stands between the two backticks.
        if (c.size() < 2 || c[0].size() < 3 || c[0].front() != '`' || c[0].back() != '`') continue;
        const std::string names = c[0].substr(1, c[0].size() - 2);
        char* end = nullptr;
        const double w = std::strtod(c[1].c_str(), &end);
        const auto x = c[1].find('x');
        // strtod leaves `end` at the start when it finds no number. For "32 x 48" the width is 32,
        // and the height is read from just after the x, where strtod skips the blank.
        if (end == c[1].c_str() || x == std::string::npos) {
            error = path + ":" + std::to_string(i + 1) + ": size \"" + c[1] + "\" is not W x H";
            return false;
        }
        const double h = std::strtod(c[1].c_str() + x + 1, nullptr);
        // "a.png, b.png" rows give one size to several pictures.
        std::size_t from = 0;
        // Only the outermost backticks are gone by now, so a cell with each name quoted still has
        // some around its commas. The trimming below removes those along with the blanks.
        while (from < names.size()) {
            std::size_t comma = names.find(',', from);
            if (comma == std::string::npos) comma = names.size();
            std::string name = names.substr(from, comma - from);
            while (!name.empty() && (name.front() == ' ' || name.front() == '`'))
                name.erase(name.begin());
            while (!name.empty() && (name.back() == ' ' || name.back() == '`'))
                name.pop_back();
            if (!name.empty()) sizes[name] = {w, h};
            from = comma + 1;
        }
    }
    return true;
}

} // namespace pictures

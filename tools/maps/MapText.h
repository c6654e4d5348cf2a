#pragma once

#include <string>
#include <vector>

namespace mapgen {

// A map or tileset source: directive lines ("word arguments...", '#' at the start of a word begins
// a comment) and grids. A directive that opens a grid ("layout", "tile NAME", ...) is followed by
// its rows, taken verbatim up to the next blank line, so '#' may be drawn in a grid.
struct TextBlock {
    int line = 0;                   // line of the directive
    std::vector<std::string> words; // the directive
    std::vector<std::string> rows;  // the grid under it, when it opens one
};

// `opensGrid` tells which directives are followed by a grid. False with "file:line: reason".
bool readTextBlocks(const std::string& path, bool (*opensGrid)(const std::string& directive),
                    std::vector<TextBlock>& blocks, std::string& error);

std::string where(const std::string& path, int line);

} // namespace mapgen

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mapgen {

// A tileset drawn as text: a palette of one-character colours and named square tiles, each a grid
// of `size` × `size` characters at design size. The picture doubles every cell (content scale 2)
// and lays the tiles out row by row, `columns` to a row, in the order they are written.
//
//     size 25
//     columns 6
//     color k 34 32 52          # character, red, green, blue[, alpha]
//     tile ground_top
//     kkkkkkkkkkkkkkkkkkkkkkkkk
//     ...
struct TileSheet {
    std::string name; // the source's file name without extension; the picture is NAME.png
    int size = 0;     // tile side in design points
    int columns = 0;
    std::vector<std::string> tileNames;
    std::vector<std::vector<std::string>> tileRows;
    std::map<char, uint32_t> palette; // RGBA, red in the top byte

    int pixelSize() const { return size * 2; }
    int rows() const { return (static_cast<int>(tileNames.size()) + columns - 1) / columns; }
    // 0-based index of a tile, or -1.
    int indexOf(const std::string& tile) const;
    // The picture, RGBA bytes, row by row from the top.
    std::vector<uint8_t> render(int& width, int& height) const;
};

// False with "file:line: reason".
bool loadTileSheet(const std::string& path, TileSheet& sheet, std::string& error);

} // namespace mapgen

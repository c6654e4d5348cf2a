/*
 * Loads a tileset from its text form and paints it as one RGBA picture. The loader checks each
 * tile's shape and colours as it meets them, so the painter can index rows and palette without
 * checks of its own. Tiles stay stored as characters, and colours are looked up only when
 * painting. A tile's place in the list decides both its index and its position in the picture.
 */
#include "TileSheet.h"

#include "MapText.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace mapgen {

namespace {

constexpr int kContentScale = 2;

bool opensTileGrid(const std::string& directive) { return directive == "tile"; }

// The whole text must be a number within lo and hi, both included. A number too long for strtol is
// clamped to the limits of long and so fails the range test. On failure out keeps its old value.
bool readInt(const std::string& text, int lo, int hi, int& out) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

int TileSheet::indexOf(const std::string& tile) const {
    auto it = std::find(tileNames.begin(), tileNames.end(), tile);
    return it == tileNames.end() ? -1 : static_cast<int>(it - tileNames.begin());
}

// Needs columns above 0, which loadTileSheet ensures, since both the row count and the tile
// positions divide by it. Places left over in the last row stay fully transparent.
std::vector<uint8_t> TileSheet::render(int& width, int& height) const {
    const int px = pixelSize();
    width = columns * px;
    height = rows() * px;
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 0);
    for (std::size_t t = 0; t < tileRows.size(); ++t) {
        // With 6 columns and 50-pixel tiles, tile 7 lands in column 1 of row 1, at 50, 50.
        const int ox = static_cast<int>(t) % columns * px, oy = static_cast<int>(t) / columns * px;
        for (int y = 0; y < px; ++y) {
            for (int x = 0; x < px; ++x) {
                // Dividing by the scale makes each character cover a 2 by 2 block of pixels. at()
                // would throw on an unknown character, but the loader has refused those.
                uint32_t c = palette.at(tileRows[t][y / kContentScale][x / kContentScale]);
                uint8_t* p = &rgba[(static_cast<std::size_t>(oy + y) * width + ox + x) * 4];
                p[0] = static_cast<uint8_t>(c >> 24);
                p[1] = static_cast<uint8_t>(c >> 16);
                p[2] = static_cast<uint8_t>(c >> 8);
                p[3] = static_cast<uint8_t>(c);
            }
        }
    }
    return rgba;
}

bool loadTileSheet(const std::string& path, TileSheet& sheet, std::string& error) {
    std::vector<TextBlock> blocks;
    if (!readTextBlocks(path, opensTileGrid, blocks, error)) return false;
    sheet = TileSheet{};
    sheet.name = std::filesystem::path(path).stem().string();
    for (const auto& b : blocks) {
        auto fail = [&](const std::string& why) {
            error = where(path, b.line) + why;
            return false;
        };
        const auto& w = b.words;
        if (w[0] == "size") {
            if (w.size() != 2 || !readInt(w[1], 1, 256, sheet.size))
                return fail("size wants points from 1 to 256");
        } else if (w[0] == "columns") {
            if (w.size() != 2 || !readInt(w[1], 1, 64, sheet.columns)) return fail("columns wants 1 to 64");
        } else if (w[0] == "color") {
            // Opaque unless a fourth part is given.
            int rgba[4] = {0, 0, 0, 255};
            if (w.size() < 5 || w.size() > 6 || w[1].size() != 1) return fail("color wants CHAR R G B [A]");
            for (std::size_t i = 2; i < w.size(); ++i)
                if (!readInt(w[i], 0, 255, rgba[i - 2])) return fail("colour parts go from 0 to 255");
            sheet.palette[w[1][0]] = static_cast<uint32_t>(rgba[0]) << 24 |
                                     static_cast<uint32_t>(rgba[1]) << 16 |
                                     static_cast<uint32_t>(rgba[2]) << 8 | static_cast<uint32_t>(rgba[3]);
        } else if (w[0] == "tile") {
            if (w.size() != 2) return fail("tile wants one name");
            // The grid's height and width are checked against the size right here, so it has to be
            // known already.
            if (sheet.size == 0) return fail("size must come before the first tile");
            if (sheet.indexOf(w[1]) >= 0) return fail("tile \"" + w[1] + "\" is drawn twice");
            if (static_cast<int>(b.rows.size()) != sheet.size)
                return fail("tile \"" + w[1] + "\" has " + std::to_string(b.rows.size()) + " rows, not " +
                            std::to_string(sheet.size));
            for (std::size_t r = 0; r < b.rows.size(); ++r) {
                if (static_cast<int>(b.rows[r].size()) != sheet.size)
                    return fail("tile \"" + w[1] + "\" row " + std::to_string(r + 1) + " is " +
                                std::to_string(b.rows[r].size()) + " wide, not " +
                                std::to_string(sheet.size));
                // A colour must be defined above the first tile that uses it. Defining it again
                // later recolours earlier tiles too, because they hold only characters.
                for (char c : b.rows[r])
                    if (!sheet.palette.count(c))
                        return fail("tile \"" + w[1] + "\" uses '" + std::string(1, c) +
                                    "', which has no color");
            }
            // Names and grids are parallel lists and grow together, after all checks on the tile
            // have passed.
            sheet.tileNames.push_back(w[1]);
            sheet.tileRows.push_back(b.rows);
        } else {
            return fail("unknown line \"" + w[0] + "\" (size, columns, color, tile)");
        }
    }
    // Checked at the end because "columns" may stand anywhere in the source.
    if (sheet.tileNames.empty() || sheet.columns == 0) {
        error = path + ": a tileset needs columns and at least one tile";
        return false;
    }
    return true;
}

} // namespace mapgen

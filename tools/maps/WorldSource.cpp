/*
 * Builds a free-form map in a single pass over its directives, and holds the tileset loading that
 * stages use as well. Legend lines turn characters into tile numbers, and each layer grid is
 * translated as soon as it is met. Order therefore matters: the tileset comes before the legend,
 * and a character's legend line before the first layer that draws it.
 */
#include "MapSource.h"

#include "MapText.h"

#include <map>

namespace mapgen {

namespace {

bool opensWorldGrid(const std::string& d) { return d == "layer"; }

} // namespace

// The document is changed only after the sheet has loaded. On failure the sheet may be partly
// filled.
bool attachTileset(const std::string& tilesDir, const std::string& name, TmxDocument& doc, TileSheet& sheet,
                   std::string& error) {
    if (!loadTileSheet(tilesDir + "/" + name + ".tiles", sheet, error)) return false;
    doc.tilesetName = sheet.name;
    doc.tilesetImage = sheet.name + ".png";
    doc.tilePixels = sheet.pixelSize();
    doc.tilesetColumns = sheet.columns;
    doc.tilesetCount = static_cast<int>(sheet.tileNames.size());
    // The same sums as in TileSheet::render, so the size stated in the map matches the picture: 6
    // columns of 50 pixels are 300 wide.
    doc.imageWidth = sheet.columns * sheet.pixelSize();
    doc.imageHeight = sheet.rows() * sheet.pixelSize();
    return true;
}

bool buildWorld(const std::string& path, const std::string& tilesDir, TmxDocument& doc, std::string& error) {
    std::vector<TextBlock> blocks;
    if (!readTextBlocks(path, opensWorldGrid, blocks, error)) return false;
    doc = TmxDocument{};
    TileSheet sheet;
    // Both blanks mean an empty cell from the start and need no legend line.
    std::map<char, uint32_t> legend = {{'.', 0}, {' ', 0}};
    for (const auto& b : blocks) {
        auto fail = [&](const std::string& why) {
            error = where(path, b.line) + why;
            return false;
        };
        const auto& w = b.words;
        if (w[0] == "tileset") {
            if (w.size() != 2) return fail("tileset wants one name");
            if (!attachTileset(tilesDir, w[1], doc, sheet, error)) return fail(error);
        } else if (w[0] == "property") {
            if (w.size() != 3) return fail("property wants NAME VALUE");
            doc.properties.emplace_back(w[1], w[2]);
        } else if (w[0] == "legend") {
            if (w.size() != 3 || w[1].size() != 1) return fail("legend wants CHAR TILE");
            if (sheet.tileNames.empty()) return fail("the tileset must come before the legend");
            int index = sheet.indexOf(w[2]);
            if (index < 0) return fail("tileset \"" + sheet.name + "\" has no tile \"" + w[2] + "\"");
            // Tile numbers start at 1, as 0 is the empty cell. A second line for the same
            // character replaces the first, but only for the layers below it, since earlier ones
            // are already translated.
            legend[w[1][0]] = static_cast<uint32_t>(index + 1);
        } else if (w[0] == "layer") {
            if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && w[2] != "hidden"))
                return fail("layer wants NAME [hidden]");
            // rows[0] exists because readTextBlocks refuses a grid without rows.
            const int width = static_cast<int>(b.rows[0].size()), height = static_cast<int>(b.rows.size());
            // The first layer fixes the map's size, and the later ones must match it.
            if (doc.layers.empty()) {
                doc.width = width;
                doc.height = height;
            } else if (width != doc.width || height != doc.height) {
                return fail("layer \"" + w[1] + "\" is " + std::to_string(width) + "x" +
                            std::to_string(height) + ", the first layer " + std::to_string(doc.width) + "x" +
                            std::to_string(doc.height));
            }
            // Two words mean a visible layer; the third can only be "hidden".
            TmxLayer layer{w[1], w.size() == 2, {}};
            for (std::size_t r = 0; r < b.rows.size(); ++r) {
                // Equal row widths make the list exactly width * height long, which toXml relies
                // on when it indexes by row and column.
                if (static_cast<int>(b.rows[r].size()) != width)
                    return fail("row " + std::to_string(r + 1) + " of layer \"" + w[1] + "\" is not " +
                                std::to_string(width) + " wide");
                for (char c : b.rows[r]) {
                    auto it = legend.find(c);
                    if (it == legend.end()) return fail("'" + std::string(1, c) + "' is not in the legend");
                    layer.gids.push_back(it->second);
                }
            }
            doc.layers.push_back(std::move(layer));
        } else {
            return fail("unknown line \"" + w[0] + "\" (tileset, property, legend, layer)");
        }
    }
    // The tileset is tested too, because a layer of nothing but blanks gets through the loop
    // without one.
    if (doc.layers.empty() || sheet.tileNames.empty()) {
        error = path + ": a map needs a tileset and at least one layer";
        return false;
    }
    return true;
}

} // namespace mapgen

/*
 * Works out how many whole tiles a tileset picture holds and where in it, in pixels, the tile of a
 * given gid lies, counting left to right and then down.
 */
#include "engine/TMXTilesetInfo.h"

namespace engine {

namespace {

// Whole tiles that fit along one side of the picture, between the margins and with the spacing.
int tilesAlong(int imageSide, int tileSide, int margin, int spacing) {
    if (tileSide <= 0) return 0;
    // One spacing is added because the last tile has no gap after it: side 54, tile 16, margin 1,
    // spacing 2 gives 54 / 18 = 3.
    int usable = imageSide - 2 * margin + spacing;
    return usable < tileSide + spacing ? 0 : usable / (tileSide + spacing);
}

} // namespace

int TMXTilesetInfo::columns() const { return tilesAlong(imageWidth, tileWidth, margin, spacing); }

int TMXTilesetInfo::rows() const { return tilesAlong(imageHeight, tileHeight, margin, spacing); }

Rect TMXTilesetInfo::rectForGid(uint32_t gid) const {
    if (!containsGid(gid)) return {};
    int cols = columns();
    uint32_t id = gid - firstGid;
    // With 3 columns, id 4 is column 1, row 1.
    auto col = static_cast<int>(id % static_cast<uint32_t>(cols));
    auto row = static_cast<int>(id / static_cast<uint32_t>(cols));
    return {static_cast<float>(margin + col * (tileWidth + spacing)),
            static_cast<float>(margin + row * (tileHeight + spacing)), static_cast<float>(tileWidth),
            static_cast<float>(tileHeight)};
}

} // namespace engine

#pragma once

#include "engine/Types.h"

#include <cstdint>
#include <string>

namespace engine {

// One tileset as the map describes it, in picture pixels. Tiles are numbered from firstGid, left to
// right and then top to bottom across the picture.
struct TMXTilesetInfo {
    std::string name;
    uint32_t firstGid = 1;
    int tileWidth = 0;
    int tileHeight = 0;
    int spacing = 0;
    int margin = 0;
    std::string imageSource; // as written in the file
    // imageSource resolved from the folder of the file that names it (the map or its .tsx) to a
    // normalised absolute path; when that folder is unknown, the bare name for the file lookup to find.
    std::string imagePath;
    int imageWidth = 0; // 0 when neither the file nor the picture has told yet
    int imageHeight = 0;

    int columns() const;
    int rows() const;
    uint64_t tileCount() const { return static_cast<uint64_t>(columns()) * static_cast<uint64_t>(rows()); }
    // True when gid (without flip flags) names a tile of this tileset's picture.
    bool containsGid(uint32_t gid) const { return gid >= firstGid && gid - firstGid < tileCount(); }
    // The tile's rectangle in the picture (pixels, origin top left); empty when gid is not one of
    // this tileset's tiles.
    Rect rectForGid(uint32_t gid) const;
};

} // namespace engine

#pragma once

#include "engine/Ref.h"
#include "engine/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The top three bits of a stored gid say how the tile is mirrored; the rest is the tile id.
inline constexpr uint32_t kTMXFlippedHorizontally = 0x80000000u;
inline constexpr uint32_t kTMXFlippedVertically = 0x40000000u;
// Mirrored across the top-left to bottom-right diagonal, before the other two flips.
inline constexpr uint32_t kTMXFlippedDiagonally = 0x20000000u;
inline constexpr uint32_t kTMXFlipFlags =
    kTMXFlippedHorizontally | kTMXFlippedVertically | kTMXFlippedDiagonally;
inline constexpr uint32_t kTMXGidMask = ~kTMXFlipFlags;

// One tile layer as read from the map file.
struct TMXLayerInfo {
    std::string name;
    int width = 0; // tiles
    int height = 0;
    bool visible = true;
    float opacity = 1;
    // width * height stored gids, flip flags included, row by row from the top row.
    std::vector<uint32_t> tiles;
    RefPtr<Dictionary> properties;
};

} // namespace engine

#pragma once

#include "TileSheet.h"
#include "TmxDocument.h"

#include <cstdint>
#include <vector>

namespace mapgen {

// A picture of a whole map for its authors: the visible layers over a backdrop colour, with the
// event areas outlined (start yellow, move blue, death red, warp violet, clear green).
std::vector<uint8_t> renderPreview(const TmxDocument& doc, const TileSheet& sheet, uint32_t backdrop,
                                   int& width, int& height);

} // namespace mapgen

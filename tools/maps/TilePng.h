#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mapgen {

// Writes RGBA bytes (row by row from the top) as a PNG file, through the generators' shared helper.
bool writePng(const std::vector<uint8_t>& rgba, int width, int height, const std::string& path,
              std::string& error);

} // namespace mapgen

#pragma once

#include "Image.h"

#include <string>

namespace pixelart {

// Writes `image` as an RGBA PNG (SDL2_image), creating missing parent directories.
// False with the reason in `error` when it cannot be written.
bool savePng(const Image& image, const std::string& path, std::string& error);

// Reads a PNG (or any picture SDL2_image knows) into RGBA pixels.
bool loadPng(const std::string& path, Image& image, std::string& error);

} // namespace pixelart

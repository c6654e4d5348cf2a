#pragma once

#include "PictureSet.h"
#include "PixelFont.h"

#include <string>

namespace pictures {

// Every picture on a grey checkerboard with its name underneath, in name order: for looking
// the whole pack over at once.
bool writeContactSheet(const PictureSet& set, const pixelart::PixelFont& font, const std::string& path,
                       std::string& error);

} // namespace pictures

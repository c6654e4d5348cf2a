#pragma once

#include "PixelFont.h"

#include <string>

namespace fonts {

// How one bitmap font is set from the pixel font.
struct FontStyle {
    std::string name;
    int cell = 1;
    pixelart::Rgba ink{255, 255, 255, 255};
    pixelart::Rgba outline{0, 0, 0, 255};
};

// Writes "<dir>/<name>.fnt" (BMFont text format: info, common, page, chars and one char line per
// glyph) and its page "<dir>/<name>.png".
bool writeBMFont(const pixelart::PixelFont& font, const FontStyle& style, const std::string& dir,
                 std::string& error);

} // namespace fonts

#pragma once

#include "PictureSet.h"
#include "PixelArt.h"
#include "PixelFont.h"

#include <string>

namespace pictures {

// Pack pictures are drawn at twice the design size: one design point is this many pixels.
constexpr int kPixelsPerPoint = 2;

// What the drawing code works from: the grids of assets/pictures (pack pictures are named
// "*.png", the other grids are parts that code puts together), the pixel font, and the set that
// receives the finished pictures.
struct Workshop {
    Workshop(const pixelart::Sheet& grids, const pixelart::PixelFont& pixelFont, PictureSet& pictures)
        : parts(grids), font(pixelFont), out(pictures) {}

    const pixelart::Sheet& parts;
    const pixelart::PixelFont& font;
    PictureSet& out;
    std::string error;

    // A grid by name at its own scale; notes a missing one and gives an empty picture.
    const pixelart::Image& part(const std::string& name);
    // A grid by name, one pixel per character (for code that scales it itself).
    const pixelart::Image& partGrid(const std::string& name);
    bool add(const std::string& name, pixelart::Image image);
    std::vector<std::string> missingParts;

private:
    pixelart::Image none_;
};

// Each adds one family of pictures drawn by code; false (with Workshop::error) on a clash.
bool composeHeroVariants(Workshop& w); // the big hero's frames
bool composeBackgrounds(Workshop& w);  // the parallax pictures named by the stage maps
bool composeButtons(Workshop& w);      // pad keys and menu buttons
bool composeScreens(Workshop& w);      // title, splash, loading, advertisement window, banners, signs

} // namespace pictures

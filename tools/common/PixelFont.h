#pragma once

#include "PixelArt.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pixelart {

// A bitmap font drawn as pixel-art glyphs (see assets/fonts/pixelfont.pix): every glyph is a
// picture named by its character ("space" for ' '), all of the same height, ink in any opaque
// colour. Text is set left to right with one clear column between glyphs.
class PixelFont {
public:
    static constexpr int kAscent = 7; // rows above the baseline; the rest hang below it

    // Takes the glyph pictures of `sheet`; false when a glyph is missing its height or none exist.
    bool load(const Sheet& sheet, std::string& error);

    // Null for characters the font lacks.
    const Image* glyph(char c) const;
    int height() const { return height_; }
    const std::map<char, Image>& glyphs() const { return glyphs_; }

    // Width in font pixels of `text` (unknown characters are skipped).
    int measure(std::string_view text) const;

    // The text in `ink`, each font pixel `cell` picture pixels wide; with `outline` the text gets
    // a ring one font pixel thick on its outside (holes stay clear), and the picture grows by
    // that ring on every side.
    Image render(std::string_view text, int cell, Rgba ink, std::optional<Rgba> outline = std::nullopt) const;

private:
    std::map<char, Image> glyphs_;
    int height_ = 0;
};

} // namespace pixelart

#include "PixelFont.h"

namespace pixelart {

bool PixelFont::load(const Sheet& sheet, std::string& error) {
    glyphs_.clear();
    height_ = 0;
    for (const Picture& p : sheet.pictures) {
        char c = 0;
        if (p.name == "space")
            c = ' ';
        else if (p.name.size() == 1)
            c = p.name[0];
        else
            continue;
        if (height_ == 0) height_ = p.grid.height();
        if (p.grid.height() != height_) {
            error = "glyph '" + p.name + "' is " + std::to_string(p.grid.height()) + " rows high, not " +
                    std::to_string(height_);
            return false;
        }
        glyphs_[c] = p.grid;
    }
    if (glyphs_.empty()) {
        error = "no glyphs";
        return false;
    }
    return true;
}

const Image* PixelFont::glyph(char c) const {
    auto it = glyphs_.find(c);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int PixelFont::measure(std::string_view text) const {
    int width = 0, count = 0;
    for (char c : text)
        if (const Image* g = glyph(c)) width += g->width(), ++count;
    return count ? width + count - 1 : 0;
}

Image PixelFont::render(std::string_view text, int cell, Rgba ink, std::optional<Rgba> outline) const {
    const int ring = outline ? 1 : 0;
    Image art(measure(text) + 2 * ring, height_ + 2 * ring);
    int x = ring;
    for (char c : text) {
        const Image* g = glyph(c);
        if (!g) continue;
        for (int yy = 0; yy < g->height(); ++yy)
            for (int xx = 0; xx < g->width(); ++xx)
                if (!g->at(xx, yy).transparent()) art.set(x + xx, ring + yy, ink);
        x += g->width() + 1;
    }
    if (outline) {
        // 8-way ring so diagonal strokes stay closed.
        Image ringed = art;
        for (int y = 0; y < art.height(); ++y)
            for (int xx = 0; xx < art.width(); ++xx) {
                if (!art.at(xx, y).transparent()) continue;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                        near = !art.at(xx + dx, y + dy).transparent();
                if (near) ringed.set(xx, y, *outline);
            }
        art = ringed;
    }
    return art.scaled(cell);
}

} // namespace pixelart

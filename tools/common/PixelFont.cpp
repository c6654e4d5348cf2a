/*
 * Builds a glyph table from the one-character pictures of a parsed sheet and sets text from it. A
 * successful load has to come first, since measure and render work from the glyphs and the common
 * height it stores. Both walk the text with the same skip rule, so the canvas width agrees with
 * where the glyphs land. Drawing and outlining happen at one pixel per font pixel, and scaling
 * comes last.
 */
#include "PixelFont.h"

#include <utility>
#include <vector>

namespace pixelart {

bool PixelFont::load(const Sheet& sheet, std::string& error) {
    glyphs_.clear();
    height_ = 0;
    for (const Picture& p : sheet.pictures) {
        char c = 0;
        // Pictures with longer names are passed over, so a sheet may hold other art beside the
        // font.
        if (p.name == "space")
            c = ' ';
        else if (p.name.size() == 1)
            c = p.name[0];
        else
            continue;
        // Zero means no glyph has been seen yet; the first one in sheet order sets the height for
        // the rest.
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
    // Gaps lie between glyphs only: widths 1, 2 and 1 give 4 + 3 - 1 = 6. Text without known
    // glyphs gives 0, not -1.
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
        // Only the clear area reachable from the border gets the ring (8-way around the ink, so
        // diagonal strokes stay closed); the holes of A, O or 8 stay open and read at any size.
        std::vector<char> outside(std::size_t(art.width()) * art.height(), 0);
        std::vector<std::pair<int, int>> todo;
        // The one-pixel margin is still clear here, so a fill started from the border can flow
        // round ink that touches a glyph's edge.
        for (int i = 0; i < art.width(); ++i)
            todo.push_back({i, 0}), todo.push_back({i, art.height() - 1});
        for (int i = 0; i < art.height(); ++i)
            todo.push_back({0, i}), todo.push_back({art.width() - 1, i});
        while (!todo.empty()) {
            const auto [px, py] = todo.back();
            todo.pop_back();
            // Neighbours are pushed unchecked, so this test must come before the index into
            // outside.
            if (px < 0 || py < 0 || px >= art.width() || py >= art.height()) continue;
            char& seen = outside[std::size_t(py) * art.width() + px];
            if (seen || !art.at(px, py).transparent()) continue;
            seen = 1;
            // Four-way steps cannot slip between two ink pixels that touch only at a corner.
            todo.push_back({px + 1, py}), todo.push_back({px - 1, py});
            todo.push_back({px, py + 1}), todo.push_back({px, py - 1});
        }
        // The ring goes into a copy: painted into art, its pixels would count as ink for the next
        // ones and the ring would spread.
        Image ringed = art;
        for (int y = 0; y < art.height(); ++y)
            for (int xx = 0; xx < art.width(); ++xx) {
                if (!outside[std::size_t(y) * art.width() + xx]) continue;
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

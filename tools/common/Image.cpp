/*
 * Draws on, transforms and measures RGBA pictures held as one row-by-row array, where pixel (x, y)
 * sits at y * width + x. Bounds are checked in at, set and blend, and the drawing and geometry
 * methods go through these, so their coordinates may run off the picture. Drawing methods change
 * the picture in place; transforms build a new one and leave the source as it was.
 */
#include "Image.h"

#include <algorithm>
#include <cstdlib>

namespace pixelart {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// Each step of two characters fills one channel: "#ff8000" gives 255, 128, 0 and keeps the preset
// alpha of 255, while a nine-character text replaces the alpha as well.
std::optional<Rgba> parseColour(std::string_view text) {
    if (text == "none") return Rgba{};
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    uint8_t channel[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        channel[i / 2] = uint8_t(hi * 16 + lo);
    }
    return Rgba{channel[0], channel[1], channel[2], channel[3]};
}

// Negative sizes become 0. The pixel count uses the clamped members, which works because width_
// and height_ are declared before pixels_.
Image::Image(int width, int height, Rgba fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(std::size_t(width_) * height_, fill) {
}

Rgba Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return pixels_[std::size_t(y) * width_ + x];
}

void Image::set(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[std::size_t(y) * width_ + x] = c;
}

void Image::blend(int x, int y, Rgba c) {
    if (c.a == 255) return set(x, y, c);
    if (c.a == 0 || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Rgba& d = pixels_[std::size_t(y) * width_ + x];
    // The pixel below keeps the share of its alpha that the new colour lets through. Red with
    // alpha 128 over opaque blue gives da = 127 and oa = 255, so the result is (128, 0, 127, 255).
    // Over a clear pixel da is 0 and the new colour stays unchanged. oa cannot be 0, since c.a ==
    // 0 has already returned.
    const int sa = c.a, da = d.a * (255 - sa) / 255, oa = sa + da;
    auto mix = [&](uint8_t s, uint8_t t) { return uint8_t((s * sa + t * da) / oa); };
    d = Rgba{mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), uint8_t(oa)};
}

// Clips the loops rather than each pixel: x = -2 with w = 5 covers columns 0 to 2. A zero or
// negative size draws nothing.
void Image::fillRect(int x, int y, int w, int h, Rgba c) {
    for (int yy = std::max(y, 0); yy < std::min(y + h, height_); ++yy)
        for (int xx = std::max(x, 0); xx < std::min(x + w, width_); ++xx)
            blend(xx, yy, c);
}

void Image::fillEllipse(int x, int y, int w, int h, Rgba c) {
    if (w <= 0 || h <= 0) return;
    // Pixel centres inside the ellipse, so small ellipses stay symmetric.
    const double rx = w / 2.0, ry = h / 2.0, cx = x + rx, cy = y + ry;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) {
            // In a 4x4 box the corner centre gives 0.75² + 0.75² = 1.125 and is left out, while
            // its neighbour gives 0.25² + 0.75² = 0.625 and is drawn.
            const double dx = (xx + 0.5 - cx) / rx, dy = (yy + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) blend(xx, yy, c);
        }
}

// Bresenham's line with both ends included; each pixel is visited once, so a half-clear colour is
// not blended twice. From (0, 0) to (2, 1) it draws (0, 0), (1, 1) and (2, 1).
void Image::line(int x0, int y0, int x1, int y1, Rgba c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        blend(x0, y0, c);
        if (x0 == x1 && y0 == y1) break;
        // Taken before err changes, so both tests judge the same error and a diagonal step can
        // move x and y together.
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

void Image::blit(const Image& src, int x, int y) {
    for (int yy = 0; yy < src.height_; ++yy)
        for (int xx = 0; xx < src.width_; ++xx)
            blend(x + xx, y + yy, src.at(xx, yy));
}

void Image::copy(const Image& src, int x, int y) {
    for (int yy = 0; yy < src.height_; ++yy)
        for (int xx = 0; xx < src.width_; ++xx)
            set(x + xx, y + yy, src.at(xx, yy));
}

Image Image::scaled(int factor) const {
    if (factor <= 1) return *this;
    return resized(width_ * factor, height_ * factor);
}

// Each target pixel takes the source pixel at its scaled-down position, rounded down: going from 2
// columns to 6, columns 0 to 2 read column 0 and 3 to 5 read column 1. The 64-bit product cannot
// overflow. An empty source gives a clear picture of the new size.
Image Image::resized(int width, int height) const {
    Image out(width, height);
    if (empty()) return out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.set(x, y, at(int(int64_t(x) * width_ / width), int(int64_t(y) * height_ / height)));
    return out;
}

// The box may reach past the picture; those parts come out clear and the result still has the size
// asked for.
Image Image::cropped(int x, int y, int w, int h) const {
    Image out(w, h);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx)
            out.set(xx, yy, at(x + xx, y + yy));
    return out;
}

Image Image::flippedX() const {
    Image out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            out.set(width_ - 1 - x, y, at(x, y));
    return out;
}

Image Image::flippedY() const {
    Image out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            out.set(x, height_ - 1 - y, at(x, y));
    return out;
}

Image Image::tinted(Rgba tint) const {
    Image out = *this;
    for (Rgba& p : out.pixels_) {
        p.r = uint8_t(p.r * tint.r / 255);
        p.g = uint8_t(p.g * tint.g / 255);
        p.b = uint8_t(p.b * tint.b / 255);
    }
    return out;
}

// Alpha is part of the match, so a half-clear pixel of the same red, green and blue is left alone.
Image Image::recoloured(Rgba from, Rgba to) const {
    Image out = *this;
    for (Rgba& p : out.pixels_)
        if (p == from) p = to;
    return out;
}

// Neighbours are read from the unchanged source, not from out, so the ring cannot grow from its
// own pixels. The size stays the same: opaque pixels on the border get no ring beyond it.
Image Image::outlined(Rgba c) const {
    Image out = *this;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (!at(x, y).transparent()) continue;
            if (!at(x - 1, y).transparent() || !at(x + 1, y).transparent() || !at(x, y - 1).transparent() ||
                !at(x, y + 1).transparent())
                out.set(x, y, c);
        }
    return out;
}

Image::Box Image::opaqueBounds() const {
    // The start values are inside out, so the first opaque pixel sets all four; x1 still at -1
    // means that none was found.
    int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (!at(x, y).transparent()) {
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    // Both ends are inclusive, hence the + 1: columns 20 to 26 are 7 wide.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

} // namespace pixelart

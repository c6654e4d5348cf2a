#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace pixelart {

// One straight (not premultiplied) RGBA pixel.
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
    bool transparent() const { return a == 0; }
};

// 0xRRGGBB as an opaque colour.
constexpr Rgba rgb(uint32_t hex) { return Rgba{uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex), 255}; }

// "#rrggbb", "#rrggbbaa" or "none" (transparent); nothing for anything else.
std::optional<Rgba> parseColour(std::string_view text);

// A picture in memory, rows top to bottom. Reads outside it give transparent, writes outside it
// are dropped, so drawing code never has to clip.
class Image {
public:
    Image() = default;
    Image(int width, int height, Rgba fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    const std::vector<Rgba>& pixels() const { return pixels_; }

    Rgba at(int x, int y) const;
    void set(int x, int y, Rgba c);
    // Alpha-blends `c` over the pixel.
    void blend(int x, int y, Rgba c);
    void fillRect(int x, int y, int w, int h, Rgba c);
    // Filled ellipse inside the box (x, y, w, h).
    void fillEllipse(int x, int y, int w, int h, Rgba c);
    void line(int x0, int y0, int x1, int y1, Rgba c);

    // Draws `src` with its top-left at (x, y), alpha-blended.
    void blit(const Image& src, int x, int y);
    // Copies `src` pixels unchanged (transparent ones too): for packing pages.
    void copy(const Image& src, int x, int y);

    Image scaled(int factor) const;             // nearest neighbour
    Image resized(int width, int height) const; // nearest neighbour
    Image cropped(int x, int y, int w, int h) const;
    Image flippedX() const;
    Image flippedY() const;
    // Every channel multiplied by `tint` / 255 (alpha untouched).
    Image tinted(Rgba tint) const;
    // Colour replaced wherever it appears exactly.
    Image recoloured(Rgba from, Rgba to) const;
    // Adds a one-pixel ring of `c` around the opaque pixels, on transparent neighbours (4-way).
    Image outlined(Rgba c) const;

    // The smallest box holding every pixel with alpha > 0; {0,0,0,0} for a fully clear picture.
    struct Box {
        int x = 0, y = 0, w = 0, h = 0;
    };
    Box opaqueBounds() const;

private:
    int width_ = 0, height_ = 0;
    std::vector<Rgba> pixels_;
};

} // namespace pixelart

#pragma once

#include "Image.h"
#include "PixelFont.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace pictures {

// Small drawing helpers for the pictures made by code. Everything is drawn at design size, one
// pixel per point, and doubled at the end, so code-drawn pictures keep the chunky pixels of the
// grid-drawn ones.
namespace kit {

using pixelart::Image;
using pixelart::rgb;
using pixelart::Rgba;

constexpr Rgba kInk = rgb(0x1c1424); // the outline colour of every sprite

struct PanelStyle {
    Rgba fill, light, dark, outline = kInk;
    int radius = 3;
};

// A button-like panel: rounded corners, a light top edge and a dark bottom edge.
Image panel(int w, int h, const PanelStyle& style);
// Text centred on (cx, cy) in `image`.
void centreText(Image& image, const pixelart::PixelFont& font, std::string_view text, int cell, Rgba ink,
                Rgba outline, int cx, int cy);
// Fills the polygon (points in pixels) with the even-odd rule, sampling pixel centres.
void fillPolygon(Image& image, const std::vector<std::pair<double, double>>& points, Rgba c);
// The picture doubled into pack pixels.
inline Image doubled(const Image& design) { return design.scaled(2); }

// A smooth height that repeats every `period` pixels (sums of whole sine periods), so a strip
// drawn from it joins its own copy without a seam. Deterministic for a given seed.
class Ridge {
public:
    Ridge(int period, uint32_t seed, double amplitude, int roughness);
    double at(double x) const;

private:
    int period_;
    struct Wave {
        double amplitude, phase;
        int cycles;
    };
    std::vector<Wave> waves_;
};

// A tiny deterministic generator for placing scenery (never the game's own Random).
class Dice {
public:
    explicit Dice(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    uint32_t next() { return state_ = state_ * 1664525u + 1013904223u; }
    int below(int n) { return int((next() >> 8) % uint32_t(n)); }

private:
    uint32_t state_;
};

} // namespace kit
} // namespace pictures

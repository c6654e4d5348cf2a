/*
 * Supplies the shared drawing helpers: bevelled panels, centred outlined text, filled polygons and
 * periodic ridge curves. The first three work on images in whole pixels and keep nothing between
 * calls. A Ridge rolls its waves once when it is built, and at() then only sums them.
 */
#include "DrawKit.h"

#include <algorithm>
#include <cmath>

namespace pictures::kit {

Image panel(int w, int h, const PanelStyle& s) {
    Image img(w, h);
    const int r = s.radius;
    // Moves the point to the nearest corner centre and measures the distance. Away from the
    // corners cx and cy equal x and y, so the distance is zero and the point counts as inside.
    auto inside = [&](int x, int y) {
        const int cx = x < r ? r : (x >= w - r ? w - 1 - r : x);
        const int cy = y < r ? r : (y >= h - r ? h - 1 - r : y);
        const double dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy <= (r + 0.25) * (r + 0.25);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!inside(x, y)) continue;
            // A pixel with an outside neighbour is edge. The outline is tested first, so it wins
            // over the light and dark bevels, and light wins over dark.
            const bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) ||
                              !inside(x, y + 1) || x == 0 || y == 0 || x == w - 1 || y == h - 1;
            Rgba c = s.fill;
            if (edge)
                c = s.outline;
            else if (y <= 2 || !inside(x, y - 2))
                c = s.light;
            else if (y >= h - 4 || !inside(x, y + 3))
                c = s.dark;
            img.set(x, y, c);
        }
    return img;
}

void centreText(Image& image, const pixelart::PixelFont& font, std::string_view text, int cell, Rgba ink,
                Rgba outline, int cx, int cy) {
    const Image t = font.render(text, cell, ink, outline);
    // Centre on the capital height, not on the descender rows.
    const int capHeight = (pixelart::PixelFont::kAscent + 2) * cell;
    image.blit(t, cx - t.width() / 2, cy - capHeight / 2);
}

void fillPolygon(Image& image, const std::vector<std::pair<double, double>>& pts, Rgba c) {
    if (pts.size() < 3) return;
    double minY = pts[0].second, maxY = pts[0].second;
    for (const auto& p : pts)
        minY = std::min(minY, p.second), maxY = std::max(maxY, p.second);
    for (int y = std::max(0, int(std::floor(minY))); y <= std::min(image.height() - 1, int(std::ceil(maxY)));
         ++y) {
        const double py = y + 0.5;
        std::vector<double> xs;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const auto [x1, y1] = pts[i];
            const auto [x2, y2] = pts[j];
            // Counting one end of the edge but not the other makes a shared corner count once, and
            // it skips level edges, so y2 - y1 is never zero here.
            if ((y1 > py) != (y2 > py)) xs.push_back(x1 + (py - y1) * (x2 - x1) / (y2 - y1));
        }
        std::sort(xs.begin(), xs.end());
        // Fills between pairs of crossings, taking pixels whose centre lies inside. Crossings at
        // 2.3 and 5.5 give pixels 2, 3 and 4; pixel 5, centred on 5.5, goes to the neighbouring
        // shape, so touching polygons don't blend twice.
        for (std::size_t k = 0; k + 1 < xs.size(); k += 2)
            for (int x = int(std::ceil(xs[k] - 0.5)); x < int(std::ceil(xs[k + 1] - 0.5)); ++x)
                image.blend(x, y, c);
    }
}

// Each wave has 0.55 of the previous amplitude, so 18 gives 18, 9.9, 5.4 and so on. The cycle
// counts are whole numbers, which makes the curve repeat exactly after one period. At most seven
// waves are used, whatever the roughness.
Ridge::Ridge(int period, uint32_t seed, double amplitude, int roughness) : period_(period) {
    Dice dice(seed);
    static constexpr int kCycles[] = {1, 2, 3, 5, 8, 13, 21};
    double a = amplitude;
    for (int i = 0; i < roughness && i < 7; ++i) {
        waves_.push_back({a, dice.below(6283) / 1000.0, kCycles[i]});
        a *= 0.55;
    }
}

double Ridge::at(double x) const {
    double h = 0;
    for (const Wave& w : waves_)
        h += w.amplitude * std::sin(6.283185307179586 * w.cycles * x / period_ + w.phase);
    return h;
}

} // namespace pictures::kit

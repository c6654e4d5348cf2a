/*
 * Paints a map into an RGBA pixel buffer: the backdrop first, then the visible tile layers in
 * document order, then object outlines over everything. The tile sheet is rendered once and serves
 * as the source for all tile copies. Object coordinates are used directly as output pixels, so
 * they share the scale of the tiles.
 */
#include "MapPreview.h"

#include <algorithm>
#include <map>

namespace mapgen {

std::vector<uint8_t> renderPreview(const TmxDocument& doc, const TileSheet& sheet, uint32_t backdrop,
                                   int& width, int& height) {
    int sw = 0, sh = 0;
    const auto tiles = sheet.render(sw, sh);
    const int px = sheet.pixelSize();
    width = doc.width * px;
    height = doc.height * px;
    std::vector<uint8_t> out(static_cast<std::size_t>(width) * height * 4);
    // Colours are packed as 0xRRGGBBAA. The low byte of the backdrop is ignored and the buffer
    // starts opaque.
    for (std::size_t i = 0; i < out.size(); i += 4) {
        out[i] = static_cast<uint8_t>(backdrop >> 24);
        out[i + 1] = static_cast<uint8_t>(backdrop >> 16);
        out[i + 2] = static_cast<uint8_t>(backdrop >> 8);
        out[i + 3] = 255;
    }
    for (const auto& layer : doc.layers) {
        if (!layer.visible) continue;
        for (int r = 0; r < doc.height; ++r) {
            for (int c = 0; c < doc.width; ++c) {
                uint32_t gid = layer.gids[static_cast<std::size_t>(r) * doc.width + c];
                // Zero marks an empty cell, which lets the layers below show through.
                if (!gid) continue;
                // Ids start at 1. With 8 columns of 16-pixel tiles, id 11 becomes index 10: column
                // 2, row 1, so its corner is at (32, 16).
                const int t = static_cast<int>(gid) - 1, tx = t % sheet.columns * px,
                          ty = t / sheet.columns * px;
                for (int y = 0; y < px; ++y) {
                    for (int x = 0; x < px; ++x) {
                        const uint8_t* s = &tiles[(static_cast<std::size_t>(ty + y) * sw + tx + x) * 4];
                        uint8_t* d = &out[(static_cast<std::size_t>(r * px + y) * width + c * px + x) * 4];
                        // Blends by the tile's alpha: 200 over 100 at alpha 128 gives (200 * 128 +
                        // 100 * 127) / 255 = 150. The fourth byte is not touched, so the output
                        // stays opaque.
                        for (int k = 0; k < 3; ++k)
                            d[k] = static_cast<uint8_t>((s[k] * s[3] + d[k] * (255 - s[3])) / 255);
                    }
                }
            }
        }
    }
    static const std::map<std::string, uint32_t> kOutline = {{"start", 0xffdd00ff},
                                                             {"move", 0x2277ffff},
                                                             {"death", 0xff2020ff},
                                                             {"warp", 0xaa44ffff},
                                                             {"clear", 0x20dd40ff}};
    // Objects may reach past the map's edge, so every pixel is clipped here before it is indexed.
    // The alpha byte of the colour is dropped.
    auto plot = [&](int x, int y, uint32_t c) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* d = &out[(static_cast<std::size_t>(y) * width + x) * 4];
        d[0] = static_cast<uint8_t>(c >> 24), d[1] = static_cast<uint8_t>(c >> 16),
        d[2] = static_cast<uint8_t>(c >> 8);
    };
    for (const auto& group : doc.objectGroups) {
        for (const auto& o : group.objects) {
            auto it = kOutline.find(o.name);
            uint32_t c = it == kOutline.end() ? 0xff8800ff : it->second;
            // A point has no size of its own and is drawn as a 10-pixel square around its
            // position: x = 40 covers 35 to 44.
            int w = o.point ? 10 : o.width, h = o.point ? 10 : o.height;
            int x0 = o.point ? o.x - 5 : o.x, y0 = o.point ? o.y - 5 : o.y;
            // The second pass moves one pixel inwards on each side, so the line is two pixels
            // thick and stays inside the object's bounds.
            for (int k = 0; k < 2; ++k) {
                for (int x = x0; x < x0 + w; ++x)
                    plot(x, y0 + k, c), plot(x, y0 + h - 1 - k, c);
                for (int y = y0; y < y0 + h; ++y)
                    plot(x0 + k, y, c), plot(x0 + w - 1 - k, y, c);
            }
        }
    }
    return out;
}

} // namespace mapgen

/*
 * Lays the pictures out in rows on a sheet of fixed width and saves it as a PNG. The first pass
 * only assigns positions, because the sheet's height isn't known until the last row is placed. The
 * second pass paints checkerboard, picture and label at those positions.
 */
#include "ContactSheet.h"

#include <algorithm>

namespace pictures {

bool writeContactSheet(const PictureSet& set, const pixelart::PixelFont& font, const std::string& path,
                       std::string& error) {
    constexpr int kWidth = 2400, kGap = 12;
    struct Spot {
        const std::string* name;
        const pixelart::Image* image;
        int x, y;
    };
    std::vector<Spot> spots;
    int x = kGap, y = kGap, rowH = 0;
    const int labelH = (font.height() + 2) * 2;
    for (const auto& [name, image] : set.all()) {
        const int w = std::max(image.width(), font.measure(name) * 2 + 4), h = image.height() + labelH;
        // Starts a new row when the picture and its gap would pass the right edge. rowH has to be
        // added to y before it is cleared.
        if (x + w + kGap > kWidth) x = kGap, y += rowH + kGap, rowH = 0;
        spots.push_back({&name, &image, x, y});
        x += w + kGap;
        rowH = std::max(rowH, h);
    }
    pixelart::Image sheet(kWidth, y + rowH + kGap, pixelart::rgb(0x707070));
    for (const Spot& s : spots) {
        for (int yy = 0; yy < s.image->height(); ++yy)
            for (int xx = 0; xx < s.image->width(); ++xx)
                sheet.set(s.x + xx, s.y + yy,
                          ((xx / 8 + yy / 8) % 2) ? pixelart::rgb(0x9a9a9a) : pixelart::rgb(0xb4b4b4));
        sheet.blit(*s.image, s.x, s.y);
        sheet.blit(font.render(*s.name, 2, pixelart::rgb(0xffffff), pixelart::rgb(0x000000)), s.x,
                   s.y + s.image->height());
    }
    return pixelart::savePng(sheet, path, error);
}

} // namespace pictures

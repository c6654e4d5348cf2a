/*
 * Copies the bytes pixel by pixel into an image, which the shared helper saves; rgba must hold at
 * least width * height * 4 bytes.
 */
#include "TilePng.h"

#include "Image.h"
#include "PngFile.h"

namespace mapgen {

bool writePng(const std::vector<uint8_t>& rgba, int width, int height, const std::string& path,
              std::string& error) {
    pixelart::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            image.set(x, y, {p[0], p[1], p[2], p[3]});
        }
    return pixelart::savePng(image, path, error);
}

} // namespace mapgen

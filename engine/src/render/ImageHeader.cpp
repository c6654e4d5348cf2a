/*
 * Finds the width and height that a PNG or JPEG declares by reading the first bytes of the file
 * from memory, without decoding pixels. The PNG test runs first and the JPEG segment walk only
 * when it fails. Both check the buffer length before they read, and write the outputs only on
 * success.
 */
#include "engine/ImageHeader.h"

#include <cstdint>
#include <cstring>

namespace engine {

namespace {

uint32_t bigEndian(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

bool pngSize(const unsigned char* d, std::size_t n, int& w, int& h) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The signature, then the IHDR chunk: length, "IHDR", width, height.
    if (n < 24 || std::memcmp(d, kSignature, 8) != 0 || std::memcmp(d + 12, "IHDR", 4) != 0) return false;
    // The mask keeps 31 bits, so the result fits a non-negative int. A declared size of zero still
    // passes and is left to the caller.
    w = static_cast<int>(bigEndian(d + 16, 4) & 0x7fffffff);
    h = static_cast<int>(bigEndian(d + 20, 4) & 0x7fffffff);
    return true;
}

bool jpegSize(const unsigned char* d, std::size_t n, int& w, int& h) {
    if (n < 4 || d[0] != 0xff || d[1] != 0xd8) return false;
    std::size_t i = 2;
    while (i + 4 <= n) {
        if (d[i] != 0xff) return false;
        const unsigned char marker = d[i + 1];
        if (marker == 0xff) { // fill byte
            ++i;
            continue;
        }
        const std::size_t length = bigEndian(d + i + 2, 2);
        // Start of frame (baseline, progressive, ...), but not DHT, JPG or DAC.
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (i + 9 > n) return false;
            h = static_cast<int>(bigEndian(d + i + 5, 2));
            w = static_cast<int>(bigEndian(d + i + 7, 2));
            return true;
        }
        if (length < 2) return false;
        // The length counts its own two bytes but not the two of the marker: a segment at 2 with
        // length 16 puts the next marker at 20.
        i += 2 + length;
    }
    return false;
}

} // namespace

bool readDeclaredImageSize(const char* data, std::size_t size, int& width, int& height) {
    const auto* d = reinterpret_cast<const unsigned char*>(data);
    return pngSize(d, size, width, height) || jpegSize(d, size, width, height);
}

} // namespace engine

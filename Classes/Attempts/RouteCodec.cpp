/*
 * Packs a hero's route into a compact block of bytes and unpacks it again. pack() writes the
 * number of points, then each point's change in x and y as variable-length integers, then picture
 * and facing as runs, and compresses it all behind a 5-byte header of format and raw size.
 * unpack() reads in the same order and returns nothing at all when a check fails, so no half-read
 * route gets out. A change to the layout has to be made in both.
 */
#include "Attempts/RouteCodec.h"

#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint8_t kFormat = 1;
// A packed route never unpacks into more than this (a route of hours at 60 frames a second).
constexpr uint32_t kMaxUnpackedBytes = 16u << 20;
constexpr int kDeflateLevel = 6;
// No map reaches further than this many steps: a larger change is not a route's.
constexpr int64_t kMaxStep = int64_t{1} << 32;

int32_t toSteps(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int32_t>(std::lround(static_cast<double>(v) * RouteCodec::kStepsPerPoint));
}

// Seven bits to a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02 in
// hex.
void putVarint(std::vector<uint8_t>& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

// Moves the sign to the lowest bit so that small changes in either direction stay short: -3
// becomes 5 and 2 becomes 4, one byte each.
void putSigned(std::vector<uint8_t>& out, int64_t v) {
    putVarint(out, (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
}

// The shift leaves seven bits for the picture, so indexes must stay below 128. Picture 3 facing
// left gives 7.
uint8_t lookOf(const RoutePoint& p) { return static_cast<uint8_t>(p.picture << 1 | (p.left ? 1 : 0)); }

// Once a read fails, ok stays false, so several values can be read before it is tested.
struct Reader {
    const uint8_t* at;
    const uint8_t* end;
    bool ok = true;

    uint64_t varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at == end) break;
            const uint8_t b = *at++;
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
    int64_t signedVarint() {
        const uint64_t v = varint();
        return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
    }
    uint8_t byte() {
        if (at == end) {
            ok = false;
            return 0;
        }
        return *at++;
    }
};

} // namespace

std::vector<uint8_t> RouteCodec::pack(const std::vector<RoutePoint>& route) {
    std::vector<uint8_t> raw;
    raw.reserve(route.size() * 3 + 16);
    putVarint(raw, route.size());
    int64_t qx = 0, qy = 0;
    for (const RoutePoint& p : route) {
        // Changes are taken between rounded positions, so rounding errors do not add up along the
        // route.
        const int64_t x = toSteps(p.x), y = toSteps(p.y);
        putSigned(raw, x - qx);
        putSigned(raw, y - qy);
        qx = x;
        qy = y;
    }
    // A look that lasts costs little: 90 frames of picture 0 facing right take two bytes, 90 and
    // 0.
    for (std::size_t i = 0; i < route.size();) {
        std::size_t run = 1;
        while (i + run < route.size() && lookOf(route[i + run]) == lookOf(route[i]))
            ++run;
        putVarint(raw, run);
        raw.push_back(lookOf(route[i]));
        i += run;
    }

    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(5 + packedSize);
    out[0] = kFormat;
    const uint32_t rawSize = static_cast<uint32_t>(raw.size());
    std::memcpy(out.data() + 1, &rawSize, sizeof rawSize);
    if (compress2(out.data() + 5, &packedSize, raw.data(), static_cast<uLong>(raw.size()), kDeflateLevel) !=
        Z_OK)
        return {};
    out.resize(5 + packedSize);
    return out;
}

std::optional<std::vector<RoutePoint>> RouteCodec::unpack(const uint8_t* data, std::size_t size) {
    if (size < 5 || data[0] != kFormat) return std::nullopt;
    uint32_t rawSize = 0;
    std::memcpy(&rawSize, data + 1, sizeof rawSize);
    if (rawSize == 0 || rawSize > kMaxUnpackedBytes) return std::nullopt;
    std::vector<uint8_t> raw(rawSize);
    uLongf got = rawSize;
    if (uncompress(raw.data(), &got, data + 5, static_cast<uLong>(size - 5)) != Z_OK || got != rawSize)
        return std::nullopt;

    Reader in{raw.data(), raw.data() + raw.size()};
    const uint64_t count = in.varint();
    // Every point takes at least two bytes: a count beyond that is not a route.
    if (!in.ok || count > rawSize / 2) return std::nullopt;
    std::vector<RoutePoint> route(static_cast<std::size_t>(count));
    int64_t qx = 0, qy = 0;
    for (RoutePoint& p : route) {
        const int64_t dx = in.signedVarint(), dy = in.signedVarint();
        if (std::llabs(dx) > kMaxStep || std::llabs(dy) > kMaxStep) return std::nullopt;
        qx += dx;
        qy += dy;
        p.x = static_cast<float>(static_cast<double>(qx) / kStepsPerPoint);
        p.y = static_cast<float>(static_cast<double>(qy) / kStepsPerPoint);
    }
    for (std::size_t i = 0; in.ok && i < route.size();) {
        const uint64_t run = in.varint();
        const uint8_t look = in.byte();
        // pack() never writes a run of 0, and a run longer than the points left would write past
        // the end of route.
        if (!in.ok || run == 0 || run > route.size() - i) return std::nullopt;
        for (uint64_t k = 0; k < run; ++k, ++i) {
            route[i].left = (look & 1) != 0;
            route[i].picture = static_cast<uint8_t>(look >> 1);
        }
    }
    // Bytes left over mean the data does not match its own count.
    if (!in.ok || in.at != in.end) return std::nullopt;
    return route;
}

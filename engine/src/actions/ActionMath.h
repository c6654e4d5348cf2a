#pragma once

#include "engine/Types.h"

#include <algorithm>
#include <cmath>

namespace engine::actionmath {

// Progress t of an action `frames` long, as a position in frames. Steps and composites pass
// t = k / frames; the float rounding of that is undone here so that children switch on exact frames.
// Eased progress that is not on a frame stays as it is.
inline double framePosition(float t, int frames) {
    double p = static_cast<double>(t) * frames;
    double nearest = std::round(p);
    double tolerance = std::min(0.25, 1e-6 * frames + 1e-6);
    return std::fabs(p - nearest) <= tolerance ? nearest : p;
}

// Progress handed to a child `frames` long that is `local` frames in. On whole frames this is the
// same float a step of the child alone would compute.
inline float childProgress(double local, int frames) {
    if (frames <= 0) return 1.0f;
    if (local == std::floor(local)) return static_cast<float>(local) / static_cast<float>(frames);
    return static_cast<float>(local / frames);
}

// Exact at both ends: t = 0 gives a, t = 1 gives b.
inline float lerp(float a, float b, float t) { return a * (1.0f - t) + b * t; }
inline Vec2 lerp(const Vec2& a, const Vec2& b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)}; }

inline uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    double v = std::round(a + (static_cast<double>(b) - a) * t);
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
}

// Cosine of an angle in degrees, exact at quarter turns (a full turn gives exactly 1).
inline float cosDegrees(double degrees) {
    double a = std::fmod(degrees, 360.0);
    if (a < 0) a += 360.0;
    if (a == 0.0) return 1.0f;
    if (a == 90.0 || a == 270.0) return 0.0f;
    if (a == 180.0) return -1.0f;
    return static_cast<float>(std::cos(a * (3.14159265358979323846 / 180.0)));
}

} // namespace engine::actionmath

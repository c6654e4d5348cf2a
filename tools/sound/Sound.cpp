/*
 * Scales a mix in place, taking the peak before clamping so that loadEffect and loadTune can
 * refuse a clipped sound.
 */
#include "Sound.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

float applyGain(Sound& sound, double gain) {
    float peak = 0.0f;
    for (float& s : sound.samples) {
        s = static_cast<float>(s * gain);
        peak = std::max(peak, std::fabs(s));
        s = std::clamp(s, -1.0f, 1.0f);
    }
    return peak;
}

} // namespace soundgen

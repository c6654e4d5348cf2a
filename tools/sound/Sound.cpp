#include "Sound.h"

#include "Loudness.h"
#include "SoundLevels.h"

#include <cmath>
#include <cstdio>

namespace soundgen {

bool setLevel(Sound& sound, bool music, std::string& error) {
    const double now = music ? Loudness::integratedOfLoop(sound.samples, sound.rate)
                             : Loudness::loudestMomentOf(sound.samples, sound.rate);
    if (now <= Loudness::kSilence) {
        error = "is silent";
        return false;
    }
    const double target = music ? kMusicTarget : kEffectTarget + sound.level;
    const double gain = std::pow(10.0, (target - now) / 20.0);
    for (float& s : sound.samples)
        s = static_cast<float>(s * gain);
    const double peak = decibels(peakOf(sound.samples)), limit = kPeakCeiling - kCodecRoom;
    if (peak > limit) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "peaks at %.2f dBFS at %.1f LUFS, %.2f dB over %.1f dBFS: soften its loudest voice or "
                      "lower its level",
                      peak, target, peak - limit, limit);
        error = text;
        return false;
    }
    return true;
}

} // namespace soundgen

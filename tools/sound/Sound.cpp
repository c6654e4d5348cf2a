/*
 * Handles what sources share: the lines on how a sound is stored, and the final scaling to its
 * target loudness. `setLevel` needs the samples already rendered and the rate already set, since
 * it measures before it scales.
 */
#include "Sound.h"

#include "Loudness.h"
#include "SoundLevels.h"
#include "SoundText.h"

#include <cmath>
#include <cstdio>

namespace soundgen {

std::optional<bool> takeStorageLine(const std::vector<std::string>& words, Sound& sound, std::string& error) {
    struct Limit {
        const char* key;
        int lo, hi;
        int Sound::*field;
    };
    // A member pointer lets both keys share one check. The field is written only after the value
    // passes, so a malformed line leaves `sound` as it was.
    for (const Limit& l :
         {Limit{"rate", 8000, 48000, &Sound::rate}, Limit{"bitrate", 32, 320, &Sound::bitrate}}) {
        if (words[0] != l.key) continue;
        auto v = words.size() == 2 ? parseNumber(words[1]) : std::nullopt;
        if (!v || *v != std::floor(*v) || *v < l.lo || *v > l.hi) {
            error = std::string(l.key) + " wants a whole number from " + std::to_string(l.lo) + " to " +
                    std::to_string(l.hi);
            return false;
        }
        sound.*l.field = static_cast<int>(*v);
        return true;
    }
    return std::nullopt;
}

bool setLevel(Sound& sound, bool music, std::string& error) {
    const double now = music ? Loudness::integratedOfLoop(sound.samples, sound.rate)
                             : Loudness::loudestMomentOf(sound.samples, sound.rate);
    // Silence has to be caught here, as no gain could bring it to the target.
    if (now <= Loudness::kSilence) {
        error = "is silent";
        return false;
    }
    const double target = music ? kMusicTarget : kEffectTarget + sound.level;
    // A sound at -26 with a target of -20 is multiplied by about 2.
    const double gain = std::pow(10.0, (target - now) / 20.0);
    for (float& s : sound.samples)
        s = static_cast<float>(s * gain);
    const double peak = decibels(peakOf(sound.samples)), limit = kPeakCeiling - kCodecRoom;
    // The samples are already scaled by now, and stay so when this fails.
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

#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace soundgen {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// One period of a wave summed from its partials (additive synthesis), with no partial at or above
// the band a note may use: a note played from it cannot fold partials back below half the sample
// rate. Read with linear interpolation; the table is long enough that the interpolation's own error
// stays far below hearing (about -90 dB at the highest partial).
class WaveTable {
public:
    static constexpr std::size_t kSize = 4096;

    // `wave` is Sine, Square (with `duty`), Triangle or Saw; `partials` the highest harmonic kept.
    WaveTable(Wave wave, double duty, int partials);

    // The wave at `phase` (0 to 1).
    float at(double phase) const {
        const double x = phase * kSize;
        const auto i = static_cast<std::size_t>(x);
        const float frac = static_cast<float>(x - static_cast<double>(i));
        return samples_[i] + frac * (samples_[i + 1] - samples_[i]);
    }

    // Where a note of the wave starts its period: at a zero crossing or inside a flat part, never on
    // an edge, so that the attack rises over the wave instead of over a jump.
    static double startPhase(Wave wave, double duty);

    // The highest harmonic that stays below the band for a note reaching `hz` at `rate`.
    static int partialsBelowBand(double hz, int rate);

    // A shared table for the wave, duty and band: tables are built once per process and kept, since
    // a tune plays thousands of notes from a few dozen of them.
    static const WaveTable& forNote(Wave wave, double duty, double highestHz, int rate);

private:
    std::vector<float> samples_; // kSize + 1: the last repeats the first, for interpolation
};

} // namespace soundgen

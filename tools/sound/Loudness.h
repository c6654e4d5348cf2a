#pragma once

#include <cstddef>
#include <vector>

namespace soundgen {

// Loudness of mono samples in LUFS, K-weighted as broadcast loudness meters weigh it: a high shelf
// of +4 dB above about 1.7 kHz (the head) and a high-pass at about 38 Hz, then the mean square in
// dB (-0.691 + 10 log10). Nothing at all reads as kSilence.
class Loudness {
public:
    static constexpr double kSilence = -120.0;

    // Integrated loudness of a loop: 400 ms blocks every 100 ms, gated at -70 LUFS and then 10 LU
    // under the mean of the blocks kept, so that rests do not pull a tune's figure down. The filter
    // is run in from the loop's own end, as it plays when it comes round.
    static double integratedOfLoop(const std::vector<float>& samples, int rate);

    // Loudness of a short sound: its loudest 100 ms (a window sliding in 10 ms steps over the
    // sound with silence around it). A sound shorter than the window reads a little quieter than
    // its peak level, as a short sound is heard.
    static double loudestMomentOf(const std::vector<float>& samples, int rate);

    // -0.691 + 10 log10(mean square), or kSilence.
    static double lufs(double meanSquare);

private:
    // Squares of the K-weighted samples. `runIn` samples from the end are filtered first and
    // dropped, so a loop is measured as it sounds the second time round.
    static std::vector<double> weightedSquares(const std::vector<float>& samples, int rate,
                                               std::size_t runIn);
};

// The largest absolute sample value.
float peakOf(const std::vector<float>& samples);

// dB of a linear level (20 log10), kSilence for 0.
double decibels(double level);

} // namespace soundgen

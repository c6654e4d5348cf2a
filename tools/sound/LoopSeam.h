#pragma once

#include <vector>

namespace soundgen {

// How a loop's end joins its start, compared with how the loop joins itself everywhere else.
struct LoopSeam {
    double step = 0;        // |first sample - last sample|
    double largestStep = 0; // largest step between neighbours within kNearby of the seam
    double levelJump = 0;   // dB between the kWindow before the seam and the kWindow after it
    double largestJump = 0; // the same across every other kWindow boundary of the loop
    double edgeLevel = 0;   // dBFS of the quieter of the first and last kWindow

    static constexpr double kNearby = 0.010; // seconds
    static constexpr double kWindow = 0.020; // seconds
    // Quieter than this at an edge is a gap (padding or a rest the music drops into).
    static constexpr double kGapLevel = -40.0;

    static LoopSeam measure(const std::vector<float>& loop, int rate);

    bool clicks() const { return step > largestStep; }
    bool jumps() const { return levelJump > largestJump; }
    bool gaps() const { return edgeLevel < kGapLevel; }
};

} // namespace soundgen

#include "LoopSeam.h"

#include "Loudness.h"

#include <algorithm>
#include <cmath>

namespace soundgen {

namespace {

// Window levels are read no lower than this, so that a rest inside the loop does not count as an
// endless jump.
constexpr double kQuietest = -60.0;

// RMS in dBFS of `count` samples from `from`, wrapping round the loop.
double windowLevel(const std::vector<float>& s, std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double v = s[(from + i) % s.size()];
        sum += v * v;
    }
    return std::max(kQuietest, decibels(std::sqrt(sum / static_cast<double>(count))));
}

} // namespace

LoopSeam LoopSeam::measure(const std::vector<float>& loop, int rate) {
    LoopSeam seam;
    const std::size_t n = loop.size();
    const auto nearby = static_cast<std::size_t>(kNearby * rate),
               window = static_cast<std::size_t>(kWindow * rate);
    if (n < 4 * window) return seam;
    seam.step = std::fabs(loop.front() - loop.back());
    for (std::size_t i = 1; i < nearby; ++i) {
        seam.largestStep = std::max(seam.largestStep, static_cast<double>(std::fabs(loop[i] - loop[i - 1])));
        seam.largestStep =
            std::max(seam.largestStep, static_cast<double>(std::fabs(loop[n - i] - loop[n - i - 1])));
    }
    const double before = windowLevel(loop, n - window, window), after = windowLevel(loop, 0, window);
    seam.levelJump = std::fabs(after - before);
    seam.edgeLevel = std::min(before, after);
    for (std::size_t at = window; at + window <= n; at += window)
        seam.largestJump = std::max(seam.largestJump, std::fabs(windowLevel(loop, at, window) -
                                                                windowLevel(loop, at - window, window)));
    return seam;
}

} // namespace soundgen

/*
 * Measures how loud samples sound and how high they peak. Both loudness figures start from
 * `weightedSquares`, which filters the samples and squares them; they then average those squares
 * over blocks or a sliding window and convert to dB last, through `lufs`. The averages are taken
 * on squares because dB values cannot be averaged as power. The rate must be high enough for a hop
 * of at least one sample, or the loops would not advance.
 */
#include "Loudness.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

namespace {

// A second-order filter with coefficients already divided by a0. It carries its last two inputs
// and outputs, so each signal needs a fresh one, fed in order.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double operator()(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older values must be shifted first, or both delays would hold the same sample.
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// The two stages of the K weighting for any sample rate (the standard gives them for 48 kHz;
// these are the analogue prototypes they come from, put through the bilinear transform).
Biquad headShelf(int rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    // The tangent makes up for the frequency warping of the bilinear transform. `vh` is the gain
    // at the top, about 1.58 for 4 dB; the lowest frequencies pass at a gain of 1.
    const double k = std::tan(std::numbers::pi * f0 / rate), vh = std::pow(10.0, gainDb / 20.0),
                 vb = std::pow(vh, 0.4996667741545416), a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad lowCut(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / rate), a0 = 1.0 + k / q + k * k;
    // The numerator sums to zero, so a constant offset in the samples adds nothing once the filter
    // has settled.
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

constexpr double kBlockSeconds = 0.4, kHopSeconds = 0.1, kMomentSeconds = 0.1, kMomentHop = 0.01;
constexpr double kAbsoluteGate = -70.0, kRelativeGate = -10.0;

} // namespace

double Loudness::lufs(double meanSquare) {
    // A tiny positive mean square can come out below kSilence, so test for silence with <= and not
    // ==.
    return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : kSilence;
}

std::vector<double> Loudness::weightedSquares(const std::vector<float>& samples, int rate,
                                              std::size_t runIn) {
    Biquad shelf = headShelf(rate), cut = lowCut(rate);
    // A loop shorter than the run-in is filtered through once in full.
    runIn = std::min(runIn, samples.size());
    for (std::size_t i = samples.size() - runIn; i < samples.size(); ++i)
        cut(shelf(samples[i]));
    std::vector<double> squares(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double y = cut(shelf(samples[i]));
        squares[i] = y * y;
    }
    return squares;
}

double Loudness::integratedOfLoop(const std::vector<float>& samples, int rate) {
    const auto squares = weightedSquares(samples, rate, static_cast<std::size_t>(rate));
    const auto block = static_cast<std::size_t>(kBlockSeconds * rate),
               hop = static_cast<std::size_t>(kHopSeconds * rate);
    std::vector<double> blocks;
    // Blocks run over the seam too: a loop has no ends.
    for (std::size_t start = 0; start < squares.size(); start += hop) {
        double sum = 0;
        for (std::size_t i = 0; i < block; ++i)
            sum += squares[(start + i) % squares.size()];
        blocks.push_back(sum / static_cast<double>(block));
    }
    auto gatedMean = [&](double gate) {
        double sum = 0;
        std::size_t n = 0;
        for (double z : blocks)
            if (lufs(z) > gate) sum += z, ++n;
        return n ? sum / static_cast<double>(n) : 0.0;
    };
    const double ungated = gatedMean(kAbsoluteGate);
    if (ungated <= 0) return kSilence;
    // With half the blocks at -20 LUFS and half at -40, the first mean is about -23, the gate
    // falls at -33, and the result is -20.
    return lufs(gatedMean(lufs(ungated) + kRelativeGate));
}

double Loudness::loudestMomentOf(const std::vector<float>& samples, int rate) {
    const auto squares = weightedSquares(samples, rate, 0);
    const auto window = static_cast<std::size_t>(kMomentSeconds * rate),
               hop = static_cast<std::size_t>(kMomentHop * rate);
    // Prefix sums: the window's sum is a difference, so the slide costs nothing per step.
    std::vector<double> prefix(squares.size() + 1, 0.0);
    for (std::size_t i = 0; i < squares.size(); ++i)
        prefix[i + 1] = prefix[i] + squares[i];
    double loudest = 0;
    // The end runs past the last sample so that windows hanging over either edge count too. They
    // are still divided by the full window: a steady sound of 50 ms reads about 3 dB under its own
    // level.
    for (std::size_t end = hop; end < squares.size() + window; end += hop) {
        const std::size_t to = std::min(end, squares.size()), from = end > window ? end - window : 0;
        if (from >= to) continue;
        loudest = std::max(loudest, (prefix[to] - prefix[from]) / static_cast<double>(window));
    }
    return lufs(loudest);
}

float peakOf(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

// The factor is 20 because this takes an amplitude, where `lufs` takes a power: 0.5 gives about -6
// dB.
double decibels(double level) { return level > 0 ? 20.0 * std::log10(level) : Loudness::kSilence; }

} // namespace soundgen

#include "WaveTable.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace soundgen {

namespace {

// The top of the band a partial may reach, as a share of the sample rate: just under half, so that
// the last partial kept stays clear of the band's edge.
constexpr double kBandTop = 0.45;

// Tables are made for these harmonic counts only; a note takes the largest one within its band.
// The steps are close enough (about a third apart) that no note loses an audible partial.
constexpr int kPartialSteps[] = {1,  2,  3,  4,  5,   6,   8,   10,  12,  16,  20,  24,  32,  40,
                                 48, 64, 80, 96, 128, 160, 192, 256, 320, 384, 512, 640, 768, 1024};

// The amplitude of sine partial n (phase measured so that each wave starts at its mean).
double partialSine(Wave wave, int n) {
    switch (wave) {
    case Wave::Sine:
        return n == 1 ? 1.0 : 0.0;
    case Wave::Saw: // rising from -1 to 1 over the period
        return -2.0 / (std::numbers::pi * n);
    case Wave::Triangle:
        return n % 2 ? (((n - 1) / 2) % 2 ? -8.0 : 8.0) / (std::numbers::pi * std::numbers::pi * n * n) : 0.0;
    case Wave::Square:
    case Wave::Noise:
        break;
    }
    return 0.0;
}

} // namespace

double WaveTable::startPhase(Wave wave, double duty) {
    switch (wave) {
    case Wave::Saw:
        return 0.5; // the middle of the ramp; the drop is at 0
    case Wave::Square:
        return duty / 2.0; // the middle of the high part; the edges are at 0 and duty
    case Wave::Sine:
    case Wave::Triangle:
    case Wave::Noise:
        break;
    }
    return 0.0;
}

int WaveTable::partialsBelowBand(double hz, int rate) {
    const int fit = hz > 0 ? static_cast<int>(kBandTop * rate / hz) : 1;
    int best = 1;
    for (int p : kPartialSteps)
        if (p <= fit) best = p;
    return best;
}

WaveTable::WaveTable(Wave wave, double duty, int partials) : samples_(kSize + 1, 0.0f) {
    // sin and cos of 2*pi*k/kSize, so that every partial is a lookup with an exact integer phase.
    static const std::vector<double> kSinTable = [] {
        std::vector<double> s(kSize);
        for (std::size_t k = 0; k < kSize; ++k)
            s[k] = std::sin(2.0 * std::numbers::pi * static_cast<double>(k) / kSize);
        return s;
    }();
    std::vector<double> sum(kSize, 0.0);
    for (int n = 1; n <= partials && static_cast<std::size_t>(n) < kSize / 2; ++n) {
        double a = 0.0, b = 0.0; // a*sin(n x) + b*cos(n x)
        if (wave == Wave::Square) {
            // A pulse high for `duty` of the period, low for the rest, with its mean removed.
            a = 2.0 / (std::numbers::pi * n) * (1.0 - std::cos(2.0 * std::numbers::pi * n * duty));
            b = 2.0 / (std::numbers::pi * n) * std::sin(2.0 * std::numbers::pi * n * duty);
        } else {
            a = partialSine(wave, n);
        }
        if (a == 0.0 && b == 0.0) continue;
        for (std::size_t k = 0; k < kSize; ++k) {
            const std::size_t idx = (static_cast<std::size_t>(n) * k) % kSize;
            sum[k] += a * kSinTable[idx] + b * kSinTable[(idx + kSize / 4) % kSize];
        }
    }
    for (std::size_t k = 0; k < kSize; ++k)
        samples_[k] = static_cast<float>(sum[k]);
    samples_[kSize] = samples_[0];
}

const WaveTable& WaveTable::forNote(Wave wave, double duty, double highestHz, int rate) {
    static std::mutex lock;
    static std::map<std::tuple<Wave, double, int>, std::unique_ptr<WaveTable>> tables;
    const int partials = wave == Wave::Sine ? 1 : partialsBelowBand(highestHz, rate);
    std::lock_guard<std::mutex> hold(lock);
    auto& slot = tables[{wave, wave == Wave::Square ? duty : 0.0, partials}];
    if (!slot) slot = std::make_unique<WaveTable>(wave, duty, partials);
    return *slot;
}

} // namespace soundgen

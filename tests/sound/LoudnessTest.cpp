// The pack's loudness meter against the figures its weighting is defined by.
#include "Loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using soundgen::Loudness;

namespace {

constexpr int kRate = 44100;

std::vector<float> tone(double hz, double amplitude, double seconds) {
    std::vector<float> s(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(amplitude *
                                  std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / kRate));
    return s;
}

} // namespace

// A full-scale 1 kHz sine on one channel reads -3.01 LUFS (the weighting is 0 dB there); the head's
// shelf adds 3 to 4 dB at the top, the high-pass takes most of the lowest bass away.
TEST(LoudnessTest, TonesReadAsTheWeightingDefines) {
    struct Case {
        double hz, amplitude, lufs, within;
    };
    for (const Case& c : {Case{1000, 1.0, -3.01, 0.05}, Case{1000, 0.1, -23.01, 0.05},
                          Case{10000, 1.0, 0.5, 0.5}, Case{20, 1.0, -16.0, 2.0}}) {
        EXPECT_NEAR(Loudness::integratedOfLoop(tone(c.hz, c.amplitude, 4.0), kRate), c.lufs, c.within)
            << c.hz << " Hz";
        EXPECT_NEAR(Loudness::loudestMomentOf(tone(c.hz, c.amplitude, 1.0), kRate), c.lufs, c.within)
            << c.hz << " Hz";
    }
    EXPECT_EQ(Loudness::integratedOfLoop(std::vector<float>(kRate, 0.0f), kRate), Loudness::kSilence);
}

// Rests do not pull a tune's figure down: silence falls under the absolute gate and a passage more
// than 10 LU under the rest under the relative one, so both read as the loud part alone (but for the
// blocks that straddle the change; ungated, either would read 3 dB lower).
TEST(LoudnessTest, GatesLeaveOutRestsAndQuietPassages) {
    auto loud = tone(1000, 0.1, 4.0);
    auto withRest = loud;
    withRest.resize(withRest.size() * 2, 0.0f);
    auto withWhisper = loud;
    const auto whisper = tone(1000, 0.001, 4.0);
    withWhisper.insert(withWhisper.end(), whisper.begin(), whisper.end());
    const double alone = Loudness::integratedOfLoop(loud, kRate);
    EXPECT_NEAR(Loudness::integratedOfLoop(withRest, kRate), alone, 0.5);
    EXPECT_NEAR(Loudness::integratedOfLoop(withWhisper, kRate), alone, 0.5);
}

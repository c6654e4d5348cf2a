// The synthesiser: band-limited voices, click-free note edges, and the tune format's sections.
#include "Sound.h"
#include "Tune.h"
#include "Voice.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

using namespace soundgen;

namespace {

constexpr int kRate = 44100;
// Power at `hz` of Hann-windowed samples (Goertzel), in dB.
double powerAt(const std::vector<float>& s, std::size_t from, std::size_t n, double hz) {
    const double w = 2.0 * std::numbers::pi * hz / kRate;
    double s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double hann =
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
        const double s0 = s[from + i] * hann + 2.0 * std::cos(w) * s1 - s2;
        s2 = s1, s1 = s0;
    }
    return 10.0 * std::log10(s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2 + 1e-30);
}

std::vector<float> note(Wave wave, double hz, double seconds, double attack = 0.0, double release = 0.0) {
    Voice v;
    v.wave = wave;
    v.volume = 0.5;
    v.attack = attack;
    v.release = release;
    std::vector<float> out(voiceSamples(v, seconds, kRate), 0.0f);
    renderVoice(v, hz, seconds, kRate, out, 0, false);
    return out;
}

std::string writeSource(const testsupport::TempDir& dir, const std::string& text) {
    const std::string path = (dir.path() / "test.mp3.tune").string();
    std::ofstream(path) << text;
    return path;
}

} // namespace

// A naive square or saw at 3 kHz puts its 9th to 21st partials back below 22 kHz at -20 to -30 dB;
// every partial the band cannot hold must be missing, not folded back.
TEST(SynthesisTest, HighNotesFoldNoPartialBackIntoTheBand) {
    const double f0 = 3000;
    for (Wave wave : {Wave::Square, Wave::Saw, Wave::Triangle}) {
        SCOPED_TRACE(static_cast<int>(wave));
        const auto s = note(wave, f0, 0.5);
        const double fundamental = powerAt(s, 4096, 8192, f0);
        for (int k = 7; k <= 21; ++k) {
            const double folded = std::fabs(std::remainder(k * f0, kRate));
            if (folded < 300 || std::fabs(std::remainder(folded, f0)) < 300) continue; // on a true partial
            EXPECT_LT(powerAt(s, 4096, 8192, folded), fundamental - 80)
                << "partial " << k << " at " << folded << " Hz";
        }
        // The partials it keeps are there: the third harmonic of the square and the saw.
        if (wave != Wave::Triangle) {
            EXPECT_GT(powerAt(s, 4096, 8192, 3 * f0), fundamental - 12);
        }
    }
}

// Even with the shortest edges a note starts and ends at silence, and no step at its edges is larger
// than the wave's own steps in the middle: nothing clicks.
TEST(SynthesisTest, NotesStartAndEndWithoutAStep) {
    for (Wave wave : {Wave::Sine, Wave::Square, Wave::Saw, Wave::Triangle}) {
        SCOPED_TRACE(static_cast<int>(wave));
        const auto s = note(wave, 440, 0.2);
        double middle = 0, edges = 0;
        for (std::size_t i = 1; i < s.size(); ++i) {
            const double step = std::fabs(s[i] - s[i - 1]);
            const bool edge = i < 80 || i + 80 > s.size();
            (edge ? edges : middle) = std::max(edge ? edges : middle, step);
        }
        EXPECT_LT(std::fabs(s.front()), 0.01);
        EXPECT_LT(std::fabs(s.back()), 0.01);
        EXPECT_LE(edges, middle);
    }
}

TEST(SynthesisTest, TheFormPlaysSectionsInOrderAndTransposesAllButDrums) {
    testsupport::TempDir dir("zq-sound");
    const auto path = writeSource(dir, "tempo 120\n"
                                       "instrument lead wave=sine\n"
                                       "instrument kick wave=sine pitch=100\n"
                                       "phrase run A4:1 A4:1\n"
                                       "section A 4\nplay lead @run r:2\nplay kick x:4\n"
                                       "section B 2\nplay lead A4:2\n"
                                       "form A B A+12\n");
    Tune tune;
    Sound sound;
    std::string error;
    ASSERT_TRUE(parseTune(path, tune, sound, error)) << error;
    EXPECT_EQ(tune.form, (std::vector<std::string>{"A", "B", "A"}));
    EXPECT_DOUBLE_EQ(tune.beats, 10);
    EXPECT_EQ(tune.loopSamples(kRate), 5u * kRate);
    std::vector<std::pair<double, double>> beatAndHz;
    for (const auto& n : tune.notes)
        beatAndHz.emplace_back(n.beat, n.hz);
    std::sort(beatAndHz.begin(), beatAndHz.end());
    const std::vector<std::pair<double, double>> want = {{0, 100}, {0, 440}, {1, 440}, {4, 440},
                                                         {6, 100}, {6, 880}, {7, 880}};
    ASSERT_EQ(beatAndHz.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_DOUBLE_EQ(beatAndHz[i].first, want[i].first) << i;
        EXPECT_NEAR(beatAndHz[i].second, want[i].second, 1e-9) << i;
    }
}

TEST(SynthesisTest, MalformedTunesNameTheLineAndTheFault) {
    const std::string head = "tempo 120\ninstrument lead wave=sine\n";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"section A 4\nplay lead A4:3\n", "test.mp3.tune:3: in section \"A\" the part \"lead\" lasts 3"},
        {"section A 4\nplay lead A4:4\nform A C\n", "test.mp3.tune:5: \"C\" is not a section"},
        {"play lead A4:4\n", "test.mp3.tune:3: play comes before any section"},
        {"section A 4\nplay lead @hook\n", "test.mp3.tune:4: \"@hook\" names no phrase"},
        {"section A 4\nplay lead ( A4:1 A4:1\n", "a group opened with \"(\" is not closed"},
        {"section A 4\nsection A 4\n", "test.mp3.tune:4: section \"A\" is defined twice"},
        {"section A-1 4\n", "test.mp3.tune:3: a section's name may not hold + or -"},
        {"rate 1\nsection A 4\nplay lead A4:4\n",
         "test.mp3.tune:3: rate wants a whole number from 8000 to 48000"},
    };
    testsupport::TempDir dir("zq-sound");
    for (const auto& [body, message] : cases) {
        Tune tune;
        Sound sound;
        std::string error;
        EXPECT_FALSE(parseTune(writeSource(dir, head + body), tune, sound, error)) << body;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

// An arpeggio's step from note to note must not splash energy above the partials it keeps, as a
// sudden jump of every partial at once does.
TEST(SynthesisTest, ArpeggioStepsSplashNothingAboveTheBand) {
    Voice v;
    v.wave = Wave::Square;
    v.duty = 0.25;
    v.volume = 0.5;
    v.arpeggio = {0, 2, 4, 7, 12};
    v.step = 0.045;
    std::vector<float> s(voiceSamples(v, 0.22, kRate), 0.0f);
    renderVoice(v, 784, 0.22, kRate, s, 0, false);
    const double fundamental = powerAt(s, 256, 1024, 784);
    for (int step = 1; step <= 3; ++step) {
        const auto at = static_cast<std::size_t>(step * v.step * kRate) - 256;
        // A hard step reads 80 to 115 dB under the fundamental here, a glided one under 135.
        EXPECT_LT(powerAt(s, at, 512, 21000), fundamental - 120) << "step " << step;
    }
}

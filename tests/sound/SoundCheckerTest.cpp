// The pack's sound check on small sounds made here and then spoilt the ways real ones go wrong.
#include "SoundChecker.h"
#include "Effect.h"
#include "SoundWriter.h"
#include "Tune.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

using namespace soundgen;
namespace fs = std::filesystem;

namespace {

// A four-second loop that sounds all the way round, as a real track must.
const char* kTune = "tempo 120\n"
                    "instrument pad wave=triangle volume=0.2 attack=0.05 release=0.2 gate=1\n"
                    "instrument lead wave=square duty=0.25 volume=0.1 gate=0.8\n"
                    "section A 8\n"
                    "play pad C4+E4:4 G3+D4:4\n"
                    "play lead ( C5:0.5 E5:0.5 G5:0.5 E5:0.5 )x4\n";
const char* kEffect = "level 1\nvoice wave=square pitch=A5 length=0.2 release=0.05 volume=0.3\n";

struct SoundCheckerTest : ::testing::Test {
    testsupport::TempDir dir{"zq-soundcheck"};
    SoundChecker checker;

    // Writes the source NAME.sfx / NAME.tune, makes it as the pack build does, lets `spoil` change
    // the samples and stores them as NAME (its extension picks the format); returns the report.
    SoundReport make(const std::string& name, const char* text,
                     const std::function<void(Sound&)>& spoil = {}) {
        const bool music = std::string(text).find("section") != std::string::npos;
        const fs::path source = dir.path() / (name + (music ? ".tune" : ".sfx"));
        std::ofstream(source) << text;
        Sound sound;
        std::string error;
        EXPECT_TRUE(music ? loadTune(source, sound, error) : loadEffect(source, sound, error)) << error;
        EXPECT_TRUE(setLevel(sound, music, error)) << error;
        if (spoil) spoil(sound);
        const fs::path built = dir.path() / name;
        EXPECT_TRUE(name.ends_with(".mp3") ? writeMp3(sound, built, error) : writeWav(sound, built, error))
            << error;
        return checker.check(source, built);
    }
};

void scale(Sound& s, double db) {
    for (float& v : s.samples)
        v = static_cast<float>(v * std::pow(10.0, db / 20.0));
}

std::string faultsOf(const SoundReport& r) {
    std::string all;
    for (const auto& f : r.faults)
        all += f + "\n";
    return all;
}

} // namespace

// The MP3 encoder's delay and padding are recorded in the file and the mixer's decoder drops them:
// the loop comes back sample for sample, at the pack's loudness.
TEST_F(SoundCheckerTest, BuiltSoundsPassInBothFormats) {
    ASSERT_TRUE(checker.ready()) << checker.error();
    for (const char* name : {"loop.mp3", "loop.wav"}) {
        const auto r = make(name, kTune);
        EXPECT_TRUE(r.faults.empty()) << name << ": " << faultsOf(r);
        EXPECT_DOUBLE_EQ(r.seconds, 4.0) << name;
        EXPECT_NEAR(r.loudness, -18.0, 0.1) << name; // the encoder's own scaling is undone
    }
    const auto fx = make("fx.wav", kEffect);
    EXPECT_TRUE(fx.faults.empty()) << faultsOf(fx);
    EXPECT_NEAR(fx.loudness, -11.0, 0.05);
}

TEST_F(SoundCheckerTest, EachFaultIsNamedWithItsSize) {
    ASSERT_TRUE(checker.ready()) << checker.error();
    struct Case {
        const char* what;
        const char* text;
        std::function<void(Sound&)> spoil;
        const char* fault;
    };
    const std::vector<Case> cases = {
        {"3 dB quiet", kTune, [](Sound& s) { scale(s, -3); }, "loudness -21.0 LUFS, 2.0 dB outside -18 ± 1"},
        {"6 dB loud", kTune, [](Sound& s) { scale(s, 9); }, "dB over the -1 dBFS ceiling"},
        {"an encoder's delay left in", kTune,
         [](Sound& s) { s.samples.insert(s.samples.begin(), 1105, 0.0f); },
         "decodes to 177505 samples, the loop is 176400"},
        {"a rest at the end", kTune,
         [](Sound& s) { std::fill(s.samples.end() - 1500, s.samples.end(), 0.0f); },
         "drops out at the loop seam"},
        {"a jump at the seam", kTune, [](Sound& s) { s.samples.back() = 0.6f; }, "clicks at the loop seam"},
        {"a quiet effect", kEffect, [](Sound& s) { scale(s, -5); },
         "loudness -16.0 LUFS, 1.0 dB outside -15 to -9"},
    };
    for (const auto& c : cases) {
        const auto r = make("spoilt.wav", c.text, c.spoil);
        EXPECT_NE(faultsOf(r).find(c.fault), std::string::npos) << c.what << ": " << faultsOf(r);
    }
}

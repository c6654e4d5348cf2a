/*
 * Checks the audio engine in three settings: headless, with a device on SDL's dummy driver, and
 * with a device that cannot open. The fixture writes small sound files into a temporary asset root
 * and resets the shared engine and frame clock. The tests then compare two records: the engine's
 * log of events, stamped with the director's frame number, and the lines sent to the log sink. The
 * dummy-driver test also asks SDL_mixer what it is playing.
 */
#include "engine/AudioEngine.h"
#include "EngineTestSupport.h"
#include "engine/Director.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;
namespace fs = std::filesystem;

namespace {

// A short mono 16-bit tone, enough for SDL_mixer to decode as an effect or as music.
void writeWav(const fs::path& file, double seconds = 0.25) {
    // With the default length, 22050 * 0.25 gives 5512 samples after truncation, so the data takes
    // 11024 bytes.
    const uint32_t rate = 22050;
    const auto samples = static_cast<uint32_t>(rate * seconds);
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
    // the data header make 36, so the default tone gives 11060.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.1))));
}

// Members are built in this order, and dir and assets need the ones before them. The engine and
// director are shared by all tests in the process, so both SetUp and TearDown reset them.
struct AudioEngineTest : ::testing::Test {
    TempDir tempDir{"audio-test"};
    const fs::path dir = tempDir.path();
    ScopedAssetRoot assets{dir.string(), {}};
    LogCapture logs;
    AudioEngine& audio = AudioEngine::getInstance();
    Director& director = Director::getInstance();

    void SetUp() override {
        ASSERT_FALSE(dir.empty());
        for (const char* name : {"jump.wav", "miss.wav", "stage.wav"})
            writeWav(dir / name);
        director.reset();
        audio.end();
        audio.setHeadless(true);
        audio.clearLog();
    }
    // Goes back to headless and drops the driver setting, so a test that opened a device leaves
    // neither to the next one.
    void TearDown() override {
        audio.end();
        audio.setHeadless(true);
        audio.clearLog();
        ::unsetenv("SDL_AUDIODRIVER");
        director.reset();
    }
};

TEST_F(AudioEngineTest, HeadlessRunRecordsEveryCallInItsFrame) {
    audio.preloadEffect("jump.wav");
    director.step(); // frame 1
    unsigned first = audio.playEffect("jump.wav");
    unsigned second = audio.playEffect("miss.wav");
    audio.playBackgroundMusic("stage.wav", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    director.step(); // frame 2
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(audio.isBackgroundMusicPaused());
    EXPECT_EQ(audio.getCurrentMusic(), "stage.wav");
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    director.step(); // frame 3
    audio.playEffect("jump.wav");
    audio.stopBackgroundMusic();
    audio.stopAllEffects();
    audio.stopBackgroundMusic(); // nothing left to stop: recorded with no name

    EXPECT_NE(first, second);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getCurrentMusic(), "");
    EXPECT_TRUE(audio.isSilent());
    const std::vector<AudioEvent> expected = {
        {0, AudioEventKind::Preload, "jump.wav"}, {1, AudioEventKind::Effect, "jump.wav"},
        {1, AudioEventKind::Effect, "miss.wav"},  {1, AudioEventKind::Music, "stage.wav"},
        {2, AudioEventKind::Pause, "stage.wav"},  {2, AudioEventKind::Resume, "stage.wav"},
        {3, AudioEventKind::Effect, "jump.wav"},  {3, AudioEventKind::Stop, "stage.wav"},
        {3, AudioEventKind::StopEffects, ""},     {3, AudioEventKind::Stop, ""},
    };
    EXPECT_EQ(std::vector<AudioEvent>(audio.getLog().begin(), audio.getLog().end()), expected);
    EXPECT_EQ(audio.effectsStartedInFrame(1), (std::vector<std::string>{"jump.wav", "miss.wav"}));
    EXPECT_EQ(audio.effectsStartedInFrame(2), std::vector<std::string>{});
    EXPECT_EQ(audio.effectsStartedInFrame(3), std::vector<std::string>{"jump.wav"});
    // front() is evaluated only when the check fails, and then there is a line to show.
    EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();

    // A new frame clock starts a new log.
    director.reset();
    // The reset puts the frame count back to 0; none of the ten earlier events is left, and this
    // one is recorded under frame 0.
    audio.playEffect("miss.wav");
    ASSERT_EQ(audio.getLog().size(), 1u);
    EXPECT_EQ(audio.effectsStartedInFrame(0), std::vector<std::string>{"miss.wav"});
}

TEST_F(AudioEngineTest, MissingFileIsLoggedAndTheCallGoesOn) {
    // The same missing effect played twice still gets two ids and two events, but one log line;
    // the music adds the other line and the third event.
    unsigned a = audio.playEffect("nope.wav");
    unsigned b = audio.playEffect("nope.wav");
    audio.playBackgroundMusic("gone.mp3", true);

    EXPECT_NE(a, b);
    ASSERT_EQ(logs.lines.size(), 2u) << "one line per missing file";
    EXPECT_NE(logs.lines[0].find("nope.wav"), std::string::npos) << logs.lines[0];
    EXPECT_NE(logs.lines[0].find("not found"), std::string::npos) << logs.lines[0];
    EXPECT_NE(logs.lines[1].find("gone.mp3"), std::string::npos) << logs.lines[1];
    EXPECT_EQ(audio.getLog().size(), 3u);
    EXPECT_EQ(audio.effectsStartedInFrame(0), (std::vector<std::string>{"nope.wav", "nope.wav"}));
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getCurrentMusic(), "gone.mp3");
}

TEST_F(AudioEngineTest, OpenDevicePlaysThroughTheMixer) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL picks its driver from the environment when audio is opened, so the variable has to be
    // set before headless mode is turned off.
    audio.setHeadless(false);
    ASSERT_FALSE(audio.isSilent()) << (logs.lines.empty() ? "" : logs.lines.front());

    audio.preloadEffect("jump.wav");
    audio.playBackgroundMusic("stage.wav", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    audio.pauseBackgroundMusic();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    audio.resumeBackgroundMusic();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    audio.playEffect("jump.wav");
    // Channel -1 asks about all channels at once. The tone lasts a quarter of a second, so it
    // should still be sounding right after the start.
    EXPECT_GE(Mix_Playing(-1), 1);
    audio.stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
    audio.stopBackgroundMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
    // Preload, music, pause, resume, effect, stop effects and stop music: seven events, recorded
    // with an open device just as in headless mode.
    EXPECT_EQ(audio.getLog().size(), 7u);
}

TEST_F(AudioEngineTest, DeviceThatCannotOpenFallsBackToSilence) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    audio.setHeadless(false);
    audio.playBackgroundMusic("stage.wav", true);
    audio.playEffect("jump.wav");

    EXPECT_TRUE(audio.isSilent());
    // Two play calls give one line: the failed opening is reported once, while music state and
    // event log carry on.
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("playing silently"), std::string::npos) << logs.lines[0];
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.effectsStartedInFrame(0), std::vector<std::string>{"jump.wav"});
}

} // namespace

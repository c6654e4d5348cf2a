// The pack's music as the game plays it: each stage's track long enough to live with and shaped in
// sections, and every tune looping through the game's own audio engine without a seam.
#include "Tune.h"
#include "engine/AudioEngine.h"
#include "engine/FileUtils.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

const fs::path kPack = ZQ_PACK_DIR;
const fs::path kSources = fs::path(ZQ_SOURCE_DIR) / "assets" / "sounds";

// The music files the stage maps name.
std::set<std::string> stageTracks() {
    std::set<std::string> tracks;
    for (const auto& e : fs::directory_iterator(fs::path(ZQ_SOURCE_DIR) / "assets" / "maps")) {
        if (e.path().extension() != ".stage") continue;
        std::ifstream in(e.path());
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string property, key, value;
            if (words >> property >> key >> value && property == "property" && key == "BGM")
                tracks.insert(value);
        }
    }
    return tracks;
}

std::vector<std::string> allTunes() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(kSources))
        if (e.path().extension() == ".tune") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A player who dies twenty times on a stage should not hear the same few seconds a hundred times.
TEST(PackMusicTest, EveryStageTrackLastsOneToOneAndAHalfMinutesInSectionsWithAReturn) {
    const auto tracks = stageTracks();
    ASSERT_GE(tracks.size(), 6u);
    for (const auto& name : tracks) {
        SCOPED_TRACE(name);
        soundgen::Tune tune;
        soundgen::Sound sound;
        std::string error;
        ASSERT_TRUE(soundgen::parseTune((kSources / (name + ".tune")).string(), tune, sound, error)) << error;
        const double seconds = static_cast<double>(tune.loopSamples(sound.rate)) / sound.rate;
        EXPECT_GE(seconds, 60.0);
        EXPECT_LE(seconds, 90.0);
        EXPECT_GE(std::set<std::string>(tune.form.begin(), tune.form.end()).size(), 2u) << "one section only";
        // A return: some section comes back after another one has played.
        bool returns = false;
        for (std::size_t i = 0; i < tune.form.size(); ++i)
            for (std::size_t j = i + 2; j < tune.form.size(); ++j)
                returns = returns || (tune.form[j] == tune.form[i] && tune.form[j - 1] != tune.form[i]);
        EXPECT_TRUE(returns) << "no section comes back";
    }
}

// The game's audio engine on SDL's disk device, which writes what it plays to `heard` as fast as it
// can, with the pack as its asset root; everything is put back afterwards.
class TuneLoopTest : public ::testing::TestWithParam<std::string> {
protected:
    testsupport::TempDir dir{"zq-tuneloop"};
    const fs::path heard = dir.path() / "heard.raw";
    engine::FileUtils& files = engine::FileUtils::getInstance();
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    std::string root;
    std::vector<std::string> order;

    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", heard.c_str(), 1);
        ::setenv("SDL_DISKAUDIODELAY", "0", 1);
        root = files.getAssetRoot();
        order = files.getSearchResolutionsOrder();
        files.setAssetRoot(kPack.string());
        files.setSearchResolutionsOrder({"sound"});
        audio.end();
        audio.setHeadless(false);
    }
    void TearDown() override {
        audio.end();
        audio.setHeadless(true);
        files.setAssetRoot(root);
        files.setSearchResolutionsOrder(order);
        for (const char* v : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"})
            ::unsetenv(v);
    }
};

// The game's audio engine plays the track looping. From a second before the end, what comes out must be the
// decoded loop's last samples and then, without one sample more or less, its first: no gap, no padding, no
// jump.
TEST_P(TuneLoopTest, LoopsThroughTheGamesAudioEngineWithoutASeam) {
    const std::string name = GetParam();
    audio.preloadEffect(name); // opens the device as the game does at start-up
    ASSERT_FALSE(audio.isSilent()) << SDL_GetError();

    // The loop as the mixer decodes it, in the device's format (16-bit stereo).
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_TRUE(Mix_QuerySpec(&rate, &format, &channels));
    ASSERT_EQ(channels, 2);
    Mix_Chunk* chunk = Mix_LoadWAV((kPack / "sound" / name).c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    const auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
    const std::vector<int16_t> loop(pcm, pcm + chunk->alen / 2);
    Mix_FreeChunk(chunk);
    const std::size_t frames = loop.size() / 2;
    // Decoded, the file is the loop its source writes, not one sample of encoder padding more.
    soundgen::Tune tune;
    soundgen::Sound sound;
    std::string error;
    ASSERT_TRUE(soundgen::parseTune((kSources / (name + ".tune")).string(), tune, sound, error)) << error;
    ASSERT_EQ(sound.rate, rate);
    ASSERT_EQ(frames, tune.loopSamples(rate)) << name << " decodes longer or shorter than its loop";

    // Started and moved to a second before its end while the device waits, so that what is heard
    // from then on is the end and the start again.
    std::error_code ec;
    SDL_LockAudio();
    audio.playBackgroundMusic(name, true);
    const int moved = Mix_SetMusicPosition(static_cast<double>(frames) / rate - 1.0);
    const std::uintmax_t from = fs::file_size(heard, ec);
    SDL_UnlockAudio();
    ASSERT_EQ(moved, 0) << Mix_GetError();
    const auto enough = from + static_cast<std::uintmax_t>(4 * rate * 4); // four seconds of 16-bit stereo
    for (int wait = 0; wait < 20000 && fs::file_size(heard, ec) < enough; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    audio.end(); // closes the file

    std::ifstream in(heard, std::ios::binary);
    std::vector<int16_t> out(fs::file_size(heard) / 2);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size() * 2));
    auto same = [&](std::size_t outFrame, std::size_t loopFrame) {
        return std::abs(out[2 * outFrame] - loop[2 * loopFrame]) <= 2;
    };
    // Where the last 0.1 s of the loop was heard.
    const auto tail = static_cast<std::size_t>(rate / 10), head = static_cast<std::size_t>(rate / 2);
    ASSERT_GT(frames, tail + head);
    std::size_t seam = 0;
    for (std::size_t at = 0; !seam && at + tail + head < out.size() / 2; ++at) {
        std::size_t k = 0;
        while (k < tail && same(at + k, frames - tail + k))
            ++k;
        if (k == tail) seam = at + tail;
    }
    ASSERT_NE(seam, 0u) << "the end of " << name << " was never heard as decoded";
    for (std::size_t k = 0; k < head; ++k)
        ASSERT_TRUE(same(seam + k, k)) << name << ": " << k << " samples after the seam the mixer plays "
                                       << out[2 * (seam + k)] << ", the loop's start is " << loop[2 * k];
}

INSTANTIATE_TEST_SUITE_P(Pack, TuneLoopTest, ::testing::ValuesIn(allTunes()),
                         [](const auto& tune) { return tune.param.substr(0, tune.param.find('.')); });

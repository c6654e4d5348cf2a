// Decodes every generated sound with SDL_mixer, as the game will, and checks it against its source:
//     zq_soundcheck SOURCE_DIR PACK_SOUND_DIR [STAMP]
// Each source NAME.EXT.sfx / NAME.EXT.tune must have produced NAME.EXT, which must load both as an
// effect and as music, last as long as its source says, and (for tunes) join its end to its start
// without a jump. Writes STAMP when everything passes.
#include "Effect.h"
#include "Tune.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;

struct Decoded {
    std::vector<float> samples;
};

bool decode(const fs::path& file, Decoded& out, std::string& error) {
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
        error = "Mix_LoadWAV: " + std::string(Mix_GetError());
        return false;
    }
    auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
    out.samples.resize(chunk->alen / 2);
    for (std::size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = pcm[i] / 32768.0f;
    Mix_FreeChunk(chunk);
    Mix_Music* music = Mix_LoadMUS(file.c_str());
    if (!music) {
        error = "Mix_LoadMUS: " + std::string(Mix_GetError());
        return false;
    }
    Mix_FreeMusic(music);
    return true;
}

// The loop's seam is clean when the step from its last sample to its first is no larger than the
// largest step inside the loop.
bool seamIsClean(const std::vector<float>& s, float& seam, float& largest) {
    largest = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        largest = std::max(largest, std::fabs(s[i] - s[i - 1]));
    seam = std::fabs(s.front() - s.back());
    return seam <= largest;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zq_soundcheck SOURCE_DIR PACK_SOUND_DIR [STAMP]\n");
        return 2;
    }
    const fs::path sources = argv[1], pack = argv[2];
    setenv("SDL_AUDIODRIVER", "dummy", 0); // a build machine has no sound device
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024) != 0) {
        std::fprintf(stderr, "zq_soundcheck: no audio: %s\n", SDL_GetError());
        return 1;
    }
    Mix_Init(MIX_INIT_MP3);
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(sources)) {
        auto ext = e.path().extension();
        if (ext == ".sfx" || ext == ".tune") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    int failures = 0;
    for (const auto& src : files) {
        const fs::path out = pack / src.stem();
        auto fail = [&](const std::string& why) {
            std::fprintf(stderr, "%s: %s\n", out.filename().c_str(), why.c_str());
            ++failures;
        };
        soundgen::Sound expected;
        std::string error;
        bool tune = src.extension() == ".tune";
        if (!(tune ? soundgen::loadTune(src, expected, error) : soundgen::loadEffect(src, expected, error))) {
            fail(error);
            continue;
        }
        Decoded got;
        if (!decode(out, got, error)) {
            fail(error);
            continue;
        }
        const double want = static_cast<double>(expected.samples.size()) * kRate / expected.rate;
        const double have = static_cast<double>(got.samples.size());
        float peak = 0;
        for (float s : got.samples)
            peak = std::max(peak, std::fabs(s));
        std::printf("%-18s %6.3f s  peak %.2f", out.filename().c_str(), have / kRate, peak);
        if (tune) {
            // A loop must come back sample-exact or it stutters every time round.
            float seam = 0, largest = 0;
            bool clean = seamIsClean(got.samples, seam, largest);
            std::printf("  loop seam %.3f (largest step %.3f)", seam, largest);
            if (have != want)
                fail("decodes to " + std::to_string(have) + " samples, the loop is " + std::to_string(want));
            if (!clean) fail("its end does not join its start");
        } else if (std::fabs(have - want) > 0.03 * kRate) {
            fail("decodes to " + std::to_string(have / kRate) + " s, the source is " +
                 std::to_string(want / kRate) + " s");
        }
        if (peak < 0.05f) fail("is close to silent");
        std::printf("\n");
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
    if (files.empty()) {
        std::fprintf(stderr, "zq_soundcheck: no sources in %s\n", sources.c_str());
        return 1;
    }
    if (failures) return 1;
    if (argc > 3) std::ofstream(argv[3]) << files.size() << " sounds checked\n";
    return 0;
}

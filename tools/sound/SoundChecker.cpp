/*
 * Compares a built sound file with its source and reports the differences as sentences with their
 * sizes. The constructor opens SDL's audio in one fixed format, which the decoding relies on, and
 * the destructor closes it. A check takes the wanted length from the source, decodes the built
 * file and measures the samples. A file that cannot be read ends the check early, whereas measured
 * faults accumulate, so one report can hold several.
 */
#include "SoundChecker.h"

#include "Effect.h"
#include "Loudness.h"
#include "SoundLevels.h"
#include "Tune.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace soundgen {

namespace {

// An effect may end this much sooner or later than its source (the decoder's rounding to frames).
constexpr double kEffectLengthSlack = 0.03; // seconds

std::string figure(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

SoundChecker::SoundChecker() {
    // The last argument, 0, keeps a driver already set in the environment. SDL picks its driver
    // while the audio subsystem starts, so this must come first.
    setenv("SDL_AUDIODRIVER", "dummy", 0); // a build machine has no sound device
    // decode() reads chunks as signed 16-bit mono at kRate, so the format asked for here and the
    // arithmetic there must change together. On failure nothing is thrown: ready_ stays false and
    // the caller has to ask ready().
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024) != 0) {
        error_ = std::string("no audio: ") + SDL_GetError();
        return;
    }
    Mix_Init(MIX_INIT_MP3);
    ready_ = true;
}

SoundChecker::~SoundChecker() {
    if (ready_) {
        Mix_CloseAudio();
        Mix_Quit();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundChecker::decode(const std::filesystem::path& file, std::vector<float>& samples,
                          std::string& error) {
    // Mix_LoadWAV converts to the open mixer's format, so this static method still needs a ready
    // SoundChecker to be alive.
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
        error = "cannot be loaded as an effect: " + std::string(Mix_GetError());
        return false;
    }
    auto* pcm = reinterpret_cast<const int16_t*>(chunk->abuf);
    // alen counts bytes, two to a sample. The copy is made before the chunk that owns the bytes is
    // freed.
    samples.resize(chunk->alen / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = pcm[i] / 32768.0f;
    Mix_FreeChunk(chunk);
    // This load only tests that the file opens as music; the samples returned are those of the
    // effect load.
    Mix_Music* music = Mix_LoadMUS(file.c_str());
    if (!music) {
        error = "cannot be loaded as music: " + std::string(Mix_GetError());
        return false;
    }
    Mix_FreeMusic(music);
    return true;
}

SoundReport SoundChecker::check(const std::filesystem::path& source,
                                const std::filesystem::path& built) const {
    SoundReport r;
    r.name = built.filename().string();
    r.music = source.extension() == ".tune";
    // A tune's length is known from its score; only effects are synthesised again.
    Sound expected;
    Tune tune;
    std::string error;
    if (!(r.music ? parseTune(source, tune, expected, error) : loadEffect(source, expected, error))) {
        r.faults.push_back(error);
        return r;
    }
    // This count is at the source's own rate, which may differ from kRate, hence the detour
    // through seconds: 44100 samples at 22050 Hz are 2 s, so the music test expects 88200 decoded
    // samples.
    const std::size_t wantSamples = r.music ? tune.loopSamples(expected.rate) : expected.samples.size();
    std::vector<float> got;
    if (!decode(built, got, error)) {
        r.faults.push_back(error);
        return r;
    }
    const double want = static_cast<double>(wantSamples) / expected.rate;
    r.seconds = static_cast<double>(got.size()) / kRate;
    r.peakDb = decibels(peakOf(got));
    r.loudness = r.music ? Loudness::integratedOfLoop(got, kRate) : Loudness::loudestMomentOf(got, kRate);
    if (r.music) {
        if (got.size() != static_cast<std::size_t>(std::llround(want * kRate)))
            r.faults.push_back("decodes to " + std::to_string(got.size()) + " samples, the loop is " +
                               std::to_string(std::llround(want * kRate)) +
                               ": the decoder adds or drops samples at the seam");
        // The message gives the distance past the tolerance, not from the target: -16.4 LUFS is
        // 1.6 from -18, so 0.6 dB outside.
        if (std::fabs(r.loudness - kMusicTarget) > kMusicTolerance)
            r.faults.push_back("loudness " + figure("%.1f", r.loudness) + " LUFS, " +
                               figure("%.1f", std::fabs(r.loudness - kMusicTarget) - kMusicTolerance) +
                               " dB outside " + figure("%.0f", kMusicTarget) + " ± " +
                               figure("%.0f", kMusicTolerance));
        r.seam = LoopSeam::measure(got, kRate);
        if (r.seam.clicks())
            r.faults.push_back("clicks at the loop seam: a step of " + figure("%.4f", r.seam.step) +
                               " where the music nearby steps at most " + figure("%.4f", r.seam.largestStep));
        if (r.seam.jumps())
            r.faults.push_back("jumps in level at the loop seam by " + figure("%.1f", r.seam.levelJump) +
                               " dB, more than anywhere inside it (" + figure("%.1f", r.seam.largestJump) +
                               " dB)");
        if (r.seam.gaps())
            r.faults.push_back("drops out at the loop seam: its edge is at " +
                               figure("%.1f", r.seam.edgeLevel) + " dBFS");
    } else {
        if (std::fabs(r.seconds - want) > kEffectLengthSlack)
            r.faults.push_back("decodes to " + figure("%.3f", r.seconds) + " s, the source is " +
                               figure("%.3f", want) + " s");
        // The range is -15 to -9, so an effect at -16.2 is reported as 1.2 dB outside.
        const double lo = kEffectTarget - kEffectSpread, hi = kEffectTarget + kEffectSpread;
        if (r.loudness < lo || r.loudness > hi)
            r.faults.push_back("loudness " + figure("%.1f", r.loudness) + " LUFS, " +
                               figure("%.1f", r.loudness < lo ? lo - r.loudness : r.loudness - hi) +
                               " dB outside " + figure("%.0f", lo) + " to " + figure("%.0f", hi));
    }
    if (r.peakDb > kPeakCeiling)
        r.faults.push_back("peaks at " + figure("%.2f", r.peakDb) + " dBFS, " +
                           figure("%.2f", r.peakDb - kPeakCeiling) + " dB over the " +
                           figure("%.0f", kPeakCeiling) + " dBFS ceiling");
    return r;
}

} // namespace soundgen

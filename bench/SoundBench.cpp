// The content pack's synthesiser: what one area track costs the pack build.
#include "Loudness.h"
#include "Tune.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::string kAreaTrack = std::string(ZQ_SOURCE_DIR) + "/assets/sounds/bgm1.mp3.tune";

// Reading the score and rendering its 76.8 s loop, as `zq_soundgen` does before encoding.
void BM_SynthesiseAreaTrack(benchmark::State& state) {
    for (auto _ : state) {
        soundgen::Sound sound;
        std::string error;
        if (!soundgen::loadTune(kAreaTrack, sound, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(sound.samples.data());
    }
}
BENCHMARK(BM_SynthesiseAreaTrack)->Unit(benchmark::kMillisecond);

// The loudness the synthesiser sets and the check measures, over the same loop.
void BM_IntegratedLoudnessOfAreaTrack(benchmark::State& state) {
    soundgen::Sound sound;
    std::string error;
    if (!soundgen::loadTune(kAreaTrack, sound, error)) state.SkipWithError(error.c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(soundgen::Loudness::integratedOfLoop(sound.samples, sound.rate));
}
BENCHMARK(BM_IntegratedLoudnessOfAreaTrack)->Unit(benchmark::kMillisecond);

} // namespace

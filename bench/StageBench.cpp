// The stage loop on the pack's longest stage: frames per second without drawing, and one frame
// drawn by the software renderer.
#include "GameApplication.h"
#include "GameSceneLayer.h"
#include "GameView.h"
#include "HostSetup.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/SdlRenderer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr const char* kLongestStage = "1-3";
constexpr int kFrameWidth = 1136;
constexpr int kFrameHeight = 640;

// Starts the game once and puts it in the stage; null when the content pack is not built.
GameSceneLayer* stage() {
    static GameSceneLayer* layer = [] {
        std::string error;
        if (!hostsetup::prepare(std::string(ZQ_BUILD_DIR) + "/assets", hostsetup::makeTempDir(), "", "",
                                error))
            return static_cast<GameSceneLayer*>(nullptr);
        engine::AudioEngine::getInstance().setHeadless(true);
        // Other benchmarks in this process already made a view, so start the game directly.
        engine::Director::getInstance().reset();
        engine::Director::getInstance().createView(kFrameWidth, kFrameHeight);
        static GameApplication application;
        application.run();
        gameview::startStage(kLongestStage);
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        return scene && !scene->getChildren().empty()
                   ? dynamic_cast<GameSceneLayer*>(scene->getChildren().front().get())
                   : nullptr;
    }();
    return layer;
}

void BM_StageLoop(benchmark::State& state) {
    GameSceneLayer* layer = stage();
    if (!layer) {
        state.SkipWithError("content pack not built");
        return;
    }
    for (auto _ : state)
        layer->gameloop();
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StageLoop);

void BM_StageFrameDrawnInSoftware(benchmark::State& state) {
    if (!stage()) {
        state.SkipWithError("content pack not built");
        return;
    }
    // One renderer for every run, as the game has: its first frame decodes the pictures onto it, a
    // cost of the stage's start that the frame times leave out.
    static auto renderer = [] {
        auto r = engine::SdlRenderer::createHeadless(kFrameWidth, kFrameHeight);
        engine::Director::getInstance().drawScene(*r);
        return r;
    }();
    for (auto _ : state)
        engine::Director::getInstance().drawScene(*renderer);
}
BENCHMARK(BM_StageFrameDrawnInSoftware)->Unit(benchmark::kMillisecond);

} // namespace

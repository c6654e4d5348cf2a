// The stage loop: on stage 1-3 as the hero stands at its start, and on the pack's heaviest stage
// (the most stage objects) with every object kept awake; the retry's rebuild of a stage scene; and
// one frame of stage 1-3 drawn by the software renderer.
#include "Attempts/AttemptRecorder.h"
#include "GameApplication.h"
#include "GameSceneLayer.h"
#include "GameView.h"
#include "HostSetup.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/SdlRenderer.h"

#include <benchmark/benchmark.h>

#include "EnemyData/Enemy.h"
#include "Zandel.h"

#include "engine/TMXMapInfo.h"

#include <filesystem>
#include <string>

namespace {

// The stage the loop and drawing figures have been measured on from the start.
constexpr const char* kMeasuredStage = "1-3";
// Frames between two wake-ups of every object in the heavy benchmark (the wake-up is not timed).
constexpr int kFramesPerWake = 100;

std::string packDir() { return std::string(ZQ_BUILD_DIR) + "/assets"; }

// The stage of the pack whose map holds the most stage objects.
std::string heaviestStage() {
    std::string best = kMeasuredStage;
    std::size_t most = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(packDir() + "/map-2x", ec)) {
        if (entry.path().extension() != ".tmx" || entry.path().stem() == "stagesel") continue;
        auto map = engine::TMXMapInfo::parseFile(entry.path().string());
        if (!map) continue;
        for (const auto& group : map->objectGroups) {
            if (group->getGroupName() != "enemy") continue;
            const std::size_t n = group->getObjects()->count();
            if (n > most) most = n, best = entry.path().stem().string();
        }
    }
    return best;
}

GameSceneLayer* runningStage() {
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    return scene && !scene->getChildren().empty()
               ? dynamic_cast<GameSceneLayer*>(scene->getChildren().front().get())
               : nullptr;
}

void wakeEveryObject(GameSceneLayer* layer) {
    for (const auto& entry : *layer->objects) {
        auto* object = static_cast<Enemy*>(entry.get());
        if (object->state == Enemy::kAlive && !object->isActive) object->active();
    }
}
constexpr int kFrameWidth = 1136;
constexpr int kFrameHeight = 640;

// Starts the game once and puts it in stage 1-3; null when the content pack is not built. Each
// benchmark starts the stage it measures itself.
GameSceneLayer* stage() {
    static GameSceneLayer* layer = [] {
        std::string error;
        if (!hostsetup::prepare(packDir(), hostsetup::makeTempDir(), "", "", error))
            return static_cast<GameSceneLayer*>(nullptr);
        engine::AudioEngine::getInstance().setHeadless(true);
        // Other benchmarks in this process already made a view, so start the game directly.
        engine::Director::getInstance().reset();
        engine::Director::getInstance().createView(kFrameWidth, kFrameHeight);
        static GameApplication application;
        application.run();
        gameview::startStage(kMeasuredStage);
        return runningStage();
    }();
    return layer;
}

// With the attempt recorded (as in play: recorded:1) and without (recorded:0), which is what
// recording costs a frame. The stage starts again before its route would reach the recorder's bound.
void BM_StageLoop(benchmark::State& state) {
    if (!stage()) {
        state.SkipWithError("content pack not built");
        return;
    }
    const bool recorded = state.range(0) != 0;
    GameSceneLayer* layer = nullptr;
    auto start = [&] {
        gameview::startStage(kMeasuredStage);
        layer = runningStage();
        if (!recorded) layer->attempts.reset();
    };
    start();
    int frames = 0;
    for (auto _ : state) {
        if (++frames == AttemptRecorder::kMaxRouteFrames) {
            state.PauseTiming();
            start();
            frames = 0;
            state.ResumeTiming();
        }
        layer->gameloop();
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StageLoop)->ArgName("recorded")->Arg(0)->Arg(1);

// The heaviest stage with all its objects awake: the hero stands at the start (so nothing ends the
// stage) and the objects are woken again every kFramesPerWake frames, out of the timing.
void BM_StageLoopHeaviestAllAwake(benchmark::State& state) {
    if (!stage()) {
        state.SkipWithError("content pack not built");
        return;
    }
    const std::string name = heaviestStage();
    gameview::startStage(name);
    GameSceneLayer* layer = runningStage();
    if (!layer) {
        state.SkipWithError("the heaviest stage does not load");
        return;
    }
    state.SetLabel(name + ", " + std::to_string(layer->objects->count()) + " objects");
    int frames = 0;
    for (auto _ : state) {
        if (frames++ % kFramesPerWake == 0) {
            state.PauseTiming();
            if (layer->hero->state != Zandel::kPlaying) {
                gameview::startStage(name);
                layer = runningStage();
            }
            wakeEveryObject(layer);
            state.ResumeTiming();
        }
        layer->gameloop();
    }
}
BENCHMARK(BM_StageLoopHeaviestAllAwake);

// What a retry costs before the stage plays: a new stage scene with its map, backgrounds, hero,
// objects, overlay and pad, on the heaviest stage.
void BM_StageRebuildForRetry(benchmark::State& state) {
    if (!stage()) {
        state.SkipWithError("content pack not built");
        return;
    }
    const std::string name = heaviestStage();
    state.SetLabel(name);
    for (auto _ : state)
        gameview::startStage(name);
}
BENCHMARK(BM_StageRebuildForRetry)->Unit(benchmark::kMillisecond);

void BM_StageFrameDrawnInSoftware(benchmark::State& state) {
    if (!stage()) {
        state.SkipWithError("content pack not built");
        return;
    }
    gameview::startStage(kMeasuredStage);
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

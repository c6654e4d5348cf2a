// Start-up: from the application's launch to the splash screen's first frame drawn by the software
// renderer, with every picture read from the content pack again each time (as in a new process).
#include "GameApplication.h"
#include "HostSetup.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/SdlRenderer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kFrameWidth = 1136;
constexpr int kFrameHeight = 640;

// Nothing of an earlier start is left: no frames, no pictures, no scene.
void forgetEverything() {
    engine::Director::getInstance().reset();
    engine::SpriteFrameCache::getInstance().removeAll();
    engine::TextureCache::getInstance().removeAllTextures();
}

void BM_StartToFirstSplashFrame(benchmark::State& state) {
    std::string error;
    if (!hostsetup::prepare(std::string(ZQ_BUILD_DIR) + "/assets", hostsetup::makeTempDir(), "", "", error)) {
        state.SkipWithError("content pack not built");
        return;
    }
    engine::AudioEngine::getInstance().setHeadless(true);
    for (auto _ : state) {
        state.PauseTiming();
        forgetEverything();
        engine::Director::getInstance().createView(kFrameWidth, kFrameHeight);
        state.ResumeTiming();

        GameApplication application;
        application.run();
        auto renderer = engine::SdlRenderer::createHeadless(kFrameWidth, kFrameHeight);
        engine::Director::getInstance().drawScene(*renderer);

        state.PauseTiming();
        renderer.reset();
        forgetEverything();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstSplashFrame)->Unit(benchmark::kMillisecond);

} // namespace

// Touch dispatch with very many fingers at once: one frame brings every touch-down, the next one
// every move and the one after every touch-up. The cost per touch must not grow with the count.
#include "engine/Director.h"
#include "engine/Touch.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// The control pad's shape: a few buttons, each claiming the touches on its own strip.
struct StripButton : TouchDelegate {
    float left = 0, right = 0;
    long claimed = 0;
    bool onTouchBegan(Touch* touch) override {
        const float x = touch->getLocation().x;
        if (x < left || x >= right) return false;
        ++claimed;
        return true;
    }
};

void BM_DistinctTouchIdsInOneFrame(benchmark::State& state) {
    Director& director = Director::getInstance();
    director.reset();
    director.setRenderer(nullptr);
    director.runWithScene(Scene::create());
    director.step();
    StripButton buttons[4];
    for (int i = 0; i < 4; ++i) {
        buttons[i].left = 142.0f * static_cast<float>(i);
        buttons[i].right = buttons[i].left + 142.0f;
        director.getTouchDispatcher().addTargetedDelegate(&buttons[i], -100 + i, true);
    }
    const int touches = static_cast<int>(state.range(0));
    auto at = [](int id, float dy) {
        return Vec2{static_cast<float>(id % 568), static_cast<float>(id % 320) + dy};
    };
    for (auto _ : state) {
        for (int id = 0; id < touches; ++id)
            director.queueTouchDown(id * 3 + 1, at(id, 0));
        director.step();
        for (int id = 0; id < touches; ++id)
            director.queueTouchMove(id * 3 + 1, at(id, 1));
        director.step();
        for (int id = 0; id < touches; ++id)
            director.queueTouchUp(id * 3 + 1, at(id, 1));
        director.step();
    }
    state.SetComplexityN(touches);
    state.SetItemsProcessed(state.iterations() * touches);
    benchmark::DoNotOptimize(buttons[0].claimed);
    director.getTouchDispatcher().removeAllDelegates();
    director.reset();
}
BENCHMARK(BM_DistinctTouchIdsInOneFrame)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

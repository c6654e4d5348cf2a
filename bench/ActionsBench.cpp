/*
 * Times one director step over a scene full of nodes that each run an endless action and a
 * scheduled callback.
 */
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scene.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

// A busy stage: every node runs an endless move-and-turn and has its own per-frame step.
class BenchNode : public Node {
public:
    ENGINE_CREATE_FUNC(BenchNode)
    int ticks = 0;
    // Does almost no work, so its cost is mostly the scheduler's dispatch.
    void tick(float) { ++ticks; }
};

void BM_DirectorStepWithRunningActions(benchmark::State& state) {
    Director& director = Director::getInstance();
    director.reset();
    director.setRenderer(nullptr);
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    const int nodes = static_cast<int>(state.range(0));
    for (int i = 0; i < nodes; ++i) {
        BenchNode* node = BenchNode::create();
        // The remainders wrap the positions: node 600 goes to (32, 280).
        node->setPosition(static_cast<float>(i % 568), static_cast<float>(i % 320));
        scene->addChild(node);
        // The two moves cancel out, so nodes do not drift however many frames run.
        node->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.5f, {10, 0}), RotateBy::create(0.5f, 90), MoveBy::create(0.5f, {-10, 0}))));
        node->schedule(ENGINE_SCHEDULE(BenchNode::tick));
    }
    director.step(); // the first frame drains the factories' pool
    for (auto _ : state)
        director.step();
    state.counters["nodes"] = nodes;
    // The director is shared, so the scene must not reach a later benchmark.
    director.reset();
}
BENCHMARK(BM_DirectorStepWithRunningActions)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

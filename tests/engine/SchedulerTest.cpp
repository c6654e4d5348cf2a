/*
 * Checks when scheduled callbacks run, counted in whole frames of the director's 60 per second.
 * Nodes in a running scene schedule callbacks, the tests step the director by hand, and the
 * callbacks note the frame number in which they were called. Since no real time is involved, exact
 * frame numbers can be expected. The director is a singleton whose reset also starts the frame
 * count again, so tests depend on a reset before their first step.
 */
#include "engine/Director.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class Probe : public Node {
public:
    ENGINE_CREATE_FUNC(Probe)
    std::vector<uint64_t> fired;
    std::vector<float> dts;
    int updates = 0;
    // Records the director's frame number, not a count of its own, so gaps caused by pauses or
    // delays show up in the list.
    void tick(float dt) {
        fired.push_back(Director::getInstance().getFrameCount());
        dts.push_back(dt);
    }
    void update(float) override { ++updates; }
};

struct SchedulerTest : ::testing::Test {
    Director& d = Director::getInstance();
    Scene* scene = nullptr;
    void SetUp() override {
        d.reset();
        scene = Scene::create();
        d.runWithScene(scene);
    }
    void TearDown() override { d.reset(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            d.step();
    }
};

// A delay becomes a whole number of frames, at least one, added to the current frame. From frame
// 1, 0.5 seconds is 30 frames and fires in frame 31, while 0 and 0.01 both fire in frame 2.
TEST_F(SchedulerTest, DelaysCountWholeFramesFromTheFrameAfterScheduling) {
    struct Case {
        float delay;
        uint64_t expectedFrame; // scheduled during frame 1
    };
    for (Case c : {Case{0.5f, 31}, Case{0.0f, 2}, Case{1.0f, 61}, Case{0.01f, 2}}) {
        SCOPED_TRACE(c.delay);
        d.reset();
        Scene* s = Scene::create();
        d.runWithScene(s);
        Probe* p = Probe::create();
        s->addChild(p);
        d.step(); // what is scheduled after the step of frame 1 counts from frame 1
        p->scheduleOnce(ENGINE_SCHEDULE(Probe::tick), c.delay);
        steps(100);
        ASSERT_EQ(p->fired.size(), 1u);
        EXPECT_EQ(p->fired[0], c.expectedFrame);
    }
}

TEST_F(SchedulerTest, TimerScheduledInsideATimerWaitsItsFullDelay) {
    struct Chain : Node {
        std::vector<uint64_t> at;
        void first(float) {
            at.push_back(Director::getInstance().getFrameCount());
            scheduleOnce(ENGINE_SCHEDULE(Chain::second), 0.5f);
        }
        void second(float) { at.push_back(Director::getInstance().getFrameCount()); }
    };
    auto* c = new Chain();
    c->autorelease();
    scene->addChild(c);
    // Scheduled before any step, so it counts from frame 0 and fires in frame 1. The second timer
    // then counts from frame 1: 1 + 30 = 31.
    c->scheduleOnce(ENGINE_SCHEDULE(Chain::first), 0.0f);
    steps(40);
    ASSERT_EQ(c->at.size(), 2u);
    EXPECT_EQ(c->at[0], 1u);
    EXPECT_EQ(c->at[1], 31u);
}

TEST_F(SchedulerTest, IntervalsRepeatsAndUnschedule) {
    Probe* p = Probe::create();
    scene->addChild(p);
    // The third argument counts repeats after the first call, so 2 means three calls. The first
    // call too waits a full interval, 0.1 seconds or 6 frames, even though the extra delay is
    // zero.
    p->schedule(ENGINE_SCHEDULE(Probe::tick), 0.1f, 2, 0.0f); // three calls, 6 frames apart
    steps(60);
    EXPECT_EQ(p->fired, (std::vector<uint64_t>{6, 12, 18}));
    EXPECT_FLOAT_EQ(p->dts[0], 0.1f);

    Probe* every = Probe::create();
    scene->addChild(every);
    every->schedule(ENGINE_SCHEDULE(Probe::tick));
    steps(3);
    every->unschedule(ENGINE_SCHEDULE(Probe::tick));
    steps(3);
    EXPECT_EQ(every->fired.size(), 3u);
    EXPECT_FALSE(every->isScheduled(ENGINE_SCHEDULE(Probe::tick)));
}

TEST_F(SchedulerTest, PausedAndStoppedNodesDoNotAdvance) {
    Probe* p = Probe::create();
    scene->addChild(p);
    p->scheduleOnce(ENGINE_SCHEDULE(Probe::tick), 0.5f);
    p->scheduleUpdate();
    steps(10);
    // Ten of the timer's 30 frames have passed. The pause covers frames 11 to 110 and the
    // remaining 20 frames end in frame 130: the director keeps counting while the node does not.
    p->pauseSchedulerAndActions();
    steps(100);
    EXPECT_TRUE(p->fired.empty());
    EXPECT_EQ(p->updates, 10);
    p->resumeSchedulerAndActions();
    steps(20);
    ASSERT_EQ(p->fired.size(), 1u);
    EXPECT_EQ(p->fired[0], 130u);

    // A stopped frame loop runs nothing at all, and the frame count stays.
    d.stopAnimation();
    steps(5);
    EXPECT_EQ(d.getFrameCount(), 130u);
    d.startAnimation();
}

TEST_F(SchedulerTest, NodeOutsideTheSceneWaitsUntilEntered) {
    // Held by a RefPtr, because an autoreleased node without a parent would be freed at the end of
    // the first step.
    RefPtr<Probe> p = Probe::create();
    p->schedule(ENGINE_SCHEDULE(Probe::tick));
    steps(5);
    EXPECT_TRUE(p->fired.empty());
    scene->addChild(p);
    steps(2);
    EXPECT_EQ(p->fired.size(), 2u);
    p->removeFromParent(); // cleanup unschedules
    EXPECT_FALSE(p->isScheduled(ENGINE_SCHEDULE(Probe::tick)));
}

TEST_F(SchedulerTest, AutoreleasedObjectsLiveUntilTheEndOfTheFrame) {
    struct Counted : Ref {
        bool* gone;
        explicit Counted(bool* g) : gone(g) {}
        ~Counted() override { *gone = true; }
    };
    bool freed = false, kept = false;
    (new Counted(&freed))->autorelease();
    // The RefPtr adds a reference of its own, so the release at the end of the frame does not
    // bring the count to zero. The cast is needed because autorelease returns the base type.
    RefPtr<Counted> held = static_cast<Counted*>((new Counted(&kept))->autorelease());
    EXPECT_FALSE(freed);
    d.step();
    EXPECT_TRUE(freed);
    EXPECT_FALSE(kept);
    held.reset();
    EXPECT_TRUE(kept);
}

} // namespace

#include "engine/Director.h"
#include "engine/Touch.h"
#include "engine/Transition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> seen;

struct Receiver : TouchDelegate {
    std::string name;
    bool claim;
    std::function<void()> onBegan;
    Receiver(std::string n, bool c) : name(std::move(n)), claim(c) {}
    bool onTouchBegan(Touch*) override {
        seen.push_back(name + ".down");
        if (onBegan) onBegan();
        return claim;
    }
    void onTouchMoved(Touch*) override { seen.push_back(name + ".move"); }
    void onTouchEnded(Touch*) override { seen.push_back(name + ".up"); }
    void onTouchCancelled(Touch*) override { seen.push_back(name + ".cancel"); }
};

struct TouchDispatchTest : ::testing::Test {
    TouchDispatcher t;
    void SetUp() override { seen.clear(); }
};

TEST_F(TouchDispatchTest, LowerPriorityFirstAndASwallowedClaimStopsTheRest) {
    Receiver pad("pad", true), button("button", true), late("late", true), equal("equal", false);
    t.addTargetedDelegate(&late, 0, true);
    t.addTargetedDelegate(&button, -100, true);
    t.addTargetedDelegate(&pad, -110, false);
    t.addTargetedDelegate(&equal, -110, false); // same priority: after pad
    t.touchDown(1, {10, 10});
    t.touchMove(1, {12, 10});
    t.touchUp(1, {12, 10});
    EXPECT_EQ(seen, (std::vector<std::string>{"pad.down", "equal.down", "button.down", "pad.move",
                                              "button.move", "pad.up", "button.up"}));
}

TEST_F(TouchDispatchTest, UnclaimedTouchGetsNoMovesAndCancelReachesClaimers) {
    Receiver a("a", false), b("b", true);
    t.addTargetedDelegate(&a, 0, false);
    t.addTargetedDelegate(&b, 1, false);
    t.touchDown(7, {0, 0});
    t.touchMove(7, {1, 1});
    t.touchCancel(7, {1, 1});
    t.touchMove(7, {2, 2}); // the touch is over
    EXPECT_EQ(seen, (std::vector<std::string>{"a.down", "b.down", "b.move", "b.cancel"}));
}

TEST_F(TouchDispatchTest, ChangesDuringADispatchTakeEffectAfterIt) {
    Receiver first("first", false), added("added", true), removed("removed", true);
    first.onBegan = [&] {
        t.addTargetedDelegate(&added, -1000, true);
        t.removeDelegate(&removed);
    };
    t.addTargetedDelegate(&first, 0, false);
    t.addTargetedDelegate(&removed, 1, true);
    t.touchDown(1, {0, 0});
    EXPECT_EQ(seen, (std::vector<std::string>{"first.down", "removed.down"}));
    seen.clear();
    t.touchUp(1, {0, 0});
    t.touchDown(2, {0, 0});
    // Unregistered after the first touch-down: the end of its claimed touch no longer reaches it.
    EXPECT_EQ(seen, (std::vector<std::string>{"added.down"}));
}

TEST_F(TouchDispatchTest, AReceiverDestroyedDuringADispatchIsNeverCalledAgain) {
    Director::getInstance().reset();
    TouchDispatcher& global = Director::getInstance().getTouchDispatcher();
    auto* doomed = new Receiver("doomed", true);
    Receiver killer("killer", false);
    killer.onBegan = [&] { delete doomed; };
    global.addTargetedDelegate(&killer, 0, false);
    global.addTargetedDelegate(doomed, 1, true);
    global.touchDown(1, {0, 0});
    global.touchUp(1, {0, 0});
    EXPECT_EQ(seen, (std::vector<std::string>{"killer.down"}));
    global.removeAllDelegates();
}

TEST_F(TouchDispatchTest, DirectorQueuesInputForTheNextFrameAndDropsTouchesDuringTransitions) {
    Director& d = Director::getInstance();
    d.reset();
    Receiver r("r", true);
    d.getTouchDispatcher().addTargetedDelegate(&r, 0, true);
    d.queueTouchDown(1, {5, 5});
    EXPECT_TRUE(seen.empty());
    d.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"r.down"}));
    d.queueTouchUp(1, {5, 5});

    d.runWithScene(Scene::create());
    d.replaceScene(TransitionCrossFade::create(0.1f, Scene::create())); // 6 frames
    d.step();
    d.queueTouchDown(2, {5, 5});
    d.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"r.down", "r.up"}));
    for (int i = 0; i < 6; ++i)
        d.step();
    d.queueTouchDown(3, {5, 5});
    d.step();
    EXPECT_EQ(seen.back(), "r.down");
    EXPECT_EQ(seen.size(), 3u);
    d.reset();
}

} // namespace

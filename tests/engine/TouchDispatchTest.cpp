/*
 * Feeds touches to the dispatcher and compares the calls that come out, in order, with the
 * expected ones. A touch-down is offered to receivers by ascending priority; one that returns true
 * from onTouchBegan gets the rest of that touch, and if it was registered as swallowing, later
 * receivers do not hear of it. Receiver writes to the shared list `seen`, emptied before each
 * test, while IdRecorder keeps its own list with ids and places. The last test goes through the
 * Director's queue, where input waits for the next step().
 */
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
    // Runs inside the touch-down, after it is recorded, so a test can change the registrations in
    // the middle of a dispatch. It must not destroy its own receiver, because claim is read after
    // it returns.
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

// Registers out of priority order, so the expected order can come only from the priorities. pad
// claims without swallowing, so button is still offered the touch; button swallows it, so late
// hears nothing. equal declines and gets the touch-down alone.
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
    // The priority of -1000 would put added ahead of the others if it took effect at once. Instead
    // removed still gets this touch-down, and added does not.
    first.onBegan = [&] {
        t.addTargetedDelegate(&added, -1000, true);
        t.removeDelegate(&removed);
    };
    t.addTargetedDelegate(&first, 0, false);
    t.addTargetedDelegate(&removed, 1, true);
    t.touchDown(1, {0, 0});
    EXPECT_EQ(seen, (std::vector<std::string>{"first.down", "removed.down"}));
    seen.clear();
    // Reaches nobody: first declined touch 1, removed is no longer registered, and added was never
    // offered it.
    t.touchUp(1, {0, 0});
    // added now comes first and swallows the touch, so first is not called and its onBegan does
    // not change the registrations a second time.
    t.touchDown(2, {0, 0});
    // Unregistered after the first touch-down: the end of its claimed touch no longer reaches it.
    EXPECT_EQ(seen, (std::vector<std::string>{"added.down"}));
}

// A claim belongs to the registration, not to the object: touch 1 ends unheard although the same
// receiver is registered again, and touch 2 is delivered in full.
TEST_F(TouchDispatchTest, AReceiverRemovedAndAddedAgainLosesTheTouchesItClaimedBefore) {
    Receiver r("r", true);
    t.addTargetedDelegate(&r, 0, true);
    t.touchDown(1, {0, 0});
    t.removeDelegate(&r);
    t.addTargetedDelegate(&r, 0, true);
    t.touchMove(1, {1, 1});
    t.touchUp(1, {1, 1});
    t.touchDown(2, {0, 0});
    t.touchUp(2, {0, 0});
    EXPECT_EQ(seen, (std::vector<std::string>{"r.down", "r.down", "r.up"}));
}

TEST_F(TouchDispatchTest, AReceiverDestroyedDuringADispatchIsNeverCalledAgain) {
    Director::getInstance().reset();
    TouchDispatcher& global = Director::getInstance().getTouchDispatcher();
    auto* doomed = new Receiver("doomed", true);
    Receiver killer("killer", false);
    // killer has the lower priority number, so it runs while doomed is still waiting for the same
    // touch-down. Unlike a receiver that is merely removed, which still gets that call, a
    // destroyed one must be skipped.
    killer.onBegan = [&] { delete doomed; };
    global.addTargetedDelegate(&killer, 0, false);
    global.addTargetedDelegate(doomed, 1, true);
    global.touchDown(1, {0, 0});
    global.touchUp(1, {0, 0});
    EXPECT_EQ(seen, (std::vector<std::string>{"killer.down"}));
    // This dispatcher outlives the test and killer is a local variable, so no registration may
    // stay behind.
    global.removeAllDelegates();
}

// Records every call with the touch id and location; claims the ids that `claims` accepts.
struct IdRecorder : TouchDelegate {
    struct Call {
        char kind; // b(egan) m(oved) e(nded) c(ancelled)
        int id;
        Vec2 at;
        // Compares kind, id and place, which lets whole call lists be compared with one ==.
        bool operator==(const Call&) const = default;
    };
    std::function<bool(int)> claims;
    std::vector<Call> calls;
    explicit IdRecorder(std::function<bool(int)> c) : claims(std::move(c)) {}
    bool onTouchBegan(Touch* t) override {
        calls.push_back({'b', t->getID(), t->getLocation()});
        return claims(t->getID());
    }
    void onTouchMoved(Touch* t) override { calls.push_back({'m', t->getID(), t->getLocation()}); }
    void onTouchEnded(Touch* t) override { calls.push_back({'e', t->getID(), t->getLocation()}); }
    void onTouchCancelled(Touch* t) override { calls.push_back({'c', t->getID(), t->getLocation()}); }
};

TEST_F(TouchDispatchTest, ManyTouchesAtOnceEachReachOnlyTheirClaimers) {
    // A swallowing receiver takes the even ids; the odd ones go on to the next receiver.
    const int n = 100000;
    // The ids passed in are multiples of 7, which keeps their parity: 3 becomes 21, still odd, and
    // 4 becomes 28, still even. The expected lists below can therefore test the loop counter
    // instead of the id.
    IdRecorder evens([](int id) { return id % 2 == 0; }), rest([](int) { return true; });
    t.addTargetedDelegate(&rest, 1, false);
    t.addTargetedDelegate(&evens, 0, true);
    auto down = [](int id) { return Vec2{static_cast<float>(id % 568), static_cast<float>(id % 320)}; };
    auto moved = [](int id) { return Vec2{static_cast<float>(id % 100), 1.5f}; };
    for (int id = 0; id < n; ++id)
        t.touchDown(id * 7, down(id)); // sparse ids
    // Newest first, so a move has to find its touch by id and not by the order of the touch-downs.
    for (int id = n - 1; id >= 0; --id)
        t.touchMove(id * 7, moved(id));
    for (int id = 0; id < n / 2; ++id)
        t.touchUp(id * 7, moved(id));
    // Id 21 is odd, so evens sees the touch-down and declines it, and rest claims it.
    t.touchDown(3 * 7, {9, 9}); // an id that ended is free again
    t.cancelAll();              // the rest, oldest first

    std::vector<IdRecorder::Call> wantEvens, wantRest;
    for (int id = 0; id < n; ++id) {
        wantEvens.push_back({'b', id * 7, down(id)});
        if (id % 2) wantRest.push_back({'b', id * 7, down(id)});
    }
    for (int id = n - 1; id >= 0; --id)
        (id % 2 ? wantRest : wantEvens).push_back({'m', id * 7, moved(id)});
    for (int id = 0; id < n / 2; ++id)
        (id % 2 ? wantRest : wantEvens).push_back({'e', id * 7, moved(id)});
    wantEvens.push_back({'b', 3 * 7, {9, 9}});
    wantRest.push_back({'b', 3 * 7, {9, 9}});
    // A cancelled touch reports the place of its last move, not of its touch-down.
    for (int id = n / 2; id < n; ++id)
        (id % 2 ? wantRest : wantEvens).push_back({'c', id * 7, moved(id)});
    // Comes last, since the age of a reused id counts from its second touch-down.
    wantRest.push_back({'c', 3 * 7, {9, 9}});
    EXPECT_TRUE(evens.calls == wantEvens);
    EXPECT_TRUE(rest.calls == wantRest);
    t.touchMove(3 * 7, {1, 1}); // nothing is left to move
    EXPECT_EQ(rest.calls.size(), wantRest.size());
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
    // Queued before the scene change, and expected to arrive although a transition is started
    // before the next step.
    d.queueTouchUp(1, {5, 5});

    d.runWithScene(Scene::create());
    d.replaceScene(TransitionCrossFade::create(0.1f, Scene::create())); // 6 frames
    d.step();
    // Queued while the transition runs, so it must be thrown away and not kept for later.
    d.queueTouchDown(2, {5, 5});
    d.step();
    EXPECT_EQ(seen, (std::vector<std::string>{"r.down", "r.up"}));
    for (int i = 0; i < 6; ++i)
        d.step();
    d.queueTouchDown(3, {5, 5});
    d.step();
    EXPECT_EQ(seen.back(), "r.down");
    // Two calls for touch 1 and one for touch 3; a late delivery of touch 2 would make it more.
    EXPECT_EQ(seen.size(), 3u);
    d.reset();
}

} // namespace

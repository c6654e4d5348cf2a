/*
 * Runs engine actions on nodes of a small scene, stepping the director one frame at a time, and
 * compares the nodes with the values expected at exact frames. Durations in seconds become whole
 * frames at 60 a second, so most expected numbers are frame counts. The director is shared by the
 * whole process, so the fixture resets it before and after each test and starts a new scene with
 * one node. A second fixture builds on the first and adds a sprite with four pictures for the
 * animation tests.
 */
#include "engine/Actions.h"
#include "EngineTestSupport.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;

namespace {

// The members are made anew for each test, but `d` refers to the one shared director. `logs`
// gathers log lines, which some tests count to see that a misuse was reported.
struct ActionsTest : ::testing::Test {
    Director& d = Director::getInstance();
    Scene* scene = nullptr;
    Node* node = nullptr;
    LogCapture logs;

    // The reset comes first so that the frame count starts from zero; several tests compare it
    // with absolute frame numbers.
    void SetUp() override {
        d.reset();
        scene = Scene::create();
        d.runWithScene(scene);
        node = addNode();
    }
    void TearDown() override { d.reset(); }
    Node* addNode() {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            d.step();
    }
    // Runs `action` on `target` and steps until it finishes; returns the frames it took (-1: never).
    int framesUntilDone(Node* target, Action* action, int limit = 1000) {
        target->runAction(action);
        for (int frame = 1; frame <= limit; ++frame) {
            d.step();
            // Counts every action on the target, not just this one, so the target must have no
            // other action running or the result is too high.
            if (target->getNumberOfRunningActions() == 0) return frame;
        }
        return -1;
    }
};

TEST_F(ActionsTest, MoveByLandsExactlyAfterRoundedFrames) {
    struct Case {
        float seconds;
        Vec2 delta;
        int frames;
    };
    // Frames are seconds times 60, rounded: 0.5 gives 30, a third gives 20, and 0.008 gives 0.48
    // and so 0.
    for (Case c : {Case{0.5f, {10.1f, -7.3f}, 30}, Case{1.0f / 3, {1, 1}, 20}, Case{0.008f, {3, 0}, 0},
                   Case{0.0f, {5, 5}, 0}, Case{2.0f, {-123.4f, 0.7f}, 120}}) {
        SCOPED_TRACE(c.seconds);
        node->setPosition(40.3f, 21.9f);
        int took = framesUntilDone(node, MoveBy::create(c.seconds, c.delta));
        EXPECT_EQ(took, std::max(c.frames, 1)); // a 0-frame action completes on its first step
        // Compared exactly, so an action that added up small steps and gathered rounding error
        // over 120 frames would fail.
        EXPECT_EQ(node->getPosition(), Vec2(40.3f, 21.9f) + c.delta);
    }
}

TEST_F(ActionsTest, FirstStepIsInTheFrameAfterTheStart) {
    Node* other = addNode();
    node->runAction(MoveBy::create(1.0f, {60, 0}));
    d.step();
    // 60 points over 60 frames is one point a frame, so the position tells how many steps the move
    // has had.
    EXPECT_FLOAT_EQ(node->getPositionX(), 1.0f);

    // Started from an action during frame 2: no step in frame 2 itself.
    uint64_t startedIn = 0;
    // The delay lasts one frame, so the callback runs in the very next step, frame 2, while
    // actions are being updated.
    node->runAction(Sequence::create(DelayTime::create(1.0f / 60), CallFunc::create([&] {
                                         startedIn = d.getFrameCount();
                                         other->runAction(MoveBy::create(1.0f, {60, 0}));
                                     })));
    d.step();
    ASSERT_EQ(startedIn, 2u);
    EXPECT_EQ(other->getPositionX(), 0.0f);
    d.step();
    EXPECT_FLOAT_EQ(other->getPositionX(), 1.0f);

    // Started from a touch, which frame 4 dispatches before its actions step.
    struct Starter : TouchDelegate {
        Node* target = nullptr;
        bool onTouchBegan(Touch*) override {
            target->runAction(MoveBy::create(1.0f, {0, 60}));
            return true;
        }
    } starter;
    starter.target = other;
    d.getTouchDispatcher().addTargetedDelegate(&starter, 0, true);
    d.queueTouchDown(1, {10, 10});
    d.step();
    // The touch was queued before frame 4 and started the move within it, yet the move has not
    // stepped. Its first point comes in frame 5.
    EXPECT_EQ(other->getPositionY(), 0.0f);
    d.step();
    EXPECT_FLOAT_EQ(other->getPositionY(), 1.0f);
}

TEST_F(ActionsTest, SequenceRunsInstantActionsAtTheirPointAndLastsTheSumOfFrames) {
    std::vector<std::pair<std::string, uint64_t>> calls;
    // `name` is captured by value because the callback runs long after this call has returned.
    auto mark = [&](std::string name) {
        return CallFunc::create([&calls, name, this] { calls.emplace_back(name, d.getFrameCount()); });
    };
    node->setPosition(1.5f, 2.5f);
    // The closing null only ends the list; a null with an action after it is refused, as a later
    // test checks.
    auto* seq = Sequence::create(mark("start"), MoveBy::create(0.5f, {10.3f, 0}), mark("middle"),
                                 MoveBy::create(0.5f, {0, -4.7f}), mark("end"), nullptr);
    ASSERT_NE(seq, nullptr);
    // Two moves of 30 frames each; the three callbacks add nothing.
    EXPECT_EQ(seq->getFrames(), 60);
    EXPECT_EQ(framesUntilDone(node, seq), 60);
    using Call = std::pair<std::string, uint64_t>;
    // "middle" runs in frame 30, the same frame in which the first move lands, and not one frame
    // later.
    EXPECT_EQ(calls, (std::vector<Call>{{"start", 1}, {"middle", 30}, {"end", 60}}));
    EXPECT_EQ(node->getPosition(), Vec2(1.5f + 10.3f, 2.5f - 4.7f));
}

TEST_F(ActionsTest, SequenceOfInstantActionsOnlyRunsThemAllInOneStep) {
    int calls = 0;
    auto* seq = Sequence::create({Hide::create(), CallFunc::create([&] { ++calls; }), Show::create(),
                                  CallFuncN::create([&](Node* n) { calls += n == node ? 10 : 100; })});
    EXPECT_EQ(framesUntilDone(node, seq), 1);
    // 1 from the plain callback and 10 from the one that was given the right node; a wrong node
    // would make it 101.
    EXPECT_EQ(calls, 11);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionsTest, NullBeforeARealActionIsRefused) {
    EXPECT_EQ(Sequence::create(MoveBy::create(1, {1, 1}), nullptr, Show::create()), nullptr);
    EXPECT_EQ(Spawn::create(nullptr, Show::create()), nullptr);
    // Only the sequence and the spawn have been tried at this point, one log line each. The
    // refusals below are checked by their null result alone.
    EXPECT_EQ(logs.lines.size(), 2u);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseBackOut::create(nullptr), nullptr);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    // An empty function is refused at creation, since calling it later would throw.
    EXPECT_EQ(CallFunc::create(std::function<void()>()), nullptr);
}

TEST_F(ActionsTest, SpawnEndsWithItsLongestChild) {
    auto* spawn = Spawn::create(RotateBy::create(0.5f, 90), MoveBy::create(1.0f, {30, 0}), Hide::create());
    node->runAction(spawn);
    d.step();
    EXPECT_FALSE(node->isVisible());
    // Now 30 frames in: the half-second turn is complete at 90 degrees and the move is halfway, at
    // 15 of 30.
    steps(29);
    EXPECT_EQ(node->getRotation(), 90.0f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 15.0f);
    // Frame 59, one short of the longest child's 60, so the spawn must still be running.
    steps(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    d.step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));
}

TEST_F(ActionsTest, RepeatRunsBackToBackWithoutLosingFrames) {
    auto* inner = Sequence::create(MoveBy::create(0.25f, {8, 0}), CallFunc::create([] {}));
    // Three rounds of 15 frames. A frame lost at each restart would give more than 45.
    EXPECT_EQ(framesUntilDone(node, Repeat::create(inner, 3)), 45);
    EXPECT_EQ(node->getPosition(), Vec2(24, 0));

    int calls = 0;
    node->setPosition(0, 0);
    node->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.25f, {10, 0}), CallFunc::create([&] { ++calls; }))));
    // 40 rounds of 15 frames. Each round must start exactly where the last one ended for the
    // position to be exactly 400.
    steps(15 * 40);
    EXPECT_EQ(calls, 40);
    EXPECT_EQ(node->getPositionX(), 400.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, BlinkTogglesEvenlyAndEndsWithTheOriginalVisibility) {
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible);
        node->setVisible(visible);
        node->runAction(Blink::create(0.5f, 5));
        std::string seen;
        for (int i = 0; i < 30; ++i) {
            d.step();
            // Marks are relative to the starting visibility, so one expected string serves both
            // the visible and the hidden start.
            seen += node->isVisible() == visible ? '.' : 'x';
        }
        // 30 frames for 5 blinks is 6 frames each: 3 toggled, then 3 as at the start. The last
        // frame therefore already shows the original state.
        EXPECT_EQ(seen, "xxx...xxx...xxx...xxx...xxx...");
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
    // Stopped while toggled, it puts the visibility back.
    node->setVisible(true);
    node->runAction(Blink::create(1.0f, 3));
    d.step();
    ASSERT_FALSE(node->isVisible());
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionsTest, FadesAndTintGoFromTheCurrentValueToTheEnd) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make; // made per case: the pool drains every frame
        uint8_t startOpacity;
        uint8_t halfway, end;
    };
    // Halfway values are rounded: 255 to 0 passes 127.5 and gives 128, and 100 to 255 passes 177.5
    // and gives 178.
    for (const Case& c : {Case{"fade out", [] { return FadeOut::create(0.5f); }, 255, 128, 0},
                          Case{"fade in", [] { return FadeIn::create(1.0f); }, 0, 128, 255},
                          Case{"fade in from half", [] { return FadeIn::create(1.0f); }, 100, 178, 255},
                          Case{"fade out at once", [] { return FadeOut::create(0.0f); }, 255, 0, 0}}) {
        SCOPED_TRACE(c.name);
        node->setOpacity(c.startOpacity);
        FiniteTimeAction* fade = c.make();
        int frames = fade->getFrames();
        node->runAction(fade);
        // The fade of 0 frames still needs one step to take effect, so its halfway value is
        // already its end value, and the second call below steps 0 times.
        steps(std::max(frames / 2, 1));
        EXPECT_EQ(node->getOpacity(), c.halfway);
        steps(frames - frames / 2);
        EXPECT_EQ(node->getOpacity(), c.end);
    }
    node->runAction(TintTo::create(0.7f, 100, 100, 100));
    // 0.7 seconds is 42 frames, so this is the midpoint: from 255 to 100 it is 177.5, rounded to
    // 178.
    steps(21);
    EXPECT_EQ(node->getColor(), (Color3B{178, 178, 178}));
    steps(21);
    EXPECT_EQ(node->getColor(), (Color3B{100, 100, 100}));
}

TEST_F(ActionsTest, EaseBackOutOvershootsThenLands) {
    node->setScale(0.8f);
    node->runAction(EaseBackOut::create(ScaleTo::create(0.3f, 1.0f)));
    float highest = 0;
    for (int i = 0; i < 18; ++i) {
        d.step();
        highest = std::max(highest, node->getScale());
    }
    // The ease must carry the scale past its end value of 1 before it settles; a plain scaling
    // from 0.8 would never exceed 1.
    EXPECT_GT(highest, 1.01f);
    EXPECT_EQ(node->getScale(), 1.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, JumpByArcsAndComesBackToTheGroundLine) {
    node->setPosition(10, 50);
    node->runAction(JumpBy::create(1.0f, {60, -20}, 30, 2));
    float lowestAboveLine = 1e9f;
    for (int frame = 1; frame <= 60; ++frame) {
        d.step();
        // The ground line sinks evenly from 50 to 30. Two jumps share 60 frames, so the tops lie
        // at frames 15 and 45, and the node touches the line at frame 30, at 50 - 10 = 40.
        float line = 50 - 20 * frame / 60.0f;
        lowestAboveLine = std::min(lowestAboveLine, node->getPositionY() - line);
        if (frame == 15 || frame == 45) {
            EXPECT_NEAR(node->getPositionY() - line, 30, 1e-3) << frame;
        }
        if (frame == 30) {
            EXPECT_NEAR(node->getPositionY(), 40, 1e-4);
        }
    }
    // The small tolerance allows for float rounding where the arc meets the line.
    EXPECT_GT(lowestAboveLine, -1e-3f);
    EXPECT_EQ(node->getPosition(), Vec2(70, 30));
}

TEST_F(ActionsTest, OrbitCameraSquashesByTheCosineOfItsTurn) {
    node->runAction(OrbitCamera::create(1.0f, 1, 0, 0, 360, 0, 0));
    std::vector<float> atQuarters;
    for (int frame = 1; frame <= 60; ++frame) {
        d.step();
        if (frame % 15 == 0) atQuarters.push_back(node->getOrbitSquash());
    }
    // The cosines of 90, 180, 270 and 360 degrees, compared exactly. A cosine worked out from
    // radians in floats would leave a tiny value in place of the zeros.
    EXPECT_EQ(atQuarters, (std::vector<float>{0, -1, 0, 1}));

    // Tipping over towards the viewer: the squash runs along the vertical.
    node->runAction(OrbitCamera::create(0.7f, 1, 0, 0, 90, 90, 0));
    // Half of 42 frames is 45 degrees of turn, whose cosine is about 0.7071.
    steps(21);
    EXPECT_NEAR(node->getOrbitSquash(), 0.70710678f, 1e-5);
    steps(21);
    EXPECT_EQ(node->getOrbitSquash(), 0.0f);
    EXPECT_EQ(node->getOrbitSquashAxis(), 90.0f);

    // A 0-duration full turn stands the picture upright in its first step.
    EXPECT_EQ(framesUntilDone(node, OrbitCamera::create(0, 1, 0, 0, 360, 0, 0)), 1);
    // The turn before this one left the squash at 0 and the axis at 90, so both checks show that
    // the single step really set them.
    EXPECT_EQ(node->getOrbitSquash(), 1.0f);
    EXPECT_EQ(node->getOrbitSquashAxis(), 0.0f);
}

TEST_F(ActionsTest, CloneIsAFreshIndependentCopy) {
    Node* other = addNode();
    int calls = 0;
    RefPtr<Sequence> original =
        Sequence::create(MoveBy::create(0.5f, {30, 0}), CallFunc::create([&] { ++calls; }));
    node->runAction(original);
    steps(10);
    // Cloned after 10 of the original's 30 frames. The copy must not inherit that progress, so it
    // has no target and all its frames ahead.
    RefPtr<Sequence> copy = original->clone();
    EXPECT_EQ(copy->getTarget(), nullptr);
    EXPECT_EQ(copy->getFrames(), 30);
    other->runAction(copy);
    // The original ends at frame 30 while the copy, started 10 frames later, is at 20 of 30.
    steps(20);
    EXPECT_EQ(node->getPositionX(), 30.0f);
    EXPECT_FLOAT_EQ(other->getPositionX(), 20.0f);
    steps(10);
    EXPECT_EQ(other->getPositionX(), 30.0f);
    // Both callbacks refer to the same counter, so each sequence has run its own once.
    EXPECT_EQ(calls, 2);
}

TEST_F(ActionsTest, RetainedActionCanRunAgainButNotTwiceAtOnce) {
    // Held by the test, because the action is run again after it has finished and the node has let
    // go of it.
    RefPtr<Action> spin = RotateBy::create(0.5f, 360);
    node->runAction(spin);
    // The second start is refused with one log line and does not disturb the run in progress.
    node->runAction(spin);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(logs.lines.size(), 1u);
    steps(30);
    EXPECT_EQ(node->getRotation(), 360.0f);
    EXPECT_EQ(framesUntilDone(node, spin), 30);
    // The turn is relative and is not wrapped, so the second run goes from 360 to 720.
    EXPECT_EQ(node->getRotation(), 720.0f);
}

TEST_F(ActionsTest, CallbacksMayStopOrRemoveDuringTheUpdate) {
    Node* before = node;
    Node* self = addNode();
    Node* after = addNode();
    // The order of this list is the order in which the targets step, which the frame 10 checks
    // rely on.
    for (Node* n : {before, self, after})
        n->runAction(MoveBy::create(1.0f, {60, 0}));
    self->runAction(RotateBy::create(1.0f, 60));
    // In frame 10 one callback stops every action of the three nodes, its own sequence included.
    self->runAction(Sequence::create(DelayTime::create(10.0f / 60), CallFuncN::create([&](Node* n) {
                                         for (Node* each : {before, self, after})
                                             each->stopAllActions();
                                         n->runAction(MoveBy::create(1.0f, {0, 60}));
                                     }),
                                     Hide::create()));
    steps(10);
    // `before` and the move of `self` had stepped in frame 10 ahead of the callback, so both stand
    // at 10.
    EXPECT_FLOAT_EQ(before->getPositionX(), 10.0f);
    EXPECT_FLOAT_EQ(self->getPositionX(), 10.0f);
    EXPECT_FLOAT_EQ(after->getPositionX(), 9.0f); // its frame-10 step came after the callback
    EXPECT_TRUE(self->isVisible());               // the rest of the stopped sequence never ran
    // The one action left is the upward move started in the callback after everything was stopped.
    EXPECT_EQ(self->getNumberOfRunningActions(), 1u);
    steps(60);
    // X stays at 10 where the first move was cut off. The new move first steps in frame 11, so 60
    // more frames finish it.
    EXPECT_EQ(self->getPosition(), Vec2(10, 60));
    EXPECT_EQ(after->getPositionX(), 9.0f);

    // A node that takes itself out of the scene, with cleanup, from its own action.
    RefPtr<Node> watched = addNode();
    // Removing the node with cleanup in the first step must cancel the rest of this sequence and
    // also the rotation added below, which has not stepped yet and so leaves the rotation at 0.
    watched->runAction(Sequence::create(CallFuncN::create([](Node* n) { n->removeFromParent(true); }),
                                        MoveBy::create(1.0f, {5, 5})));
    watched->runAction(RotateBy::create(1.0f, 10));
    d.step();
    EXPECT_EQ(watched->getParent(), nullptr);
    EXPECT_EQ(watched->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(watched->getRotation(), 0.0f);
    EXPECT_EQ(watched->getReferenceCount(), 1); // only ours: the manager let go
}

TEST_F(ActionsTest, PausedTargetKeepsItsActionsWithoutAdvancing) {
    node->runAction(MoveBy::create(1.0f, {60, 0}));
    steps(5);
    node->pauseSchedulerAndActions();
    steps(20);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->resumeSchedulerAndActions();
    // 5 frames before the pause and 55 after it make the full 60. The 20 paused frames count for
    // nothing and cause no jump on resuming.
    steps(55);
    EXPECT_EQ(node->getPositionX(), 60.0f);

    // A node outside the running scene holds its actions until it enters.
    Node* outside = Node::create();
    outside->runAction(MoveBy::create(0.5f, {30, 0}));
    steps(10);
    EXPECT_EQ(outside->getPositionX(), 0.0f);
    scene->addChild(outside);
    // The full 30 frames are still needed after entering; the 10 spent outside the scene did not
    // use up any of the duration.
    steps(30);
    EXPECT_EQ(outside->getPositionX(), 30.0f);
}

TEST_F(ActionsTest, ActionsStepInOrderOfTargetsThenOfAdding) {
    std::string order;
    auto note = [&](char c) { return CallFunc::create([&order, c] { order += c; }); };
    Node* second = addNode();
    second->runAction(note('a'));
    node->runAction(note('b'));
    second->runAction(note('c'));
    d.step();
    // `second` joined the scene later but was given an action first, so its target comes first.
    // Its later 'c' runs with its 'a', ahead of the 'b' that was added between them.
    EXPECT_EQ(order, "acb");
}

// Records what its callbacks receive, so a test can tell that they were called on this object and
// with which node.
class MemberCallee : public Node {
public:
    ENGINE_CREATE_FUNC(MemberCallee)
    int plain = 0;
    Node* passed = nullptr;
    void onPlain() { ++plain; }
    void onNode(Node* n) { passed = n; }
};

TEST_F(ActionsTest, CallFuncCallsAMemberFunctionOfItsTarget) {
    MemberCallee* callee = MemberCallee::create();
    scene->addChild(callee);
    // The sequence runs on `node`, while the functions belong to `callee`. The second one must be
    // passed `node`, the node that the action runs on, and not the object it is called on.
    node->runAction(Sequence::create(CallFunc::create(callee, ENGINE_CALLFUNC(MemberCallee::onPlain)),
                                     CallFuncN::create(callee, ENGINE_CALLFUNCN(MemberCallee::onNode))));
    d.step();
    EXPECT_EQ(callee->plain, 1);
    EXPECT_EQ(callee->passed, node);
}

struct AnimateTest : ActionsTest {
    std::vector<RefPtr<SpriteFrame>> pictures; // held: the pool drains every frame
    Sprite* sprite = nullptr;
    // The base set-up must come first, since it makes the scene that the sprite is added to.
    void SetUp() override {
        ActionsTest::SetUp();
        for (int i = 0; i < 4; ++i) {
            // Widths of 4 to 7 pixels give each picture a different size.
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4 + i, 4, 32, SDL_PIXELFORMAT_RGBA32);
            pictures.push_back(SpriteFrame::createWithTexture(Texture2D::createWithSurface(surface)));
            ASSERT_NE(pictures.back(), nullptr);
        }
        sprite = Sprite::createWithSpriteFrame(pictures[3]);
        scene->addChild(sprite);
    }
    // Index of the picture shown, or -1 for another.
    int shown() const {
        for (int i = 0; i < 3; ++i)
            if (sprite->isFrameDisplayed(pictures[i])) return i;
        return sprite->isFrameDisplayed(pictures[3]) ? 3 : -1;
    }
};

TEST_F(AnimateTest, EachPictureShowsForItsShareOfTheFrames) {
    // The first case shows each picture for 0.1 seconds, or 6 frames, once. The second shows it
    // for 0.05 seconds, or 3 frames, in two loops. Both last 18 frames, and the 19th character
    // shows what remains afterwards. With restoring on, frame 18 already shows picture 3, so the
    // last "2" appears only twice.
    struct Case {
        unsigned loops;
        bool restore;
        std::string expected; // picture per frame, then the one after the end
    };
    // Restoring happens as the animation ends, in its last frame.
    for (Case c : {Case{1, false,
                        "000000111111222222"
                        "2"},
                   Case{2, true,
                        "000111222000111223"
                        "3"}}) {
        SCOPED_TRACE(c.expected);
        // Picture 3 is not part of the animation, so seeing it again can only mean that the
        // original was restored.
        sprite->setDisplayFrame(pictures[3]);
        Animation* animation = Animation::createWithSpriteFrames({pictures[0], pictures[1], pictures[2]},
                                                                 c.loops == 1 ? 0.1f : 0.05f, c.loops);
        animation->setRestoreOriginalFrame(c.restore);
        sprite->runAction(Animate::create(animation));
        std::string seen;
        for (int i = 0; i < 18; ++i) {
            d.step();
            seen += static_cast<char>('0' + shown());
        }
        d.step();
        seen += static_cast<char>('0' + shown());
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(AnimateTest, RepeatingAnimationFreezesWhenStopped) {
    Animation* animation = Animation::createWithSpriteFrames({pictures[0], pictures[1]}, 0.25f);
    sprite->runAction(RepeatForever::create(Animate::create(animation)));
    // Each picture lasts 15 frames and a loop 30. Frame 76 is the 16th of the third loop, the
    // first frame of picture 1.
    steps(15 * 5 + 1);
    EXPECT_EQ(shown(), 1);
    sprite->stopAllActions();
    steps(30);
    // Stopping must leave the picture as it was, neither going back to the first nor restoring the
    // sprite's own.
    EXPECT_EQ(shown(), 1);
}

} // namespace

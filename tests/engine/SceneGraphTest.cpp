/*
 * Checks the order in which scenes are told that they enter and leave, and the geometry that nodes
 * and the director compute. Scenes that write their lifecycle calls to a shared journal are run
 * and replaced through the director, and the journal is compared after a known number of frames.
 * The journal and the director are global, so the fixture resets both before each of its tests.
 * Tests clear the journal again after runWithScene, which has already entered the first scene by
 * then.
 */
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Transition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> journal;

// Each hook calls the base class first, so an entry is written only after the engine's own work
// for that hook is done.
class Recorder : public Scene {
public:
    // The result is autoreleased: a caller that needs it beyond the current frame has to hold it
    // in a RefPtr or hand it to the director.
    static Recorder* make(std::string name) {
        auto* s = new Recorder();
        s->init();
        s->name_ = std::move(name);
        s->autorelease();
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        journal.push_back(name_ + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        journal.push_back(name_ + ".enterDone");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        journal.push_back(name_ + ".exitStart");
    }
    void onExit() override {
        Scene::onExit();
        journal.push_back(name_ + ".exit");
    }
    void cleanup() override {
        Scene::cleanup();
        journal.push_back(name_ + ".cleanup");
    }
    void update(float) override { ++updates; }
    int updates = 0;

private:
    std::string name_;
};

struct SceneGraphTest : ::testing::Test {
    Director& d = Director::getInstance();
    void SetUp() override {
        d.reset();
        journal.clear();
    }
    void TearDown() override { d.reset(); }
};

// At 60 frames a second the 0.5 second change takes 30 frames. It starts in frame 1 and so ends in
// frame 31, with both scenes updated in between.
TEST_F(SceneGraphTest, TransitionHooksRunInOrderAndBothScenesRunMeanwhile) {
    RefPtr<Recorder> a = Recorder::make("A"); // held: the director lets it go when it is replaced
    d.runWithScene(a);
    a->scheduleUpdate();
    RefPtr<Recorder> b = Recorder::make("B");
    b->scheduleUpdate();
    journal.clear();

    d.replaceScene(TransitionCrossFade::create(0.5f, b)); // 30 frames
    d.step();                                             // frame 1: the change starts
    EXPECT_EQ(journal, (std::vector<std::string>{"B.enter", "A.exitStart"}));
    // While the change runs, the active scene is already the incoming one; the running scene
    // becomes B only when the change is over.
    EXPECT_EQ(d.getActiveScene(), b);
    journal.clear();
    // These are frames 2 to 30, the last one just before the end of the change, so no hook may run
    // yet.
    for (int i = 0; i < 29; ++i)
        d.step();
    EXPECT_TRUE(journal.empty());
    d.step(); // frame 31: 30 frames after it started
    EXPECT_EQ(journal, (std::vector<std::string>{"A.exit", "A.cleanup", "B.enterDone"}));
    EXPECT_EQ(d.getRunningScene(), b);
    EXPECT_EQ(a->updates, 31); // frames 1..31: it leaves at the end of frame 31
    EXPECT_EQ(b->updates, 30); // frames 2..31
}

TEST_F(SceneGraphTest, FadeEntersTheIncomingSceneBeforeTellingTheOutgoingOne) {
    d.runWithScene(Recorder::make("A"));
    journal.clear();
    d.replaceScene(TransitionFade::create(1.0f, Recorder::make("B")));
    d.step();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0], "B.enter");
    EXPECT_EQ(journal[1], "A.exitStart");
}

TEST_F(SceneGraphTest, PlainReplaceExitsTheOldSceneBeforeEnteringTheNew) {
    d.runWithScene(Recorder::make("A"));
    journal.clear();
    d.replaceScene(Recorder::make("B"));
    EXPECT_TRUE(journal.empty()); // nothing happens before the step
    d.step();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"A.exitStart", "A.exit", "A.cleanup", "B.enter", "B.enterDone"}));
}

// Children are kept in drawing order: lower z first, and equal z in the order they were added.
// Both nodes with z 1 therefore follow the one with z -1, although that one was added last.
TEST_F(SceneGraphTest, ChildrenDrawByZThenInsertionAndConvertSpaces) {
    Node* parent = Node::create();
    Node* late = Node::create();
    Node* back = Node::create();
    Node* early = Node::create();
    parent->addChild(early, 1);
    parent->addChild(late, 1);
    parent->addChild(back, -1);
    const auto& kids = parent->getChildren();
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[0].get(), back);
    EXPECT_EQ(kids[1].get(), early);
    EXPECT_EQ(kids[2].get(), late);

    // A 100x50 node centred at (200, 100), scaled 2 and turned 90 degrees clockwise.
    Node* n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 100);
    // Unscaled, the lower left corner is at (200 - 50, 100 - 25) = (150, 75), so the world point
    // (260, 100) is (110, 25) in the node. A point outside the node converts like one inside.
    Vec2 local = n->convertToNodeSpace({260, 100});
    EXPECT_NEAR(local.x, 110, 1e-4);
    EXPECT_NEAR(local.y, 25, 1e-4);
    n->setScale(2);
    n->setRotation(90);
    // The point is (50, 0) away from the anchor. Scaling makes that (100, 0), and a clockwise
    // quarter turn with y up makes it (0, -100), which gives (200, 0).
    Vec2 w = n->convertToWorldSpace({100, 25}); // right edge middle goes to straight below the centre
    EXPECT_NEAR(w.x, 200, 1e-3);
    EXPECT_NEAR(w.y, 0, 1e-3);
    // The scaled node is 200x100; the quarter turn swaps the two sides.
    Rect box = n->boundingBox();
    EXPECT_NEAR(box.size.width, 100, 1e-3);
    EXPECT_NEAR(box.size.height, 200, 1e-3);
}

// Overlap needs a shared area, while a point on an edge counts as inside. Boxes that meet at x =
// 10 do not intersect, yet each contains points on that edge.
TEST(GeometryRules, TouchingBoxesDoNotOverlapButEdgePointsAreInside) {
    Rect a{0, 0, 10, 10};
    EXPECT_FALSE(a.intersectsRect({10, 0, 5, 5}));
    EXPECT_FALSE(a.intersectsRect({0, 10, 5, 5}));
    EXPECT_TRUE(a.intersectsRect({9.5f, 9.5f, 5, 5}));
    EXPECT_TRUE(a.containsPoint({10, 10}));
    EXPECT_TRUE(a.containsPoint({0, 5}));
    EXPECT_FALSE(a.containsPoint({10.01f, 5}));
}

TEST_F(SceneGraphTest, ShowAllFitLetterboxesAndMapsWindowPixelsToDesignPoints) {
    d.setDesignResolutionSize(568, 320, ResolutionPolicy::ShowAll);
    d.setFrameSize(1136, 640); // 16:9, no bars
    EXPECT_FLOAT_EQ(d.getFitScale(), 2);
    // Window pixels count down from the top and design points up from the bottom, so the lower
    // left pixel corner (0, 640) is the design origin.
    Vec2 p = d.convertFrameToDesign(0, 640);
    EXPECT_FLOAT_EQ(p.x, 0);
    EXPECT_FLOAT_EQ(p.y, 0);
    d.setFrameSize(960, 640); // 3:2: bars above and below
    // The smaller ratio wins: 960 / 568 is about 1.69 against 640 / 320 = 2. The picture is then
    // about 541 pixels high, and the remaining 99 are split between the two bars.
    Vec2 o = d.getFitOffset();
    EXPECT_FLOAT_EQ(o.x, 0);
    EXPECT_GT(o.y, 0);
    Vec2 top = d.convertFrameToDesign(480, o.y);
    EXPECT_NEAR(top.y, 320, 1e-3);
    EXPECT_NEAR(top.x, 284, 1e-3);
}

} // namespace

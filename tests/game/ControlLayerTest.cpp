/*
 * Touches the on-screen pad and checks the flags it sets for left, right, jump and pause, along
 * with the frames its buttons show. startPad builds the pad inside a PadHost, whose update runs
 * the pad's loop() once a frame, so a test sends touches, calls step() and then reads held(). A
 * test that goes through several cases calls startAfresh() before each new startPad().
 */
#include "GameTestSupport.h"

#include "ControlLayer.h"
#include "SpriteBtn.h"

using gametest::addSolidFrame;
using gametest::cachedFrame;

namespace {

// Runs the pad's per-frame step as the stage loop does, at the start of every frame's updates.
struct PadHost : engine::Layer {
    ENGINE_CREATE_FUNC(PadHost)
    bool init() override {
        if (!Layer::init()) return false;
        // Without this, update() would not be called and the pad's loop() would never run.
        scheduleUpdate();
        return true;
    }
    void update(float) override {
        if (pad) pad->loop();
    }
    // Null until startPad sets it, which is why update() checks it. It does not own the pad; the
    // child list does.
    ControlLayer* pad = nullptr;
};

// Direction and jump buttons of 150 x 150 pixels (75 points): L covers x 0..75, R 75..150, both
// y 0..75; A is centred at (530.5, 37.5). Pause buttons are 60 pixels (30 points).
constexpr engine::Vec2 kOnL{37.5f, 37.5f};
constexpr engine::Vec2 kOnR{112.5f, 37.5f};
// The button touches the right edge of the 568-point screen: 568 - 37.5 = 530.5.
constexpr engine::Vec2 kOnA{530.5f, 37.5f};

struct ControlLayerTest : gametest::GameTest {
    ControlLayer* pad = nullptr;

    // The frames have to be in place before a pad is built, since the expected button positions
    // follow from their sizes.
    void SetUp() override {
        GameTest::SetUp();
        for (const char* name : {"tet_btn_l.png", "tet_btn_l_on.png", "tet_btn_r.png", "tet_btn_r_on.png",
                                 "tet_btn_a.png", "tet_btn_a_on.png"})
            addSolidFrame(name, 150, 150);
        addSolidFrame("pause.png", 60, 60);
        addSolidFrame("totitle.png", 60, 60);
    }

    void startPad(const char* nowArea = "1-1", bool banner = false) {
        // Set before the pad is created, because the kind of screen decides which pause button it
        // gets and where.
        GameManager::sharedManager()->nowArea->setString(nowArea);
        PadHost* host = PadHost::create();
        pad = ControlLayer::createForBannerStage(banner);
        ASSERT_NE(pad, nullptr);
        host->pad = pad;
        host->addChild(pad, 50);
        runWithLayer(host);
    }

    // Null when no child has the tag or the child is not a SpriteBtn. shown() uses the result
    // unchecked, so it is meant for the tagged direction buttons.
    SpriteBtn* button(int tag) const { return dynamic_cast<SpriteBtn*>(pad->getChildByTag(tag)); }
    engine::SpriteFrame* shown(int tag) const { return button(tag)->getDisplayFrame(); }

    void down(int id, engine::Vec2 p) { touchDown(id, p.x, p.y); }
    void move(int id, engine::Vec2 p) { touchMove(id, p.x, p.y); }
    void up(int id, engine::Vec2 p) { touchUp(id, p.x, p.y); }

    // The pad's four flags in one value, so a check also covers the buttons that should be off:
    // {1, 0, 1, 0} is left and jump held, with right and pause released.
    struct Held {
        int left, right, jump, pause;
        bool operator==(const Held&) const = default;
    };
    Held held() const { return {pad->leftOn, pad->rightOn, pad->jumpOn, pad->pauseOn}; }
};

// Lets a failed comparison print the flags by name.
std::ostream& operator<<(std::ostream& os, const ControlLayerTest::Held& h) {
    return os << "{L " << h.left << ", R " << h.right << ", A " << h.jump << ", S " << h.pause << "}";
}

TEST_F(ControlLayerTest, ButtonsSitInTheCornersForEachKindOfScreen) {
    const struct {
        const char* name;
        const char* nowArea;
        bool banner;
        const char* pauseFrame;
        // The centres work out at (550, 302) for a stage, (550, 252) under a banner and (22.5,
        // 297.5) on the stage select.
        engine::Vec2 pausePos;
    } cases[] = {
        {"stage", "1-1", false, "pause.png", {568 - 30 * 0.6f, 320 - 30 * 0.6f}},
        {"banner stage", "2-3", true, "pause.png", {568 - 30 * 0.6f, 320 - 30 * 0.6f - 50}},
        {"stage select", "stageSelect", false, "totitle.png", {30 * 0.75f, 320 - 30 * 0.75f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        startPad(c.nowArea, c.banner);
        EXPECT_EQ(button(ControlLayer::kTagLeft)->getPosition(), kOnL);
        EXPECT_EQ(button(ControlLayer::kTagRight)->getPosition(), kOnR);
        const SpriteBtn* pause = nullptr;
        const SpriteBtn* jump = nullptr;
        for (const auto& child : pad->getChildren()) {
            auto* b = dynamic_cast<SpriteBtn*>(child.get());
            // Pause and jump are looked up by the frame they show when not pressed, and only the
            // directions by tag.
            if (b && b->getNormalFrameName() == c.pauseFrame) pause = b;
            if (b && b->getNormalFrameName() == "tet_btn_a.png") jump = b;
        }
        ASSERT_NE(pause, nullptr);
        ASSERT_NE(jump, nullptr);
        EXPECT_EQ(pause->getPosition(), c.pausePos);
        EXPECT_EQ(jump->getPosition(), kOnA);
    }
}

TEST_F(ControlLayerTest, ThumbSlidesBetweenLeftAndRightInsideTheBand) {
    startPad();
    down(1, kOnL);
    step();
    ASSERT_EQ(held(), (Held{1, 0, 0, 0}));

    // The order matters: one finger slides through all the places without lifting, so each row
    // starts from the state the last one left. R is on from x 75, still on at 165 and off at 200;
    // it is on at y 100 and off at 150. Outside that band the touch falls back to L, even to the
    // right of it.
    const struct {
        const char* name;
        engine::Vec2 to;
        Held expected;
        const char* leftFrame;
        const char* rightFrame;
    } slides[] = {
        {"onto R", {120, 50}, {0, 1, 0, 0}, "tet_btn_l.png", "tet_btn_r_on.png"},
        {"back below x 75", {60, 50}, {1, 0, 0, 0}, "tet_btn_l_on.png", "tet_btn_r.png"},
        {"right end of the R band", {165, 50}, {0, 1, 0, 0}, "tet_btn_l.png", "tet_btn_r_on.png"},
        {"just left of x 75", {74.9f, 50}, {1, 0, 0, 0}, "tet_btn_l_on.png", "tet_btn_r.png"},
        {"onto R above the band", {120, 150}, {1, 0, 0, 0}, "tet_btn_l_on.png", "tet_btn_r.png"},
        {"beyond the R band", {200, 50}, {1, 0, 0, 0}, "tet_btn_l_on.png", "tet_btn_r.png"},
        {"onto R at the top of the band", {120, 100}, {0, 1, 0, 0}, "tet_btn_l.png", "tet_btn_r_on.png"},
    };
    for (const auto& s : slides) {
        SCOPED_TRACE(s.name);
        move(1, s.to);
        step();
        EXPECT_EQ(held(), s.expected);
        EXPECT_EQ(shown(ControlLayer::kTagLeft), cachedFrame(s.leftFrame));
        EXPECT_EQ(shown(ControlLayer::kTagRight), cachedFrame(s.rightFrame));
    }

    up(1, {200, 50}); // the touch belongs to L, wherever it ends
    step();
    EXPECT_EQ(held(), (Held{0, 0, 0, 0}));
    EXPECT_EQ(pad->dirCount, 0);
    EXPECT_EQ(shown(ControlLayer::kTagLeft), cachedFrame("tet_btn_l.png"));
    EXPECT_EQ(shown(ControlLayer::kTagRight), cachedFrame("tet_btn_r.png"));
}

TEST_F(ControlLayerTest, OnlyTheLastMoveOfAFrameCounts) {
    startPad();
    down(1, kOnL);
    step();
    move(1, {120, 50});
    // The first move alone would switch to R. This one ends beyond the R band, which gives L, and
    // the frame must act on it alone.
    move(1, {200, 50});
    step();
    EXPECT_EQ(held(), (Held{1, 0, 0, 0}));
}

TEST_F(ControlLayerTest, TwoFingersOnTheDirections) {
    const struct {
        const char* name;
        engine::Vec2 first, second;
        // The later finger decides while both are down, and lifting the earlier one does not
        // change that.
        Held whileBoth, afterFirstLifted;
    } cases[] = {
        {"L then R, lift L", kOnL, kOnR, {0, 1, 0, 0}, {0, 1, 0, 0}},
        {"R then L, lift R", kOnR, kOnL, {1, 0, 0, 0}, {1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        startPad();
        down(1, c.first);
        step();
        down(2, c.second);
        step();
        EXPECT_EQ(pad->dirCount, 2);
        move(2, c.first); // a slide with both fingers down changes nothing
        step();
        EXPECT_EQ(held(), c.whileBoth);
        up(1, c.first);
        step();
        EXPECT_EQ(held(), c.afterFirstLifted);
        EXPECT_EQ(pad->dirCount, 1);
        // Finger 2 is lifted over the other button. The release still goes to the button it first
        // pressed, so the count comes back to 0.
        up(2, c.first);
        step();
        EXPECT_EQ(held(), (Held{0, 0, 0, 0}));
        EXPECT_EQ(pad->dirCount, 0);
    }
}

// Cancelling the finger on L also turns off jump, which another finger still holds. dirCount and
// dirPressed stay at 1, because a cancel is not counted as a release.
TEST_F(ControlLayerTest, CancelStopsTheHeldButtonsButKeepsTheFingerCount) {
    startPad();
    down(1, kOnL);
    down(2, kOnA);
    step();
    ASSERT_EQ(held(), (Held{1, 0, 1, 0}));
    touchCancel(1, kOnL.x, kOnL.y);
    step();
    EXPECT_EQ(held(), (Held{0, 0, 0, 0}));
    EXPECT_EQ(pad->dirCount, 1);
    EXPECT_EQ(pad->dirPressed, 1);
}

TEST_F(ControlLayerTest, ReleasesThatWereNeverPressedKeepTheCountAtZero) {
    startPad();
    // Called directly, with no touch before it: the count must stop at 0 and not become negative,
    // or the next press would be counted wrongly.
    pad->onRelease_L(nullptr);
    pad->onRelease_R(nullptr);
    EXPECT_EQ(pad->dirCount, 0);
    EXPECT_EQ(held(), (Held{0, 0, 0, 0}));
}

TEST_F(ControlLayerTest, JumpAndPauseFollowTheirButtons) {
    startPad();
    down(1, kOnA);
    // The centre of the pause button, (550, 302).
    down(2, {568 - 18, 320 - 18});
    step();
    EXPECT_EQ(held(), (Held{0, 0, 1, 1}));
    up(1, kOnA);
    // Lifted over L, far from the pause button: pause is still released, and L is not pressed by a
    // finger that only ends there.
    up(2, {0, 0});
    step();
    EXPECT_EQ(held(), (Held{0, 0, 0, 0}));
}

TEST_F(ControlLayerTest, PadLeavingTheSceneStopsWatchingTouches) {
    startPad();
    // Keeps the pad alive after its parent lets go of it. This way the check shows that leaving
    // the scene unregisters it, not its destruction, and the pointer passed below is still valid.
    engine::RefPtr<ControlLayer> keep = pad;
    pad->removeFromParent();
    EXPECT_FALSE(engine::Director::getInstance().getTouchDispatcher().hasDelegate(pad));
}

} // namespace

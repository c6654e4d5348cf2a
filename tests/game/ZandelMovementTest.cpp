#include "GameSceneTestSupport.h"

using namespace stagetest;

namespace {

struct ZandelMovementTest : StageTest {
    // A flat stage 40 cells wide with the hero standing at x on the bottom floor, plus `rows`
    // above the floor row (bottom rows last).
    Zandel* playFlat(float x, std::vector<std::string> rows = {}, std::vector<std::string> enemies = {}) {
        StageMap map;
        map.rows = std::move(rows);
        // The floor goes in last because the bottom row ends the list; the caller's rows therefore
        // start right above it, at y 25.
        map.rows.push_back(floorRow(40));
        map.events = {startAt(x, kOnBottomFloor)};
        map.enemies = std::move(enemies);
        play("1-1", map);
        return hero();
    }
};

TEST_F(ZandelMovementTest, TakeOffThenTheClimbSlowsLessWhileJumpIsHeld) {
    Zandel* z = playFlat(200);
    ASSERT_NE(z, nullptr);
    step();
    EXPECT_EQ(z->mapPos.y, kOnBottomFloor) << "standing still needs no gravity";

    press(kJumpButton);
    step();
    // The take-off frame: up 8 with no gravity yet.
    EXPECT_EQ(z->speedY, -8);
    EXPECT_EQ(z->mapPos.y, kOnBottomFloor + 8);
    EXPECT_EQ(countEffect("jump.wav"), 1);

    // Held: -0.267 then +0.6 each frame; released: +0.6.
    const struct {
        bool held;
        float speedChange;
    } frames[] = {{true, 0.333f}, {true, 0.333f}, {false, 0.6f}, {false, 0.6f}};
    for (const auto& f : frames) {
        if (!f.held) release(kJumpButton);
        // Both values are taken before the step, so each frame is judged by its own change. The
        // speed runs -8, -7.667, -7.334, then -6.734 and -6.134 after the release, and the height
        // changes by the new speed, not the old one.
        const float speedBefore = z->speedY, yBefore = z->mapPos.y;
        step();
        EXPECT_NEAR(z->speedY - speedBefore, f.speedChange, 1e-5) << (f.held ? "held" : "released");
        EXPECT_FLOAT_EQ(z->mapPos.y - yBefore, -z->speedY);
    }
    EXPECT_EQ(countEffect("jump.wav"), 1);
}

TEST_F(ZandelMovementTest, TakeOffAndHeldClimbDependOnTheAbility) {
    const struct {
        int ability;
        float takeOff;
        const char* sound;
        float heldChange; // speed change of a held frame after the take-off
    } cases[] = {
        {0, -8, "jump.wav", 0.333f}, {1, -15, "spin.wav", 0.6f}, // the jet does not slow down less
        {2, -8, "jump.wav", 0.333f}, {3, -6, "jump.wav", 0.333f},
        {4, -8, "jump.wav", 0}, // the propeller climbs steadily: -2.6 + 0.6 each frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("ability " + std::to_string(c.ability));
        startAfresh();
        Zandel* z = playFlat(200);
        z->ability = c.ability;
        step();
        press(kJumpButton);
        step();
        EXPECT_EQ(z->speedY, c.takeOff);
        EXPECT_EQ(countEffect(c.sound), 1);
        step();
        // The propeller sets the speed instead of changing it, from -8 straight to -2, so the
        // result itself is checked and the 0 in the table is not used. The next frame must then
        // rise by exactly 2.
        if (c.ability == 4) {
            EXPECT_NEAR(z->speedY, -2.0f, 1e-5);
            const float y = z->mapPos.y;
            step();
            EXPECT_NEAR(z->mapPos.y - y, 2.0f, 1e-5);
        } else {
            EXPECT_NEAR(z->speedY - c.takeOff, c.heldChange, 1e-5);
        }
        release(kJumpButton);
        step();
    }
}

TEST_F(ZandelMovementTest, APressInTheAirSpinsAndHoversThirtyFramesOnceUntilLanding) {
    Zandel* z = playFlat(200);
    step();
    press(kJumpButton);
    step();
    // The button has to come up first, since the spin needs a new press in the air and not the one
    // held from the take-off.
    release(kJumpButton);
    step(3);

    press(kJumpButton);
    step();
    EXPECT_EQ(countEffect("spin.wav"), 1);
    // Taken after the frame of the press, which is hover frame 1; the loop compares frames 2 to 30
    // with it, and frame 31 must be lower.
    const float hoverY = z->mapPos.y;
    for (int frame = 2; frame <= 30; ++frame) {
        step();
        ASSERT_EQ(z->mapPos.y, hoverY) << "hover frame " << frame;
    }
    step();
    EXPECT_LT(z->mapPos.y, hoverY) << "falls after 30 frames";

    // A full release and a new press in the same flight, so that only the spin already used can be
    // what prevents another.
    release(kJumpButton);
    step();
    press(kJumpButton);
    step();
    EXPECT_EQ(countEffect("spin.wav"), 1) << "no second spin before landing";
    release(kJumpButton);
    stepUntil([&] { return z->checkSetLand(); });
    EXPECT_EQ(z->mapPos.y, kOnBottomFloor);
    // This press is an ordinary take-off from the floor; the one after the release below is the
    // spin.
    press(kJumpButton);
    step();
    release(kJumpButton);
    step(3);
    press(kJumpButton);
    step();
    EXPECT_EQ(countEffect("spin.wav"), 2) << "the spin is back after landing";
}

TEST_F(ZandelMovementTest, HeadBumpPutsTheHeadOnTheUndersideAndSendsTheHeroDown) {
    // The cell or the block over the hero spans y 75 to 100.
    const struct {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::string> enemies;
    } cases[] = {
        {"tile", {"........#", "", ""}, {}},
        {"solid object", {}, {enemyAt("block", 212.5f, 87.5f, {{"collision", "1"}})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        Zandel* z = playFlat(212.5f, c.rows, c.enemies);
        step();
        press(kJumpButton);
        // The head starts at y 50 with 25 free above it. With jump held it reaches 58, 65.667 and
        // about 73, and the fourth frame would take it to about 80, so it is put back to 75 and
        // the speed turned to 1 downwards.
        const int frames = stepUntil([&] { return z->speedY > 0; }, 20);
        ASSERT_LT(frames, 20) << "never bumped";
        EXPECT_EQ(z->mapPos.y + kHeroHalfHeight, 75);
        EXPECT_EQ(z->speedY, 1);
        // Jump is still held during these steps, and the bump must not sound again.
        step(5);
        EXPECT_EQ(countEffect("wizbo.mp3"), 1);
        release(kJumpButton);
    }
}

TEST_F(ZandelMovementTest, WallsAndTheLeftBoundStopTheHeroFlushWithTheirEdge) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        float startX;
        engine::Vec2 button;
        // The stop is the wall's edge plus or minus half the hero's width: 250 - 10 = 240 and 125
        // + 10 = 135. At the left end the centre stops at 60, so the box stops at x 50.
        float stopX; // the hero is 20 wide
    } cases[] = {
        {"wall to the right (cells from x 250)", {"..........#", "..........#"}, 200, kRightButton, 240},
        {"wall to the left (cells up to x 125)", {"....#", "....#"}, 200, kLeftButton, 135},
        {"left end of the map", {}, 70, kLeftButton, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        Zandel* z = playFlat(c.startX, c.rows);
        press(c.button);
        // The longest way is 65 units, from 200 to 135, and 40 steps cover 100 on open ground. The
        // range is checked in each frame, so going into the wall and being pushed back later would
        // fail too.
        for (int i = 0; i < 40; ++i) {
            step();
            ASSERT_GE(z->mapPos.x, std::min(c.startX, c.stopX));
            ASSERT_LE(z->mapPos.x, std::max(c.startX, c.stopX));
        }
        EXPECT_EQ(z->mapPos.x, c.stopX);
        EXPECT_EQ(z->mapPos.y, kOnBottomFloor);
        release(c.button);
    }
}

TEST_F(ZandelMovementTest, PushingAgainstAWallTheHeroSlidesDownItWithoutCatchingOnIt) {
    // A wall from row 5 down to the floor, its left face at x 250; the hero falls along it.
    std::vector<std::string> rows(14, "..........#");
    StageMap map;
    map.rows = rows;
    map.rows.push_back(floorRow(40));
    // With the centre at 240 the hero's right side is at 250, touching the wall from the first
    // frame.
    map.events = {startAt(240, 200)};
    play("1-1", map);
    Zandel* z = hero();
    press(kRightButton);
    float lastY = z->mapPos.y;
    // The height must drop in every frame, so stopping for even one frame at the joint between two
    // wall cells fails. The limit of 200 only ends a fall that never lands, and the height check
    // after the loop then fails.
    for (int i = 0; i < 200 && !z->checkSetLand(); ++i) {
        step();
        ASSERT_EQ(z->mapPos.x, 240) << "frame " << i;
        ASSERT_LT(z->mapPos.y, lastY) << "frame " << i;
        lastY = z->mapPos.y;
    }
    EXPECT_EQ(z->mapPos.y, kOnBottomFloor);
}

TEST_F(ZandelMovementTest, BothDirectionsAtOnceCancelOutAndFaceRight) {
    Zandel* z = playFlat(200);
    step();
    // Input frozen: the flags stay as set here instead of coming from the pad.
    z->state = Zandel::kInputFrozen;
    // Turned left beforehand, so that facing right at the end shows a real change.
    z->setFlipX(true);
    layer()->leftInput = 1;
    layer()->rightInput = 1;
    step(5);
    EXPECT_EQ(z->mapPos.x, 200);
    EXPECT_EQ(z->moveX, 0);
    EXPECT_FALSE(z->isFlipX());
}

TEST_F(ZandelMovementTest, StandingOnASolidObjectIsGroundExceptForTheReversibleHero) {
    // A block resting on the floor (y 25 to 50), the hero on top of it. The reversible hero of 4-4
    // standing upright never lands on an object: it drops through the block onto the floor.
    const struct {
        const char* stage;
        float standsAt;
    } cases[] = {{"1-1", 50 + kHeroHalfHeight}, {"4-4", kOnBottomFloor}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        startAfresh();
        StageMap map;
        map.rows = {floorRow(40)};
        map.events = {startAt(200, 50 + kHeroHalfHeight)};
        map.enemies = {enemyAt("block", 200, 37.5f, {{"collision", "1"}})};
        play(c.stage, map);
        Zandel* z = hero();
        step(30);
        EXPECT_EQ(z->mapPos.y, c.standsAt);
        EXPECT_TRUE(z->checkSetLand());
        if (c.standsAt == kOnBottomFloor) continue;
        // Jumping from the object works as from a tile.
        press(kJumpButton);
        step();
        EXPECT_EQ(z->speedY, -8);
        EXPECT_EQ(countEffect("jump.wav"), 1);
        release(kJumpButton);
    }
}

TEST_F(ZandelMovementTest, WalkingAcrossAnObjectWithoutCollisionPassesThroughIt) {
    Zandel* z = playFlat(150, {}, {enemyAt("block", 200, 37.5f)});
    press(kRightButton);
    // 40 steps at 2.5 each lead from 150 to 250, straight through the block centred at 200. Any
    // stop or slowing on the way would leave the hero short of 250.
    step(40);
    EXPECT_EQ(z->mapPos.x, 250);
    // Without the collision property the block is not in the list of solid objects at all.
    EXPECT_EQ(z->solidObjects->count(), 0u);
}

} // namespace

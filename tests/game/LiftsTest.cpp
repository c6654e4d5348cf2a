/*
 * Plays small stages step by step and checks how lifts and touch-placed blocks move, carry, shove,
 * wake and leave. Each test puts the hero and one enemy on a flat floor, finds the object in the
 * stage's list and compares its fields with numbers worked out by hand. Tests with a table of
 * cases call startAfresh() before each stage, so an object pointer found in one case must not be
 * used in the next. Positions are compared exactly: they move in whole, half or quarter points,
 * which a float holds without rounding.
 */
#include "GameSceneTestSupport.h"

#include "EnemyData/Lifts.h"

#include <cmath>

using namespace stagetest;

namespace {

// Half the lift's width (75) plus half the hero's (20): how far apart their centres are when they
// stand side by side.
constexpr float kBeside = 37.5f + 10;

// At namespace scope because the shove test's case table keeps references to them. That test
// copies one before adding the range, so these stay unchanged.
const Properties kLiftFlags = {{"lift", "1"}};
const Properties kSolidLiftFlags = {{"lift", "1"}, {"collision", "1"}};

// The lifts built by the real factory, on a floor two thousand points wide.
struct LiftsTest : StageTest {
    void SetUp() override {
        StageTest::SetUp();
        GetEnemy::setMakerForTests({});
        // Sizes are in pixels, two to a point: this lift is 75 by 15 points, and the 100 by 40
        // blocks below are 50 by 20. The expected heights and distances in the tests rest on these
        // sizes.
        gametest::addSolidFrame("lift.png", 150, 30);
        gametest::addSolidFrame("liftx2.png", 100, 30);
        gametest::addSolidFrame("easyyuka.png", 150, 50);
        gametest::addSolidFrame("tlift0.png", 100, 40);
        gametest::addSolidFrame("tlift1.png", 100, 40);
        gametest::addSolidFrame("tpoint.png", 60, 60);
    }

    // The map has a single row, so apart from the enemies there is nothing but floor to stand on.
    // A cell is 25 points wide, so a test that needs the view further right than 2000 points has
    // to pass more columns.
    GameSceneLayer* playOn(engine::Vec2 heroAt, std::vector<std::string> enemies, int columns = 80) {
        StageMap map;
        map.rows = {floorRow(columns)};
        map.events = {startAt(heroAt.x, heroAt.y)};
        map.enemies = std::move(enemies);
        return play("1-1", map);
    }

    // The n-th object of class T in the stage's list.
    template <class T>
    static T* find(int n = 0) {
        // The count goes down only on a match, because && stops at a failed cast: n = 0 gives the
        // first T and n = 1 the second. With too few matches the loop runs out and the result is
        // null.
        for (engine::Ref* entry : *layer()->objects)
            if (auto* o = dynamic_cast<T*>(entry); o && n-- == 0) return o;
        return nullptr;
    }
    // Negative once the view has scrolled right. Subtracting it from a window x gives the map x.
    static float mapX() { return layer()->tileMap->getPositionX(); }
};

TEST_F(LiftsTest, ALiftShuttlesTwoAFrameBetweenItsStartAndRangeCellsLeftStoppingThirtyFramesAtEachEnd) {
    struct Checkpoint {
        int frame;
        float x, stepX;
    };
    // Three cells of 25 points put the left end at 425. Thirty-seven steps of 2 reach 426, which
    // leaves a step of only 1 for frame 38. The way back mirrors this: 499 in frame 105, then a
    // step of 1 to 500.
    const std::vector<Checkpoint> shuttle = {
        {1, 498, -2},  {37, 426, -2}, {38, 425, -1}, // the last step is clamped from 424
        {39, 425, 0},  {68, 425, 0},  {69, 427, 2},  // stopped for 30 frames, then back
        {105, 499, 2}, {106, 500, 1}, {107, 500, 0}, {136, 500, 0}, {137, 498, -2},
    };
    // The same frames with the lift at rest, both for a range of 0 and for "easylift", which stays
    // put even with a range of 3.
    std::vector<Checkpoint> still;
    for (const Checkpoint& c : shuttle)
        still.push_back({c.frame, 500, 0});
    const struct {
        const char* name;
        const char* range;
        const std::vector<Checkpoint>& expected;
    } cases[] = {
        {"liftx", "3", shuttle},
        {"liftx2", "3", shuttle},
        {"easylift", "3", still},
        {"liftx", "0", still},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " range " + c.range);
        startAfresh();
        playOn({200, kOnBottomFloor}, {enemyAt(c.name, 500, 200, {{"lift", "1"}, {"param1", c.range}})});
        LiftX* lift = find<LiftX>();
        ASSERT_NE(lift, nullptr);
        EXPECT_EQ(lift->getZOrder(), -50);
        EXPECT_EQ(lift->dir, -1) << "awake and facing the hero on its left";
        int frame = 0;
        for (const Checkpoint& at : c.expected) {
            // The limits are checked in each frame on the way to the next checkpoint, so an
            // overshoot that is put right before the checkpoint still fails.
            while (frame < at.frame) {
                step();
                ++frame;
                ASSERT_GE(lift->mapPos.x, 425);
                ASSERT_LE(lift->mapPos.x, 500);
                ASSERT_EQ(lift->mapPos.y, 200) << "no gravity";
            }
            EXPECT_EQ(lift->mapPos.x, at.x) << "frame " << at.frame;
            EXPECT_EQ(lift->stepX, at.stepX) << "frame " << at.frame;
        }
    }
}

TEST_F(LiftsTest, AHeroOnALiftIsCarriedByExactlyItsStepAndTheRideCountsAsTheHerosMove) {
    // The frame counts differ for a reason. The walker gains 2.5 points a frame on the lift, so in
    // 20 frames its offset from the lift's centre goes from -20 to +30, still on top; much longer
    // and it would walk off. The standing hero rides for 140 frames to take in both stops.
    const struct {
        const char* name;
        engine::Vec2 button; // null: standing
        float ownStep;
        int frames;
    } cases[] = {
        {"standing", {}, 0, 140},
        {"walking right", kRightButton, 2.5f, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        // The lift's top is at 107.5: the hero stands on it exactly.
        playOn({480, 120},
               {enemyAt("liftx", 500, 100, {{"lift", "1"}, {"collision", "1"}, {"param1", "3"}})});
        LiftX* lift = find<LiftX>();
        Zandel* z = hero();
        // The hero has to be standing on the lift before the first step, or the first frames would
        // measure falling instead of riding.
        ASSERT_TRUE(z->checkSetLand());
        if (c.button.x != 0) press(c.button);
        int stoppedFrames = 0;
        for (int i = 0; i < c.frames; ++i) {
            // Taken before the step, so the difference is one whole frame's move. Walking right on
            // a lift going left gives 2.5 - 2 = 0.5.
            const float x = z->mapPos.x;
            step();
            ASSERT_EQ(z->mapPos.x - x, c.ownStep + lift->stepX) << "frame " << i + 1;
            ASSERT_EQ(z->moveX, c.ownStep + lift->stepX) << "frame " << i + 1;
            ASSERT_EQ(z->mapPos.y, 120) << "frame " << i + 1;
            if (lift->stepX == 0) ++stoppedFrames;
        }
        EXPECT_EQ(z->state, Zandel::kPlaying);
        // Only the 140-frame ride gets this far. With the same start and range as the shuttle
        // above, the lift stops in frames 39 to 68 and 107 to 136, 30 each.
        if (c.frames > 136) {
            EXPECT_EQ(stoppedFrames, 60) << "not moved while the lift stops";
        }
    }
}

TEST_F(LiftsTest, ALiftShovesAHeroItTouchesFromTheSideToTheSideItIsHeading) {
    const struct {
        const char* name;
        const Properties& flags;
        // Starts that skip the distance of 47.5 unless the hero is put there. From 601, steps of
        // 2.5 towards a lift at 500 give 48.5 and then 46; from 440, a lift coming closer by 2
        // gives 48 and then 46.
        float heroX;
        engine::Vec2 button; // null: standing
        float expectedSide;  // -1: put on the lift's left, +1: on its right
        int liftDir;
    } cases[] = {
        // A quarter point off the half-point grid of walking and riding: never beside it by chance.
        {"walking into a lift moving left, from its right", kLiftFlags, 650.25f, kLeftButton, -1, -1},
        {"a solid lift moving left runs into the hero on its left", kSolidLiftFlags, 440, {}, -1, -1},
        // Woken with the hero on its right, the lift is stopped facing right for its first 30 frames.
        {"walking into a lift stopped facing right", kLiftFlags, 601, kLeftButton, +1, +1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        // A copy, since the flags are shared by the cases. Ten cells are 250 points, far enough
        // for the lift to be still under way when it meets the hero.
        Properties flags = c.flags;
        flags.push_back({"param1", "10"});
        // Sitting on the floor like the hero (y 25 to 40).
        playOn({c.heroX, kOnBottomFloor}, {enemyAt("liftx", 500, 32.5f, flags)});
        LiftX* lift = find<LiftX>();
        Zandel* z = hero();
        if (c.button.x != 0) press(c.button);
        // The starts are chosen so that the hero only comes exactly beside the lift by being put
        // there.
        const int frames =
            stepUntil([&] { return z->mapPos.x - lift->mapPos.x == c.expectedSide * kBeside; }, 200);
        // Reaching the limit of 200 means that the hero was never put beside the lift on the
        // expected side.
        ASSERT_LT(frames, 200);
        EXPECT_EQ(lift->dir, c.liftDir);
        if (c.liftDir == -1) {
            EXPECT_EQ(lift->stepX, -2) << "moving";
        }
        // The contact has to come within the first stop of 30 frames: from 101 points away, the
        // 22nd step of 2.5 brings the hero closer than 47.5.
        if (c.liftDir == +1) {
            EXPECT_GT(lift->pauseFrames, 0) << "stopped";
        }
        EXPECT_EQ(z->mapPos.y, kOnBottomFloor);
        EXPECT_EQ(z->state, Zandel::kPlaying) << "a lift never kills";
        EXPECT_EQ(GameManager::sharedManager()->deathCount, 0);
    }
}

TEST_F(LiftsTest, AnAsleepLiftWakesWithTheHeroJustOutOfViewOnEitherSideEvenStandingStill) {
    // The distances bracket a band: 350 wakes the lift from either side, while 370 is too far and
    // 330 too near. Being close is therefore not enough to wake it.
    const struct {
        const char* name;
        float heroX;
        bool wakes;
    } cases[] = {
        {"350 to its left", 1150, true},
        {"350 to its right", 1850, true},
        {"370 to its left", 1130, false},
        {"330 to its right", 1830, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        // With the hero at 1850 a view centred on it reaches to 2134, past the end of the default
        // floor, hence the 120 columns (3000 points).
        playOn({c.heroX, kOnBottomFloor}, {enemyAt("liftx", 1500, 200, {{"lift", "1"}, {"param1", "3"}})},
               120);
        LiftX* lift = find<LiftX>();
        ASSERT_EQ(lift->isActive, 0);
        step();
        EXPECT_EQ(lift->isActive, c.wakes ? 1 : 0);
        if (!c.wakes || c.heroX < 1500) continue;
        // Woken facing right: stopped at once at its start, then off to the left.
        EXPECT_EQ(lift->mapPos.x, 1500);
        EXPECT_EQ(lift->pauseFrames, 30);
        // The waking step leaves the count at 30 and these steps use it up. By the last one the
        // lift has turned left but not moved; its first 2 points come one step later.
        step(30);
        EXPECT_EQ(lift->mapPos.x, 1500);
        EXPECT_EQ(lift->dir, -1);
        step();
        EXPECT_EQ(lift->mapPos.x, 1498);
    }
}

TEST_F(LiftsTest, TouchesPlaceTheTwoBlocksInTurnWithACooldownAndNotOnThePadButtons) {
    // The view is pinned at the left end: the map node is at x -50, so a touch at window (x, y) is
    // map point (x + 50, y + 75).
    playOn({200, 300}, {enemyAt("tliftcon", 400, 200)});
    TLiftCon* con = find<TLiftCon>();
    TLift* a = con->liftA.get();
    TLift* b = con->liftB.get();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Zandel* z = hero();
    // Both blocks start at the controller's own place and are entered in two lists, the stage's
    // objects and the hero's solid objects. The controller itself is not solid.
    for (TLift* block : {a, b}) {
        EXPECT_EQ(block->mapPos, engine::Vec2(400, 200));
        EXPECT_EQ(block->getParent(), layer());
        EXPECT_EQ(block->getZOrder(), -1);
        EXPECT_TRUE(layer()->objects->containsObject(block));
        EXPECT_TRUE(z->solidObjects->containsObject(block));
    }
    EXPECT_TRUE(a->isFrameDisplayed(gametest::cachedFrame("tlift1.png")));
    EXPECT_TRUE(b->isFrameDisplayed(gametest::cachedFrame("tlift0.png")));
    EXPECT_FALSE(z->solidObjects->containsObject(con));

    struct Touch {
        int frame;
        engine::Vec2 at;
        char moves; // 'A', 'B' or '-'
        const char* why;
    };
    // One continuous run, as each touch depends on the earlier ones. The touch in frame 63 can
    // work only if the ignored ones in 61 and 62 did not start a new cooldown.
    const Touch touches[] = {
        {1, {150, 150}, 'A', "the first touch moves A, under the falling hero"},
        {10, {400, 200}, '-', "cooling down"},
        {30, {400, 200}, '-', "29 frames later, still cooling down"},
        {31, {400, 200}, 'B', "30 frames later: B"},
        {61, {150, 50}, '-', "on the direction buttons"},
        {62, {530, 50}, '-', "on the jump button"},
        {63, {300, 50}, 'A', "low, but between the pad's buttons: A again"},
    };
    // Carried over from touch to touch, so that an ignored touch is checked against the last
    // accepted places of both blocks.
    engine::Vec2 expectA = a->mapPos, expectB = b->mapPos;
    int id = 1;
    // With -1 the check for a fresh mark would need frame 0, which the loop never has.
    int markedAt = -1;
    for (int frame = 1; frame <= 64; ++frame) {
        const Touch* now = nullptr;
        for (const Touch& t : touches)
            if (t.frame == frame) now = &t;
        // Queued before the step, so the same step handles it. The finger is lifted after the
        // step, and the next touch gets a new id.
        if (now) touchDown(id, now->at.x, now->at.y);
        step();
        // Checked before the jump in frame 62 and before A moves away in frame 63.
        if (frame == 60) {
            EXPECT_EQ(z->mapPos.y, 225 + 10 + kHeroHalfHeight) << "landed on A";
        }
        if (frame == markedAt + 1) {
            EXPECT_LT(con->getScale(), 0.2f) << "the mark starts small";
            EXPECT_LT(con->getOpacity(), 255);
        }
        if (now) touchUp(id++, now->at.x, now->at.y);
        if (!now) continue;
        SCOPED_TRACE(now->why);
        // The first touch, (150, 150), becomes (200, 225), straight below the hero's start at x
        // 200.
        const engine::Vec2 target{now->at.x + 50, now->at.y + 75};
        if (now->moves == 'A') expectA = target;
        if (now->moves == 'B') expectB = target;
        EXPECT_EQ(a->mapPos, expectA);
        EXPECT_EQ(b->mapPos, expectB);
        if (now->moves != '-') {
            EXPECT_EQ(con->mapPos, target) << "the mark shows under the finger";
            markedAt = frame;
        }
    }
    // The pad saw the touches the controller ignored on its buttons.
    EXPECT_EQ(countEffect("jump.wav"), 1);

    // Long enough for the last mark to finish and for the hero to come down to the floor.
    step(60);
    EXPECT_EQ(con->getScale(), 1.5f);
    EXPECT_EQ(con->getOpacity(), 0) << "the mark grew and faded out";
    EXPECT_EQ(z->mapPos.y, kOnBottomFloor) << "A moved away from under the hero";
}

TEST_F(LiftsTest, ATouchOnAScrolledMapPutsTheBlockAtTheMapPointUnderTheFinger) {
    playOn({1284, kOnBottomFloor}, {enemyAt("tliftcon", 1300, 200)});
    // The hero is kept at window x 284, so standing at 1284 it puts the map node at -1000, and the
    // touch at 240 lands on 1240.
    step();
    ASSERT_EQ(mapX(), -1000);
    touchDown(1, 240, 160);
    step();
    EXPECT_EQ(find<TLiftCon>()->liftA->mapPos, engine::Vec2(1240, 235));
    EXPECT_EQ(find<TLiftCon>()->liftA->isActive, 1) << "the blocks are always awake";
}

TEST_F(LiftsTest, TheControllerStopsTakingTouchesWhenItLeavesTheStage) {
    const struct {
        const char* name;
        // Run only after the case's stage has started, so find() looks in that stage's list.
        std::function<void()> leave;
    } cases[] = {
        {"the hero retires", [] { press(kPauseButton); }},
        {"cleared away at a goal", [] { find<TLiftCon>()->enemyClearStop(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        playOn({200, kOnBottomFloor}, {enemyAt("tliftcon", 400, 200)});
        // An owning reference: the controller may be taken out of the stage below, and the checks
        // after that still read it.
        engine::RefPtr<TLiftCon> con = find<TLiftCon>();
        engine::TouchDispatcher& touches = engine::Director::getInstance().getTouchDispatcher();
        ASSERT_TRUE(touches.hasDelegate(con.get()));
        c.leave();
        step();
        // Either the controller stops running or a change of scene begins, whichever comes first.
        stepUntil([&] { return !con->isRunning() || transition(); }, 120);
        EXPECT_FALSE(touches.hasDelegate(con.get()));
        EXPECT_EQ(con->markAction, nullptr);
    }
}

TEST_F(LiftsTest, AControllerWithoutItsMarkIsLeftOutWithoutLeavingBlocksBehind) {
    // Has to happen before the stage is built, as the controller is made there. SetUp adds the
    // frame again for the next test.
    engine::SpriteFrameCache::getInstance().removeSpriteFrameByName("tpoint.png");
    playOn({200, kOnBottomFloor}, {enemyAt("tliftcon", 400, 200)});
    // Both lists are checked because a complete controller enters its blocks in both.
    EXPECT_EQ(layer()->objects->count(), 0u);
    EXPECT_EQ(hero()->solidObjects->count(), 0u);
    step(5);
    EXPECT_EQ(hero()->state, Zandel::kPlaying);
}

} // namespace

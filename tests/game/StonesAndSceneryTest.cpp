/*
 * Plays small stages frame by frame and checks where stones, ceilings, trees, sphinxes and other
 * scenery stand, when they wake, what they kill and when they leave. A test builds a map through
 * playWith, fetches the live object out of the layer's list with object<T>, moves time on with
 * step or stepUntil, and then reads the object's own fields. The expected values are counted in
 * frames at 60 to the second and in points on a grid of 25-point cells. Tests that loop over a
 * table of cases call startAfresh before they build a new stage, so that sound counts and objects
 * of one case do not reach the next.
 */
#include "GameSceneTestSupport.h"

#include "EnemyData/SpecialCharacters.h"
#include "EnemyData/StonesAndScenery.h"

#include "engine/Director.h"

using namespace stagetest;

namespace {

// The stones, walls and scenery through the real factory and the real stage loop.
struct StonesAndSceneryTest : StageTest {
    // The base set-up has to run first. The frames registered after it are twice the size in
    // points that the tests expect: stone1.png is 50 pixels wide, and a size-1 stone measures 25
    // points.
    void SetUp() override {
        StageTest::SetUp();
        GetEnemy::setMakerForTests({});
        // The pack's sizes, in pixels.
        gametest::addSolidFrame("stone1.png", 50, 50);
        gametest::addSolidFrame("stone2.png", 100, 100);
        gametest::addSolidFrame("stone3.png", 150, 150);
        gametest::addSolidFrame("stone4.png", 200, 200);
        gametest::addSolidFrame("phari.png", 50, 150);
        gametest::addSolidFrame("tree.png", 100, 200);
        gametest::addSolidFrame("hekiga.png", 200, 150);
        gametest::addSolidFrame("zdrock.png", 100, 150);
        gametest::addSolidFrame("sfin.png", 100, 100);
        gametest::addSolidFrame("siro.png", 50, 50);
        gametest::addSolidFrame("aka.png", 50, 50);
    }

    // A stage with a floor along the bottom row; `rows` are the rows above it, bottom-aligned.
    GameSceneLayer* playWith(float heroX, std::vector<std::string> enemies,
                             std::vector<std::string> rows = {}, float heroY = kOnBottomFloor,
                             int columns = 80) {
        // The floor row is pushed last, so it is the lowest row whatever the caller passes. Cells
        // are 25 points, which puts the top of the floor at y 25, and the default 80 columns make
        // a map 2000 points wide.
        StageMap map;
        map.rows = std::move(rows);
        map.rows.push_back(floorRow(columns));
        map.columns = columns;
        map.events = {startAt(heroX, heroY)};
        map.enemies = std::move(enemies);
        return play("1-1", map);
    }

    // The `nth` object of class T in the stage's list, in list order.
    template <class T>
    static T* object(int nth = 0) {
        // nth counts down only on entries that are a T, because the cast is tested before the
        // decrement. Objects of other types are skipped without using up a place, and too large an
        // nth gives null, which the callers check before they go on.
        for (engine::Ref* entry : *layer()->objects)
            if (auto* o = dynamic_cast<T*>(entry); o && nth-- == 0) return o;
        return nullptr;
    }
    // A dead hero is recognised by his state alone, so the tests that expect him to survive read
    // this same state.
    static bool heroDead() { return hero()->state == Zandel::kStopped; }
};

// A row of the map `columns` wide, solid in the columns [from, to).
std::string rowWith(int from, int to, int columns = 80) {
    // The range is half open: rowWith(20, 21) fills column 20 only, x 500 to 525. The indexing is
    // unchecked, so from and to have to stay within 0 to columns.
    std::string row(static_cast<std::size_t>(columns), '.');
    for (int c = from; c < to; ++c)
        row[static_cast<std::size_t>(c)] = '#';
    return row;
}

TEST_F(StonesAndSceneryTest, AStoneRollsTowardsTheHeroAtTheSpeedAndSpinOfItsSize) {
    // A turn lasts 1.25, 1.5, 1.75 or 2 s from the smallest size to the largest. The longest roll
    // in that time is 3 * 75 = 225 points, from x 100 to 325, so no stone comes near the hero at
    // 500 and its direction holds throughout.
    const struct {
        int size;
        float width, speed;
        int framesPerTurn;
    } cases[] = {{1, 25, 3.0f, 75}, {2, 50, 2.5f, 90}, {3, 75, 2.0f, 105}, {4, 100, 1.5f, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        startAfresh();
        const float startX = 100;
        // The stone's position is its centre, so half its width above the floor top at 25 sets it
        // exactly on the floor.
        playWith(500, {enemyAt("stone", startX, 25 + c.width / 2, {{"param1", std::to_string(c.size)}})});
        Stone* stone = object<Stone>();
        ASSERT_NE(stone, nullptr);
        EXPECT_EQ(stone->getContentSize().width, c.width);
        EXPECT_EQ(stone->getZOrder(), -1);
        EXPECT_EQ(stone->dir, 1) << "the hero is to its right";
        // Stopping one frame short shows that the turn is not finished early; the next single step
        // has to complete it.
        step(c.framesPerTurn - 1);
        EXPECT_LT(stone->getRotation(), 360);
        step();
        EXPECT_FLOAT_EQ(stone->getRotation(), 360) << "one clockwise turn";
        // The distance is the sum of many small float steps, hence a tolerance here, while the
        // height does not change and is compared exactly.
        EXPECT_NEAR(stone->mapPos.x, startX + c.speed * c.framesPerTurn, 1e-3);
        EXPECT_EQ(stone->mapPos.y, 25 + c.width / 2) << "it rolls along the floor";
        EXPECT_FALSE(stone->isFlipX());
    }
}

TEST_F(StonesAndSceneryTest, AStoneTurnsBackAtAWallAndSpinsTheOtherWay) {
    // A size-2 stone rolls right at 2.5 towards a wall in column 20 (x 500 to 525).
    playWith(560, {enemyAt("stone", 300, 50, {{"param1", "2"}})}, {rowWith(20, 21), rowWith(20, 21)});
    Stone* stone = object<Stone>();
    ASSERT_NE(stone, nullptr);
    // The stone covers the 175 points from 300 to 475 in 70 frames at 2.5 a frame, so 120 frames
    // leave ample room. The loop ends in the very frame of the turn, before any step back has been
    // made.
    stepUntil([&] { return stone->dir == -1; }, 120);
    ASSERT_EQ(stone->dir, -1);
    EXPECT_EQ(stone->mapPos.x, 475) << "its right edge flush with the wall";
    const float rotationAtWall = stone->getRotation();
    // Rotation goes on from the angle reached at the wall and is not reset, so the check is
    // relative to it. The 90 frames bring the stone back 225 points, to x 250.
    step(90);
    EXPECT_FLOAT_EQ(stone->getRotation(), rotationAtWall - 360) << "one anticlockwise turn in 1.5 s";
    EXPECT_FLOAT_EQ(stone->mapPos.x, 475 - 2.5f * 90);
}

TEST_F(StonesAndSceneryTest, StonesAreRoundAndDeadlyFromAbove) {
    // A size-4 stone (100 across) at rest, the hero (20 wide) placed around it: a touch is a distance
    // under 50 + 10 between the centres, whatever the boxes do.
    const struct {
        const char* name;
        engine::Vec2 hero;
        bool touches;
    } cases[] = {
        {"59.9 to the left", {500 - 59.9f, 75}, true},
        {"60 to the left", {440, 75}, false},
        {"at the box's corner, 77.8 away", {555, 130}, false},
        {"on top of it", {500, 134.9f}, true},
    };
    playWith(200, {enemyAt("fallstone", 500, 75, {{"param1", "4"}})});
    FallStone* stone = object<FallStone>();
    ASSERT_NE(stone, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both positions are set by hand and checkContact is called without a step, so neither
        // object moves and gravity cannot shift the hero between placing and checking.
        stone->mapPos = {500, 75};
        hero()->mapPos = c.hero;
        EXPECT_EQ(stone->checkContact(), c.touches);
    }

    // Landing on a stone kills as walking into one does.
    startAfresh();
    // The hero starts at 140, 65 above the stone's centre and so 5 outside its reach of 60.
    // Nothing touches at the start, and it is his fall onto the stone that kills.
    playWith(300, {enemyAt("stone", 300, 75, {{"param1", "4"}})}, {}, 140);
    stepUntil(heroDead, 120);
    EXPECT_TRUE(heroDead());
    EXPECT_EQ(countEffect("ston.wav"), 0) << "no bounce";
}

TEST_F(StonesAndSceneryTest, TheBoulderSleepsUntilTheHeroPassesX525WhateverTheDistance) {
    // When the hero passes 525 the near boulder is about 125 away and the far one about 975, well
    // outside a view 568 wide. Both must wake in the same frame, which rules out a test on
    // distance.
    for (float boulderX : {650.0f, 1500.0f}) {
        SCOPED_TRACE("boulder at " + std::to_string(boulderX));
        startAfresh();
        playWith(400, {enemyAt("bigstone", boulderX, 75)});
        BigStone* boulder = object<BigStone>();
        ASSERT_NE(boulder, nullptr);
        EXPECT_EQ(boulder->getZOrder(), 1);
        press(kRightButton);
        // The condition looks one walking step of 2.5 ahead, so the loop stops just before the
        // step that crosses the line. At full steps from 400 the hero also stands on 525 exactly,
        // and the boulder must still be asleep there.
        while (hero()->mapPos.x + 2.5f <= 525) {
            step();
            ASSERT_EQ(boulder->isActive, 0) << "hero at " << hero()->mapPos.x;
            ASSERT_FALSE(boulder->isVisible());
        }
        step();
        ASSERT_GT(hero()->mapPos.x, 525);
        EXPECT_EQ(boulder->isActive, 1);
        EXPECT_TRUE(boulder->isVisible());
        EXPECT_EQ(boulder->dir, -1) << "towards the hero";
        // It already rolls in the frame in which it wakes: one step of 3 to the left is done by
        // the time the test looks.
        EXPECT_EQ(boulder->mapPos.x, boulderX - 3);
    }
}

TEST_F(StonesAndSceneryTest, TheBoulderStopsDeadAgainstAWallWithASound) {
    // Awake at once (the hero starts past 525), rolling right at 3 into a wall in column 20.
    playWith(560, {enemyAt("bigstone", 300, 75)}, {rowWith(20, 21), rowWith(20, 21)});
    BigStone* boulder = object<BigStone>();
    ASSERT_NE(boulder, nullptr);
    step();
    EXPECT_EQ(boulder->isActive, 1);
    EXPECT_EQ(boulder->mapPos.x, 303);
    // The boulder is 100 across, so its centre halts at 500 - 50 = 450. From 300 that takes 50
    // frames at 3 a frame.
    stepUntil([&] { return boulder->speed == 0; }, 120);
    EXPECT_EQ(boulder->mapPos.x, 450) << "its right edge on the wall";
    EXPECT_EQ(countEffect("down.wav"), 1);
    const float rotation = boulder->getRotation();
    step(60);
    EXPECT_EQ(boulder->mapPos.x, 450);
    EXPECT_EQ(boulder->getRotation(), rotation) << "the spin has ended";
    EXPECT_EQ(boulder->isActive, 1) << "it never sleeps again";
    // Counted again after 60 more frames against the wall, so a sound repeated on every frame of
    // contact would show up here.
    EXPECT_EQ(countEffect("down.wav"), 1);
}

TEST_F(StonesAndSceneryTest, AFallingStoneDropsThroughTheFloorAndStartsAgainHalfAStoneHigher) {
    playWith(200, {enemyAt("fallstone", 600, 100, {{"param1", "1"}})});
    FallStone* stone = object<FallStone>();
    ASSERT_NE(stone, nullptr);
    // The start height is raised by half the stone's width of 25: 100 + 12.5. The first drop
    // begins at 100, and the later ones begin at this higher point.
    EXPECT_EQ(stone->startPos, engine::Vec2(600, 112.5f));
    const struct {
        int frames; // since the start
        float y;
    } path[] = {{1, 97}, {25, 25}, {26, 22}, {37, -11}, {38, 112.5f}, {39, 109.5f}, {75, 1.5f}};
    int done = 0;
    for (const auto& p : path) {
        step(p.frames - done);
        done = p.frames;
        EXPECT_EQ(stone->mapPos.y, p.y) << "after " << p.frames << " frames";
    }
    // The restart in frame 38 does not touch the angle, so 75 frames at 4.8 degrees still add up
    // to one full turn.
    EXPECT_FLOAT_EQ(stone->getRotation(), -360) << "one anticlockwise turn in 1.25 s";
    EXPECT_EQ(heroDead(), false);
}

TEST_F(StonesAndSceneryTest, TheSpikedCeilingSinksRisesWhenTiltedBackAndNeverClimbsAbove420) {
    struct Other : engine::AccelerometerDelegate {
        void didAccelerate(const engine::Acceleration&) override {}
    } other;
    engine::Accelerometer& accelerometer = engine::Director::getInstance().getAccelerometer();
    // Another receiver is registered before the stage is built, so that the later check proves a
    // real takeover and not just a first registration.
    accelerometer.setDelegate(&other);
    playWith(200, {enemyAt("downwall", 700, 200)});
    DownWall* wall = object<DownWall>();
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->mapPos, engine::Vec2(0, 420)) << "it places itself";
    EXPECT_EQ(wall->getContentSize(), engine::Size(1704, 320));
    EXPECT_EQ(wall->getZOrder(), -200);
    ASSERT_EQ(wall->getChildrenCount(), 1u);
    // 1704 / 25 is 68.16, so one spike at the start and one after each of 68 whole steps make 69.
    EXPECT_EQ(wall->getChildren().front()->getChildrenCount(), 69u) << "spikes every 25 points";
    EXPECT_EQ(accelerometer.getDelegate(), wall) << "it takes over the samples";
    EXPECT_EQ(accelerometer.getInterval(), 1);

    // A sample sets the ceiling's speed, and that speed lasts until the next sample. With none yet
    // it sinks 0.43 a frame; a level sample makes that 0.48, and so does y exactly 0.3, which is
    // not yet a tilt; a tilt raises it by 1. The cap shows in the third frame, where 419.14 + 1 is
    // cut to 420. The last "none" still rises from the tilt before it: 419.56 + 1 is cut to 420 as
    // well.
    const struct {
        const char* sample; // "none", "level", "tilted" or "edge" (y exactly 0.3)
        float y;
    } frames[] = {
        {"none", 420 - 0.43f}, {"none", 420 - 0.86f}, {"tilted", 420},
        {"tilted", 420},       {"level", 419.52f},    {"none", 419.04f},
        {"edge", 418.56f},     {"tilted", 419.56f},   {"none", 420},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.sample);
        const std::string s = f.sample;
        if (s != "none") {
            const double y = s == "tilted" ? 0.5 : s == "edge" ? 0.3 : 0.0;
            // The sample is queued before the step, and the step that follows already moves the
            // ceiling at the new speed. For "none" nothing is queued, so the previous speed stays
            // in force.
            engine::Director::getInstance().queueAcceleration({0, y, -1, 0});
        }
        step();
        EXPECT_NEAR(wall->mapPos.y, f.y, 1e-3);
    }
}

TEST_F(StonesAndSceneryTest, TheSpikedCeilingKillsOnceItsEdgeIsBelowTheHerosHead) {
    playWith(200, {enemyAt("downwall", 0, 0)});
    DownWall* wall = object<DownWall>();
    ASSERT_NE(wall, nullptr);
    // Two steps of 0.43 bring the edge to 50.14, still above the head. The third makes it 49.71
    // and kills, which fits the bounds checked below: under 50, but by less than one step.
    wall->mapPos.y = 51; // the hero's head is at 50
    step(2);
    EXPECT_FALSE(heroDead()) << "at " << wall->mapPos.y;
    stepUntil(heroDead, 10);
    ASSERT_TRUE(heroDead());
    EXPECT_LT(wall->mapPos.y, 50);
    EXPECT_GT(wall->mapPos.y, 50 - 0.43f);
}

TEST_F(StonesAndSceneryTest, LeavingTheStageHandsBackOnlyItsOwnAccelerometerRegistration) {
    struct Other : engine::AccelerometerDelegate {
        void didAccelerate(const engine::Acceleration&) override {}
    };
    // In the first pass the ceiling still holds the registration when the stage ends and must
    // clear it. In the second it has lost it, and clearing it then would cut off the receiver that
    // took over.
    for (bool otherTookOver : {false, true}) {
        SCOPED_TRACE(otherTookOver ? "another receiver took over" : "still the receiver");
        startAfresh();
        Other other;
        engine::Accelerometer& accelerometer = engine::Director::getInstance().getAccelerometer();
        playWith(200, {enemyAt("downwall", 0, 0)});
        DownWall* wall = object<DownWall>();
        ASSERT_NE(wall, nullptr);
        if (otherTookOver) accelerometer.setDelegate(&other);
        wall->mapPos.y = 49; // deadly at once
        step();
        ASSERT_TRUE(heroDead());
        // The hero's death does not end the stage in the same frame, so the registration is looked
        // at only once a transition to the next scene exists.
        stepUntil([] { return transition() != nullptr; }, 60);
        ASSERT_NE(transition(), nullptr);
        EXPECT_EQ(accelerometer.getDelegate(), otherTookOver ? &other : nullptr);
        // The receiver is a local of this pass of the loop, so the accelerometer must let go of it
        // before it is destroyed.
        accelerometer.setDelegate(nullptr);
    }
}

TEST_F(StonesAndSceneryTest, ATreeWakesOnlyAtTheEdgeOfTheViewAndNotWhileTheViewIsPinned) {
    // The view is 568 wide, so half of it is 284, and a tree 50 wide that stands 300 away already
    // shows its near edge at 275. The map ends at x 2000. The pinned cases use the same 400 that
    // wakes a tree in mid-map, so only the state of the view can keep them asleep; on the left the
    // change lies between hero x 320 and 340.
    const struct {
        const char* name;
        float treeX, heroX;
        bool wakes;
    } cases[] = {
        {"500 away", 1500, 1000, false},
        {"400 away", 1500, 1100, true},
        {"exactly 360 away", 1500, 1140, true},
        {"300 away: already in view", 1500, 1200, false},
        {"400 away but the view is pinned at the left end", 720, 320, false},
        {"380 away, the view just off the left end", 720, 340, true},
        {"400 away but the view is pinned at the right end", 2100, 1700, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        playWith(c.heroX, {enemyAt("tree", c.treeX, 25)});
        Tree* tree = object<Tree>();
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->isActive, 0);
        // One step is enough: a tree that is to wake does so in the first frame, and waking alone
        // must not start its fall.
        step();
        EXPECT_EQ(tree->isActive, c.wakes ? 1 : 0);
        EXPECT_EQ(tree->isVisible(), c.wakes);
        EXPECT_EQ(tree->fallPhase, Tree::kStanding);
    }
}

TEST_F(StonesAndSceneryTest, AFallingTreeKillsOnlyAHeroInItsTrunkFrom0Point6To0Point7Seconds) {
    // The tree (50 wide, 100 high) stands at x 600 with its foot on the floor: it is set off by a
    // hero from x 550 to 625, and its fallen trunk covers x 575 to 625 and y 25 to 40.
    const struct {
        const char* name;
        float heroX;
        bool walkAwayLeft; // from the first frame
        int deathFrame;    // 0: survives
    } cases[] = {
        {"beside the trunk", 560, false, 0},
        {"in the trunk", 600, false, 38},
        {"in the trunk, leaves within 0.6 s", 600, true, 0},
        {"out of its reach", 640, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        playWith(c.heroX, {enemyAt("tree", 600, 25)});
        Tree* tree = object<Tree>();
        ASSERT_NE(tree, nullptr);
        // The tree is removed from the stage before its state and parent are read at the end, so
        // this reference keeps it alive until then.
        engine::RefPtr<Tree> keep = tree;
        // This close to the hero the tree is awake as soon as the stage is built, unlike the trees
        // 300 to 500 away in the test before.
        ASSERT_EQ(tree->isActive, 1);
        if (c.walkAwayLeft) press(kLeftButton);
        step();
        const bool setOff = c.heroX <= 625;
        EXPECT_EQ(tree->fallPhase, setOff ? Tree::kFalling : Tree::kStanding);
        if (!setOff) continue;
        int frame = 1;
        // The loop ends on the hero's death, on the tree's removal, or after 120 frames, and the
        // frame count it leaves behind is what the cases compare.
        while (frame < 120 && !heroDead() && tree->state != Enemy::kGone) {
            step();
            ++frame;
            // The timers run after the stage loop: the loops of frames 38 to 43 find it deadly.
            const int expected = frame < 37 ? Tree::kFalling : frame <= 42 ? Tree::kDeadly : Tree::kDown;
            if (tree->state != Enemy::kGone) {
                ASSERT_EQ(tree->fallPhase, expected) << "frame " << frame;
            }
        }
        if (c.deathFrame) {
            EXPECT_TRUE(heroDead());
            EXPECT_EQ(frame, c.deathFrame);
        } else {
            EXPECT_FALSE(heroDead());
            EXPECT_EQ(tree->state, Enemy::kGone);
            EXPECT_EQ(frame, 44) << "gone in the frame after the deadly 0.1 s";
            EXPECT_EQ(countEffect("down.wav"), 1);
            EXPECT_EQ(tree->getParent(), nullptr);
        }
    }
}

TEST_F(StonesAndSceneryTest, TheRockFadesOutOnceTwoObjectsAreLeftAndIsGone1Point2SecondsLater) {
    // The rock counts as one of the objects itself: with two paintings there are three, and
    // removing one painting leaves the rock and the other.
    playWith(200, {enemyAt("zdrock", 400, 62.5f), enemyAt("hekiga", 300, 200), enemyAt("hekiga", 500, 200)});
    Zdrock* rock = object<Zdrock>();
    ASSERT_NE(rock, nullptr);
    engine::RefPtr<Zdrock> keep = rock;
    EXPECT_EQ(object<Hekiga>()->getZOrder(), -201);
    step(30);
    EXPECT_EQ(rock->fading, 0) << "three objects";
    object<Hekiga>()->enemyRemove();
    stepUntil([&] { return rock->fading == 1; }, 5);
    ASSERT_EQ(rock->fading, 1);
    EXPECT_EQ(countEffect("item.wav"), 1);
    EXPECT_EQ(layer()->objects->count(), 2u);
    // The fade takes 60 frames, but the rock stays in the stage, invisible and alive, for 12 more:
    // 60 + 11 frames find it alive and the 72nd removes it, which is 1.2 s.
    step(60);
    EXPECT_EQ(rock->getOpacity(), 0) << "faded out in 1 s";
    EXPECT_EQ(rock->state, Enemy::kAlive);
    step(11);
    EXPECT_EQ(rock->state, Enemy::kAlive);
    step();
    EXPECT_EQ(rock->state, Enemy::kGone) << "gone 72 frames after it began to fade";
    EXPECT_EQ(countEffect("item.wav"), 1);
}

TEST_F(StonesAndSceneryTest, TheDarkBandSweepsRightAtItsSpeedSlowerInEasyMode) {
    const struct {
        const char* param;
        bool easy;
        float speed;
    } cases[] = {{"1.5", false, 1.5f}, {"1.5", true, 1.0f}, {"2", false, 2.0f}, {"2", true, 1.3f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.param) + (c.easy ? " easy" : ""));
        startAfresh();
        // Set after startAfresh and before the stage is built, so that the mode is in force when
        // the band is made.
        GameManager::sharedManager()->easyMode = c.easy ? 1 : 0;
        playWith(200, {enemyAt("shadow", 400, 100, {{"param1", c.param}})});
        Shadow* band = object<Shadow>();
        ASSERT_NE(band, nullptr);
        EXPECT_EQ(hero()->shadow.get(), band);
        // The position given in the map, (400, 100), plays no part; the band places itself.
        EXPECT_EQ(band->mapPos, engine::Vec2(-1136, 75)) << "its right edge on the map's left edge";
        step(10);
        EXPECT_NEAR(band->mapPos.x, -1136 + 10 * c.speed, 1e-3);
    }
}

TEST_F(StonesAndSceneryTest, TheFirstSphinxOpensOnlyWhileTheObjectBeforeItIsOnItsSpot) {
    const struct {
        const char* name;
        bool watchedFirst; // the painting comes before the sphinx in the map
        engine::Vec2 paintingAt;
        bool paintingGone; // it leaves before the first frame
        bool opens;
    } cases[] = {
        {"on the spot", true, {787.5f, 362.5f}, false, true},
        {"0.5 off the spot", true, {787.5f, 362}, false, false},
        {"nothing made before it", false, {787.5f, 362.5f}, false, false},
        {"the watched object has left the stage", true, {787.5f, 362.5f}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        const std::string painting = enemyAt("hekiga", c.paintingAt.x, c.paintingAt.y);
        const std::string sphinx = enemyAt("sfin1", 1000, 50);
        // The order of the map's entries is the order of creation, and the sphinx watches the
        // object made just before it, so swapping the two strings leaves it nothing to watch.
        playWith(200, c.watchedFirst ? std::vector{painting, sphinx} : std::vector{sphinx, painting});
        Sfin1* sfin = object<Sfin1>();
        ASSERT_NE(sfin, nullptr);
        engine::RefPtr<Sfin1> keep = sfin;
        EXPECT_EQ(sfin->isActive, 1);
        if (c.paintingGone) object<Hekiga>()->enemyRemove();
        step();
        EXPECT_EQ(sfin->done, c.opens ? 1 : 0);
        EXPECT_EQ(countEffect("item.wav"), c.opens ? 1 : 0);
        // The fade starts in the first frame. It is still alive after frame 60 and gone in frame
        // 61, 60 frames after it opened.
        step(59);
        EXPECT_EQ(sfin->state, Enemy::kAlive);
        step();
        EXPECT_EQ(sfin->state, c.opens ? Enemy::kGone : Enemy::kAlive) << "fades out and leaves in 1 s";
    }
}

TEST_F(StonesAndSceneryTest, TheSecondSphinxOpensOnlyWhenBothSpotsHoldInTheSameFrame) {
    // The hero stands on a ledge (row 8, column 53) at its spot (1337.5, 312.5) or just beside it.
    const struct {
        const char* name;
        std::vector<std::pair<bool, bool>> frames; // per frame: the painting on its spot, the hero on his
        int opensInFrame;                          // 0: stays
    } cases[] = {
        {"both at once", {{true, true}}, 1},
        {"the painting only", {{true, false}, {true, false}}, 0},
        {"the hero only", {{false, true}, {false, true}}, 0},
        {"one after the other", {{true, false}, {false, true}, {true, false}}, 0},
        {"the hero joins the painting", {{true, false}, {true, false}, {true, true}}, 3},
    };
    // Eleven rows and the floor make twelve, so the first is row 8 of 20. Its top lies at 12 * 25
    // = 300, and the hero, 25 high, stands on it with his centre at 312.5.
    std::vector<std::string> rows(11);
    rows[0] = rowWith(53, 54);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        playWith(1337.5f, {enemyAt("hekiga", 900, 300), enemyAt("sfin2", 1500, 50)}, rows, 312.5f);
        Sfin2* sfin = object<Sfin2>();
        Hekiga* painting = object<Hekiga>();
        ASSERT_NE(sfin, nullptr);
        ASSERT_EQ(sfin->watched.get(), painting);
        int opened = 0;
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            painting->mapPos =
                c.frames[f].first ? engine::Vec2(962.5f, 312.5f) : engine::Vec2(962.5f, 337.5f);
            // 1340 is still on the ledge, which runs from 1325 to 1350, so being off his spot does
            // not make the hero fall.
            hero()->mapPos.x = c.frames[f].second ? 1337.5f : 1340;
            step();
            // The sphinx judges the positions as they are during the step, so this makes sure that
            // the step itself moved the hero neither sideways nor down.
            ASSERT_EQ(hero()->mapPos, engine::Vec2(c.frames[f].second ? 1337.5f : 1340, 312.5f));
            // done stays set once the sphinx has opened, so only the first frame that shows it is
            // kept, counted from 1; 0 means it never opened.
            if (sfin->done && !opened) opened = static_cast<int>(f) + 1;
        }
        EXPECT_EQ(opened, c.opensInFrame);
    }
}

TEST_F(StonesAndSceneryTest, TheFifthSphinxOpensWhenItsBlocksReadWhiteRedRed) {
    const struct {
        const char* name;
        int colours[3];
        int removed; // the index of a block that has left the stage, or -1
        bool opens;
    } cases[] = {
        {"white red red", {0, 1, 1}, -1, true},
        {"red red red", {1, 1, 1}, -1, false},
        {"white red white", {0, 1, 0}, -1, false},
        {"white white red", {0, 0, 1}, -1, false},
        {"white red red, the last one gone", {0, 1, 1}, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        playWith(200, {enemyAt("sfin5", 1000, 50)});
        GameSceneLayer* scene = layer();
        Sfin5* sfin = object<Sfin5>();
        ASSERT_NE(sfin, nullptr);
        engine::RefPtr<Sfin5> keep = sfin;
        // The map has one entry but the list has four: the sphinx adds its three blocks after
        // itself, tagged 10, 20 and 30 from first to last, and also makes them solid for the hero.
        ASSERT_EQ(scene->objects->count(), 4u);
        EXPECT_EQ(scene->objects->objectAtIndex(0), sfin);
        std::vector<Kouhaku*> blocks;
        for (int i = 0; i < 3; ++i) {
            auto* block = dynamic_cast<Kouhaku*>(scene->getChildByTag(10 * (i + 1)));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(scene->objects->objectAtIndex(static_cast<std::size_t>(i) + 1), block) << "appended";
            EXPECT_TRUE(hero()->solidObjects->containsObject(block));
            blocks.push_back(block);
        }
        for (int i = 0; i < 3; ++i)
            blocks[static_cast<std::size_t>(i)]->colour = c.colours[i];
        // The colours are written first, so the removed block still had the right one and only its
        // absence can keep the sphinx closed.
        if (c.removed >= 0) blocks[static_cast<std::size_t>(c.removed)]->enemyRemove();
        step();
        EXPECT_EQ(sfin->done, c.opens ? 1 : 0);
        EXPECT_EQ(countEffect("item.wav"), c.opens ? 1 : 0);
        // Frame 120 still finds it alive and frame 121 does not: this fade takes 120 frames, twice
        // as long as the first sphinx's.
        step(119);
        EXPECT_EQ(sfin->state, Enemy::kAlive);
        step();
        EXPECT_EQ(sfin->state, c.opens ? Enemy::kGone : Enemy::kAlive) << "fades out and leaves in 2 s";
    }
}

TEST_F(StonesAndSceneryTest, TheFifthSphinxWithoutItsPictureIsLeftOutWithoutLeavingBlocksBehind) {
    // SetUp has registered the picture, so it is taken out again before the stage is built. The
    // blocks must then be missing in all three places where they would be entered: the object
    // list, the hero's solid objects and the layer's children.
    engine::SpriteFrameCache::getInstance().removeSpriteFrameByName("sfin.png");
    playWith(200, {enemyAt("sfin5", 1000, 50)});
    EXPECT_EQ(layer()->objects->count(), 0u);
    EXPECT_EQ(hero()->solidObjects->count(), 0u);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(layer()->getChildByTag(10 * i), nullptr) << "block " << i;
}

TEST_F(StonesAndSceneryTest, TheChargingSphinxWaitsForTheHeroAtItsHeightThenRunsItsLedge) {
    // A ledge in row 15 (top at y 125) from x 500 to 750; the sphinx (50 x 50) rests on it at x 625.
    // The hero drops past the sphinx's height to the floor.
    std::vector<std::string> rows(4);
    rows[0] = rowWith(20, 30);
    playWith(300, {enemyAt("sfin3", 625, 150)}, rows, 400);
    Sfin3* sfin = object<Sfin3>();
    ASSERT_NE(sfin, nullptr);
    Zandel* z = hero();
    // The loop is bound to end, because the floor lets the hero's feet sink to y 25, well under
    // the 150 it waits for. The speed is checked after the break, so the frame in which he comes
    // level may already have started the sphinx.
    for (;;) {
        step();
        if (z->mapPos.y - 12.5f < 150) break; // level with it: it falls less than 25 a frame
        ASSERT_EQ(sfin->speed, 0);
        ASSERT_EQ(sfin->mapPos.x, 625) << "still while the hero is above it";
    }
    ASSERT_EQ(sfin->speed, 6);
    int turns = 0;
    int lastDir = sfin->dir;
    for (int i = 0; i < 300; ++i) {
        step();
        ASSERT_EQ(sfin->mapPos.y, 150) << "it never runs off its ledge, frame " << i;
        // The centre may pass either end of the ledge by up to half the sphinx's width of 50, but
        // no further.
        ASSERT_GT(sfin->mapPos.x, 500 - 25 + 0.0f) << "frame " << i;
        ASSERT_LT(sfin->mapPos.x, 750 + 25 + 0.0f) << "frame " << i;
        if (sfin->dir != lastDir) ++turns;
        lastDir = sfin->dir;
    }
    // Between these bounds a run is at most 300 points, or 50 frames at 6 a frame. After a first
    // run of at most 25 frames, 300 frames hold at least five turns, so four leaves some slack.
    EXPECT_GE(turns, 4);
    EXPECT_FALSE(heroDead());
}

TEST_F(StonesAndSceneryTest, TheDarknessFlashesOnceThenTwiceEvery5Point4Seconds) {
    // The generator lies far from the hero: it never sleeps.
    playWith(600, {enemyAt("flashgen", 1500, 100)});
    FlashGen* gen = object<FlashGen>();
    ASSERT_NE(gen, nullptr);
    engine::LayerColor* dark = gen->darkLayer;
    ASSERT_NE(dark, nullptr);
    EXPECT_EQ(dark->getParent(), layer());
    EXPECT_EQ(dark->getZOrder(), -2);
    EXPECT_EQ(dark->getContentSize(), engine::Size(568, 320));
    EXPECT_FALSE(gen->isVisible());
    // The frames in which the stage shows, as [from, to): a 0.1 s flash after 1 s, 2 s of darkness,
    // two 0.1 s flashes 0.1 s apart, 3 s of darkness, and again.
    const std::pair<int, int> light[] = {{60, 66},   {186, 192}, {198, 204},
                                         {384, 390}, {510, 516}, {522, 528}};
    // 560 frames reach past the second double flash, which ends at 528, so the repeat is checked
    // as well as the first cycle.
    for (int frame = 1; frame <= 560; ++frame) {
        step();
        bool shown = false;
        for (const auto& [from, to] : light)
            shown = shown || (frame >= from && frame < to);
        ASSERT_EQ(dark->isVisible(), !shown) << "frame " << frame;
    }
    EXPECT_EQ(gen->isActive, 1);
    EXPECT_FALSE(heroDead());
}

} // namespace

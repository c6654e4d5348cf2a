/*
 * Plays small made-up stages to check what pick-ups, the goals and the hanging spike do to the
 * hero. Each test describes a stage, loads it through the base fixture, drives the hero frame by
 * frame with pad buttons or accelerometer samples, and reads the result from the hero, the layer's
 * object list, the sounds played and GameManager. Many checks depend on exact frame counts and
 * positions, so an extra step() or another picture size shifts the numbers that follow. Tests that
 * loop over cases start each one afresh, because the game state and the frame cache are shared.
 */
#include "GameSceneTestSupport.h"

#include "EnemyData/ItemsAndGoals.h"

#include "engine/Director.h"

using namespace stagetest;

namespace {

// The hero stands on the bottom floor at y 37.5 (box y 25 to 50); a 20 x 20 item resting there
// has its centre at y 35, the 30 x 30 goal at y 40.
constexpr float kItemOnFloor = 35;
constexpr float kGoalOnFloor = 40;

struct ItemsAndGoalsTest : StageTest {
    void SetUp() override {
        StageTest::SetUp();
        GetEnemy::setMakerForTests({}); // the real factory
        // Sizes here are in pixels, two to a point, and the tests rely on the result: 40 x 40
        // gives the 20 x 20 item, 72 x 90 the big hero's 36 x 45, 60 x 60 the 30 x 30 goal and 44
        // x 50 the 22 x 25 spike.
        for (const char* name : {"item_jet.png", "item_double.png", "item_propera.png", "kinoko.png"})
            gametest::addSolidFrame(name, 40, 40);
        for (const char* name : {"toBig0.png", "toBig1.png", "toBig2.png", "toBig3.png"})
            gametest::addSolidFrame(name, 72, 90);
        gametest::addSolidFrame("zangoal.png", 60, 60);
        for (const char* name : {"item_zandel1.png", "item_zandel2.png", "zd_sel.png"})
            gametest::addSolidFrame(name, kHeroPixelWidth, kHeroPixelHeight);
        gametest::addSolidFrame("hari.png", 44, 50);
    }

    // The defaults let a test name only what differs from a hero standing on a 40-cell floor.
    // Designated initializers must follow the order of declaration, so moving a field breaks the
    // callers.
    struct Stage {
        float heroX = 200, heroY = kOnBottomFloor;
        std::vector<std::string> enemies{};
        std::vector<std::string> events{};
        std::vector<std::string> rows{floorRow(40)};
    };
    // Hides the base class's play, hence the qualified call at the end. The start event goes in
    // first and the test's own events follow it.
    GameSceneLayer* play(const Stage& s) {
        StageMap map;
        map.rows = s.rows;
        map.events = {startAt(s.heroX, s.heroY)};
        map.events.insert(map.events.end(), s.events.begin(), s.events.end());
        map.enemies = s.enemies;
        return StageTest::play("1-1", map);
    }

    // Returns the first object in the list that is a T or derived from it, or null if there is
    // none. Objects that were hidden but not removed are still found.
    template <class T>
    static T* find() {
        for (engine::Ref* entry : *layer()->objects)
            if (auto* o = dynamic_cast<T*>(entry)) return o;
        return nullptr;
    }
    static std::size_t objectCount() { return layer()->objects->count(); }
    static bool shows(const engine::Sprite* sprite, const char* picture) {
        return sprite->isFrameDisplayed(gametest::cachedFrame(picture));
    }
    // Queues one sample and runs the frame that delivers it, so each call also moves the stage on
    // by one frame.
    static void shake(double x, double y, double z) {
        engine::Director::getInstance().queueAcceleration({x, y, z, 0});
        step();
    }
    // Holds right until the hero's state leaves 0 (or `limit` frames), then lets go.
    static void walkRightUntilFrozen(int limit = 60) {
        press(kRightButton);
        stepUntil([] { return hero()->state != Zandel::kPlaying; }, limit);
        release(kRightButton);
    }
};

TEST_F(ItemsAndGoalsTest, APowerUpGivesItsAbilityWhetherRunIntoOrLandedOn) {
    const struct {
        const char* name;
        int ability;
        bool resetsAirAction;
    } items[] = {
        {"item_jet", 1, false},
        {"item_double", 2, false},
        {"item_double2", 2, false},
        {"item_propera", 4, true},
    };
    for (const auto& item : items) {
        // Each item is met in two ways: lying 40 to the right of a walking hero, or straight below
        // a hero who starts at y 100.
        for (const bool fromAbove : {false, true}) {
            SCOPED_TRACE(std::string(item.name) + (fromAbove ? " landed on" : " run into"));
            startAfresh();
            GetEnemy::setMakerForTests({});
            Stage s;
            if (fromAbove) {
                s.heroY = 100;
                s.enemies = {enemyAt(item.name, 200, kItemOnFloor)};
            } else {
                s.enemies = {enemyAt(item.name, 240, kItemOnFloor)};
            }
            play(s);
            Zandel* z = hero();
            // None of the items gives ability 3, so the check below can't pass on a left-over
            // value. Likewise airActionUsed starts at 1 to make a reset visible.
            z->ability = 3; // a held power-up is replaced
            z->airActionUsed = 1;
            if (!fromAbove) press(kRightButton);
            stepUntil([] { return objectCount() == 0; }, 60);
            ASSERT_EQ(objectCount(), 0u) << "taken at once";
            EXPECT_EQ(z->ability, item.ability);
            EXPECT_EQ(countEffect("item.wav"), 1);
            EXPECT_EQ(z->state, Zandel::kPlaying);
            if (fromAbove) {
                EXPECT_EQ(z->airActionUsed, item.resetsAirAction ? 0 : 1);
                // speedY is positive on the way down, so a bounce off the item would show up as a
                // negative value.
                EXPECT_GT(z->speedY, 0) << "falls on: no bounce";
                EXPECT_EQ(countEffect("ston.wav"), 0);
            }
        }
    }
}

TEST_F(ItemsAndGoalsTest, TheMushroomMakesTheHeroBigOnTheSameGround) {
    play({.enemies = {enemyAt("kinoko", 240, kItemOnFloor)}});
    Zandel* z = hero();
    z->ability = 2;
    press(kRightButton);
    stepUntil([] { return objectCount() == 0; }, 60);
    release(kRightButton);
    ASSERT_EQ(objectCount(), 0u);
    // The mushroom is 20 points high, so the centre moves from 37.5 to 47.5. The big hero is 45
    // high, which puts its feet at 47.5 - 22.5 = 25, the top of the floor. Without the lift they
    // would be 10 below it.
    EXPECT_EQ(z->mapPos.y, kOnBottomFloor + 10) << "raised by half the mushroom's height";
    EXPECT_TRUE(shows(z, "toBig0.png"));
    EXPECT_EQ(countEffect("item.wav"), 1);

    step(30);
    EXPECT_TRUE(shows(z, "toBig3.png")) << "the growth plays once and its last picture stays";
    EXPECT_EQ(z->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(z->getContentSize(), engine::Size(36, 45));
    EXPECT_EQ(z->mapPos.y, kOnBottomFloor + 10) << "the big hero's feet are on the floor";
    EXPECT_TRUE(z->checkSetLand());
    EXPECT_EQ(z->ability, 2) << "being big is no ability";
}

// The threshold applies to each axis by itself and ignores the sign: 1.4 does nothing, while 1.41,
// or -1.41 along z, pushes the item. The hero starts 200 away so that it can't pick the item up
// meanwhile.
TEST_F(ItemsAndGoalsTest, TheShakenItemFallsAndAHardShakePushesItOnceHalfACellRight) {
    const struct {
        const char* axis;
        double gentle[3], hard[3];
    } cases[] = {
        {"x", {1.4, 0, 0}, {1.41, 0, 0}},
        {"y", {0, 1.4, 0}, {0, 1.41, 0}},
        {"z", {0, 0, -1.4}, {0, 0, -1.41}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("shaken along ") + c.axis);
        startAfresh();
        GetEnemy::setMakerForTests({});
        play({.heroX = 100, .enemies = {enemyAt("item_double2", 300, 100)}});
        auto* item = find<ItemDouble2>();
        ASSERT_NE(item, nullptr);
        engine::Accelerometer& accelerometer = engine::Director::getInstance().getAccelerometer();
        EXPECT_EQ(accelerometer.getDelegate(), item);
        EXPECT_EQ(accelerometer.getInterval(), 0.5);

        step(60);
        EXPECT_EQ(item->mapPos, engine::Vec2(300, kItemOnFloor)) << "dropped straight onto the floor";
        EXPECT_EQ(item->speedY, 0);

        // The gentle shake has to come first. Once the hard one has set shaken, later samples have
        // no effect, and this check would prove nothing about the threshold.
        shake(c.gentle[0], c.gentle[1], c.gentle[2]);
        EXPECT_EQ(item->mapPos.x, 300) << "exactly 1.4 g is not enough";
        EXPECT_EQ(item->shaken, 0);
        shake(c.hard[0], c.hard[1], c.hard[2]);
        // Half of a 25-point cell: 300 + 12.5.
        EXPECT_EQ(item->mapPos.x, 312.5f);
        EXPECT_EQ(item->shaken, 1);
        shake(3, 3, -3);
        step(10);
        EXPECT_EQ(item->mapPos, engine::Vec2(312.5f, kItemOnFloor)) << "only once, and it never walks";
    }
}

// Picking the item up must also clear the accelerometer's delegate, or the next sample would go to
// an item that has left the stage. The last shake has no check of its own: it passes by running
// without a crash.
TEST_F(ItemsAndGoalsTest, TheShakenItemStopsTakingSamplesOnceItIsGone) {
    play({.enemies = {enemyAt("item_double2", 240, kItemOnFloor)}});
    engine::Accelerometer& accelerometer = engine::Director::getInstance().getAccelerometer();
    ASSERT_NE(accelerometer.getDelegate(), nullptr);
    press(kRightButton);
    stepUntil([] { return objectCount() == 0; }, 60);
    ASSERT_EQ(objectCount(), 0u);
    EXPECT_EQ(accelerometer.getDelegate(), nullptr);
    shake(3, 0, 0); // nobody to receive it
}

// The goal at x 260 (box 245 to 275); the clear area starts at x 300.
struct GoalStage {
    // The value "3" is what GameManager's clearStage holds once the hero has reached this area,
    // which is how the tests tell that the stage was won.
    static std::vector<std::string> clearAt(float x) {
        return {mapObject("clear", x, 25, 50, 50, {{"clear", "3"}})};
    }
};

TEST_F(ItemsAndGoalsTest, TheGoalFreezesTheHeroClearsTheObjectsAndWalksTheHeroOut) {
    // Four objects, two of them goals: taking the goal removes the jet and the question block, so
    // the count drops from 4 to 2. The taken goal is hidden but stays in the list, as it still has
    // to run the frames that follow.
    play({.enemies = {enemyAt("zangoal", 260, kGoalOnFloor), enemyAt("item_jet", 500, kItemOnFloor),
                      enemyAt("hatena", 600, 150), enemyAt("zangoal2", 650, kGoalOnFloor)},
          .events = GoalStage::clearAt(300)});
    Zandel* z = hero();
    auto* goal = find<Zangoal>();
    ASSERT_NE(goal, nullptr);
    ASSERT_EQ(objectCount(), 4u);
    ASSERT_TRUE(engine::AudioEngine::getInstance().isBackgroundMusicPlaying());

    press(kRightButton); // held all along: a frozen hero does not listen to the pad
    stepUntil([&] { return z->state != Zandel::kPlaying; }, 60);
    ASSERT_EQ(z->state, Zandel::kInputFrozen);
    EXPECT_EQ(goal->reached, 1);
    EXPECT_FALSE(goal->isVisible());
    EXPECT_EQ(countEffect("item.wav"), 1);
    EXPECT_EQ(countEffect("stageclear.wav"), 1);
    EXPECT_FALSE(engine::AudioEngine::getInstance().isBackgroundMusicPlaying());
    // Zero although the button is still held down, so the walk-out later on is not the player's
    // doing.
    EXPECT_EQ(layer()->rightInput, 0);
    EXPECT_EQ(objectCount(), 2u) << "gone in the same frame, but both goals stay";
    EXPECT_NE(find<Zangoal2>(), nullptr);
    const float x0 = z->mapPos.x;

    // Frames are counted from the one that froze the hero: 99 + 1 makes 100 for the cheer, 49 + 1
    // more makes 150 for standing, and 30 more makes 180, the last frame before the walk.
    step(99);
    EXPECT_TRUE(shows(z, "zd.png"));
    step();
    EXPECT_TRUE(shows(z, "zd_sel.png")) << "frame 100 cheers";
    step(49);
    EXPECT_TRUE(shows(z, "zd_sel.png"));
    step();
    EXPECT_TRUE(shows(z, "zd.png")) << "frame 150 stands";
    step(30);
    EXPECT_EQ(z->mapPos.x, x0) << "frozen up to frame 180";
    // Turned left by hand, so that facing right again can only come from the walk-out.
    z->setFlipX(true);
    step();
    EXPECT_EQ(z->mapPos.x, x0 + 2.5f) << "frame 181 walks out";
    EXPECT_FALSE(z->isFlipX()) << "facing right";
    step();
    EXPECT_EQ(z->mapPos.x, x0 + 5);

    // Walking out through the goal touches it again, to no effect; the clear area ends the stage.
    stepUntil([&] { return z->state == Zandel::kStopped; }, 60);
    EXPECT_EQ(z->state, Zandel::kStopped);
    EXPECT_EQ(GameManager::sharedManager()->clearStage, 3);
    EXPECT_EQ(countEffect("item.wav"), 1);
    EXPECT_EQ(countEffect("stageclear.wav"), 1);
    release(kRightButton);
}

TEST_F(ItemsAndGoalsTest, AHeroComingDownOnTheGoalTakesItOnlyOnceSunkToItsMiddle) {
    play({.heroX = 260, .heroY = 150, .enemies = {enemyAt("zangoal", 260, kGoalOnFloor)}});
    Zandel* z = hero();
    auto* goal = find<Zangoal>();
    bool overlappedWhileAbove = false;
    float lastBottom = z->mapPos.y - kHeroHalfHeight;
    for (int i = 0; i < 120 && z->state == Zandel::kPlaying; ++i) {
        // Both values are taken before the step. When the loop ends, lastBottom is therefore the
        // height of the feet going into the frame that took the goal. The goal's top is at 55 and
        // its centre at 40, so the feet sink through its upper half without winning.
        overlappedWhileAbove = overlappedWhileAbove || goal->checkContact();
        lastBottom = z->mapPos.y - kHeroHalfHeight;
        step();
    }
    ASSERT_EQ(z->state, Zandel::kInputFrozen);
    EXPECT_TRUE(overlappedWhileAbove) << "the feet were in the goal before it was taken";
    EXPECT_LE(lastBottom, kGoalOnFloor) << "taken once the feet were no higher than its centre";
    EXPECT_GT(z->speedY, 0) << "no bounce";
}

TEST_F(ItemsAndGoalsTest, TheFalseGoalLeavesADoubleThatOnlyAHeroComingDownOnItWins) {
    play({.enemies = {enemyAt("zangoal2", 260, kGoalOnFloor), enemyAt("item_jet", 500, kItemOnFloor)},
          .events = GoalStage::clearAt(450)});
    Zandel* z = hero();
    GameManager* gm = GameManager::sharedManager();
    // Checked before the goal is touched, so that the 0 below is known to be a change.
    ASSERT_EQ(gm->bgmStarted, 1);
    // Lets go of the button once the hero is frozen. If it were still held, the hero would walk
    // off as soon as control returns, and the positions checked below would no longer fit.
    walkRightUntilFrozen();
    ASSERT_EQ(z->state, Zandel::kInputFrozen);
    EXPECT_EQ(gm->bgmStarted, 0);
    EXPECT_FALSE(engine::AudioEngine::getInstance().isBackgroundMusicPlaying());
    EXPECT_EQ(countEffect("stageclear.wav"), 1);
    EXPECT_EQ(objectCount(), 1u);
    EXPECT_FALSE(find<Zangoal2>()->isVisible());

    step(480);
    EXPECT_EQ(find<Zan>(), nullptr);
    EXPECT_EQ(z->state, Zandel::kInputFrozen);
    step();
    Zan* zan = find<Zan>();
    ASSERT_NE(zan, nullptr) << "the 481st frame";
    EXPECT_EQ(zan->mapPos, engine::Vec2(335, kGoalOnFloor)) << "75 to the right of the false goal";
    EXPECT_EQ(find<Zangoal2>(), nullptr);
    EXPECT_EQ(objectCount(), 1u);
    EXPECT_EQ(zan->getParent(), layer());
    EXPECT_EQ(z->state, Zandel::kPlaying);
    EXPECT_EQ(countEffect("item.wav"), 2);
    step(30);
    // The double appears at the goal's height of 40 and sinks 2.5, because it is as tall as the
    // hero and so rests with its centre at 37.5.
    EXPECT_EQ(zan->mapPos.y, kOnBottomFloor) << "dropped onto the floor";

    // Running into it is harmless: the hero walks into the middle of it.
    press(kRightButton);
    stepUntil([&] { return z->mapPos.x >= zan->mapPos.x; }, 60);
    release(kRightButton);
    step();
    // An exact match is possible because 335 lies 54 steps of 2.5 from the start at 200.
    ASSERT_EQ(z->mapPos.x, zan->mapPos.x);
    EXPECT_EQ(z->state, Zandel::kPlaying);
    EXPECT_EQ(zan->reached, 0);

    // Jumping up through it does nothing; coming down on it wins.
    press(kJumpButton);
    step();
    release(kJumpButton);
    int frames = 0;
    // Runs a frame at a time for at most 60 frames. The hero must still be playing before each
    // step, and the speed is checked just once, on the frame that wins; the assertion after the
    // loop catches a run that never got there.
    while (zan->reached == 0 && frames++ < 60) {
        ASSERT_EQ(z->state, Zandel::kPlaying);
        step();
        if (zan->reached == 0) continue;
        EXPECT_GT(z->speedY, 0) << "won on the way down";
    }
    ASSERT_EQ(zan->reached, 1);
    EXPECT_EQ(z->state, Zandel::kInputFrozen);
    // The hero is set on the double at 37.5 + 12.5 = 50.
    EXPECT_EQ(z->mapPos.y, zan->mapPos.y + kHeroHalfHeight) << "the hero's centre on its top";
    EXPECT_FALSE(zan->isVisible());
    EXPECT_EQ(layer()->jumpInput, 0);
    EXPECT_EQ(countEffect("item.wav"), 2) << "no sound";
    EXPECT_EQ(GameManager::sharedManager()->deathCount, 0);
    const float x0 = z->mapPos.x;

    step(60);
    EXPECT_EQ(z->mapPos.x, x0) << "frozen on it for 60 frames";
    EXPECT_TRUE(shows(z, "zandel.png"));
    step();
    EXPECT_EQ(z->mapPos.x, x0 + 2.5f) << "then it walks out";
    stepUntil([&] { return z->state == Zandel::kStopped; }, 120);
    EXPECT_EQ(z->state, Zandel::kStopped);
    EXPECT_EQ(gm->clearStage, 3);
}

TEST_F(ItemsAndGoalsTest, TheSpikeOfTheQuestionBlockShootsDownOnlyAtAHeroJumpingUpBelowIt) {
    // The spike (22 x 25) hangs at y 100 over x 201.5 to 223.5; the cell below it spans y 62.5 to
    // 87.5. A ceiling at y 75 stops the jump, and the hero stands a little to the left, so that its
    // box reaches under the spike while its contact strips stay clear of the spike.
    const std::vector<std::string> ceiling{"......####", "", "", floorRow(60)};
    const struct {
        const char* name;
        float heroY;
        bool jump;
        std::vector<std::string> rows;
        // The spike drops 10 a frame and its last step is cut to 3, so it stops at 77. There it
        // spans y 64.5 to 89.5, with 10.5 of it showing below the ceiling's underside at 75.
        std::vector<float> spikeY; // after each frame from the jump (or the start) on
    } cases[] = {
        {"jumping up into the cell below", kOnBottomFloor, true, ceiling, {90, 80, 77, 77, 77}},
        {"standing below", kOnBottomFloor, false, ceiling, {100, 100, 100}},
        {"falling through the cell below", 75, false, {floorRow(60)}, {100, 100, 100, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        GetEnemy::setMakerForTests({});
        // With its centre at x 195 the hero's box ends at 205, which is 3.5 past the spike's left
        // side at 201.5.
        play({.heroX = 195, .heroY = c.heroY, .enemies = {enemyAt("hatena", 212.5f, 100)}, .rows = c.rows});
        Zandel* z = hero();
        auto* spike = find<Hatena>();
        ASSERT_NE(spike, nullptr);
        EXPECT_EQ(spike->getZOrder(), -101) << "behind the map";
        step(); // the hero settles
        if (c.jump) {
            press(kJumpButton);
            step(); // the take-off: its box is not yet under the spike
            release(kJumpButton);
            ASSERT_EQ(spike->mapPos.y, 100);
        }
        for (std::size_t i = 0; i < c.spikeY.size(); ++i) {
            step();
            EXPECT_EQ(spike->mapPos.y, c.spikeY[i]) << "frame " << i + 1;
        }
        EXPECT_EQ(spike->phase, c.jump ? Hatena::kOut : Hatena::kHidden);
        EXPECT_EQ(z->state, Zandel::kPlaying);
    }
}

TEST_F(ItemsAndGoalsTest, ASpikeThatCameOutStaysOutAfterSleeping) {
    play({.heroX = 195,
          .enemies = {enemyAt("hatena", 212.5f, 100)},
          .rows = {"......####", "", "", floorRow(60)}});
    auto* spike = find<Hatena>();
    step();
    press(kJumpButton);
    step();
    release(kJumpButton);
    // Long enough for the spike to come all the way out, which takes only a few frames.
    step(20);
    ASSERT_EQ(spike->phase, Hatena::kOut);

    // Walking underneath does no harm: a standing hero's head is at y 50 and the spike's tip at
    // 64.5. The floor of 60 cells is 1500 wide, so even 300 frames at 2.5 leave the hero on it, at
    // x 945.
    press(kRightButton);
    stepUntil([&] { return spike->isActive == 0; }, 300);
    release(kRightButton);
    ASSERT_EQ(spike->isActive, 0);
    EXPECT_FALSE(spike->isVisible());
    EXPECT_EQ(spike->mapPos.y, 77);

    // Coming back wakes the spike where it was left. If waking put it back to its starting state,
    // it would be at y 100 and hidden again.
    press(kLeftButton);
    stepUntil([&] { return spike->isActive == 1; }, 60);
    release(kLeftButton);
    ASSERT_EQ(spike->isActive, 1);
    EXPECT_TRUE(spike->isVisible());
    EXPECT_EQ(spike->mapPos.y, 77);
    EXPECT_EQ(spike->phase, Hatena::kOut);
}

TEST_F(ItemsAndGoalsTest, TheSpikeKillsAHeroJumpingStraightUnderIt) {
    // The same stage as before, but with the hero centred under the spike, so the jump that sets
    // it off also carries the hero into it.
    play({.heroX = 212.5f,
          .enemies = {enemyAt("hatena", 212.5f, 100)},
          .rows = {"......####", "", "", floorRow(60)}});
    Zandel* z = hero();
    step();
    press(kJumpButton);
    step();
    release(kJumpButton);
    stepUntil([&] { return z->state != Zandel::kPlaying; }, 30);
    EXPECT_EQ(z->state, Zandel::kStopped);
    EXPECT_EQ(GameManager::sharedManager()->deathCount, 1);
}

} // namespace

/*
 * Plays small hand-made stages and checks what stage objects do in the frame loop: waking near the
 * view, sleeping far from it, falling, turning at walls, killing the hero and being stamped.
 * playWith turns rows and object texts into a map and starts it as 1-1; a test then takes the
 * object from the layer's list, may hold a button, and steps frames until a state changes. Tests
 * that run through a table call startAfresh before building the next stage. Positions are centres
 * in points, with y growing upwards.
 */
#include "GameSceneTestSupport.h"

#include "engine/Actions.h"

using namespace stagetest;

namespace {

// The base behaviour every stage object inherits, seen through the stage loop.
struct GameSceneObjectsTest : StageTest {
    // The floor goes in after the given rows, so the last row passed lies directly on it and spans
    // y 25 to 50. The default 80 columns make a map 2000 points wide, which the limits in the
    // tests below rely on.
    GameSceneLayer* playWith(float heroX, std::vector<std::string> enemies,
                             std::vector<std::string> rows = {}, float heroY = kOnBottomFloor,
                             int columns = 80) {
        StageMap map;
        map.rows = std::move(rows);
        map.rows.push_back(floorRow(columns)); // 25 points each
        map.events = {startAt(heroX, heroY)};
        map.enemies = std::move(enemies);
        return play("1-1", map);
    }
    // Returns the first match and skips entries that are no TestObject. A label that is not in the
    // list gives nullptr.
    static TestObject* object(const std::string& label) {
        for (engine::Ref* entry : *layer()->objects) {
            auto* o = dynamic_cast<TestObject*>(entry);
            if (o && o->label == label) return o;
        }
        return nullptr;
    }
};

TEST_F(GameSceneObjectsTest, ObjectsOnTheFirstScreenStartAwake) {
    playWith(200, {enemyAt("block", 697, 37.5f, {{"param1", "697"}}),
                   enemyAt("block", 698, 37.5f, {{"param1", "698"}})});
    EXPECT_EQ(object("697")->isActive, 1);
    EXPECT_TRUE(object("697")->isVisible());
    EXPECT_EQ(object("698")->isActive, 0);
    EXPECT_FALSE(object("698")->isVisible());
}

// Ten frames at 2.5 a frame bring the hero 25 points closer, which is why the results are read
// twice: an object 370 ahead is still too far after one frame, but 345 ahead, within 360, after
// ten. One that starts 330 ahead is past the edge already and stays asleep although it is nearer.
TEST_F(GameSceneObjectsTest, ASleepingObjectWakesOnlyWhileTheHeroWalksTowardsItAtTheEdgeOfTheView) {
    const struct {
        const char* name;
        float heroX;
        engine::Vec2 button; // null: standing still
        float objectX;
        bool awakeAfterOne, awakeAfterTen;
    } cases[] = {
        {"350 ahead to the right", 1000, kRightButton, 1350, true, true},
        {"370 ahead: wakes once within 360", 1000, kRightButton, 1370, false, true},
        {"330 ahead: already inside the view", 1000, kRightButton, 1330, false, false},
        {"350 ahead but the hero stands still", 1000, {}, 1350, false, false},
        {"450 ahead to the left", 1500, kLeftButton, 1050, true, true},
        {"400 ahead to the left", 1500, kLeftButton, 1100, false, false},
        {"behind the hero", 1000, kLeftButton, 1350, false, false},
        // The map is 2000 wide: beyond x 1666 the view is pinned at its right end.
        {"450 ahead to the left, the view pinned at the map's end", 1700, kLeftButton, 1250, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        playWith(c.heroX, {enemyAt("block", c.objectX, 37.5f)});
        TestObject* o = dynamic_cast<TestObject*>(layer()->objects->objectAtIndex(0));
        ASSERT_EQ(o->isActive, 0);
        // A default Vec2 is zero, so a case with {} holds no button.
        if (c.button.x != 0) press(c.button);
        step();
        EXPECT_EQ(o->isActive, c.awakeAfterOne ? 1 : 0);
        step(9);
        EXPECT_EQ(o->isActive, c.awakeAfterTen ? 1 : 0);
        if (c.awakeAfterTen) {
            EXPECT_TRUE(o->isVisible());
            EXPECT_EQ(o->dir, c.heroX < c.objectX ? -1 : 1) << "wakes facing the hero";
        }
    }
}

// The gap starts at 110 and grows by about 1 a frame, so it passes 480 after some 370 frames,
// within the limit of 600. The 120 columns (3000 points) leave room: 600 frames at 2.5 take the
// hero from 800 to 2300.
TEST_F(GameSceneObjectsTest, AnAwakeObjectLeftFarBehindSleepsHiddenAtItsStart) {
    playWith(800, {enemyAt("walker", 690, 35)}, {}, kOnBottomFloor, 120);
    TestObject* o = dynamic_cast<TestObject*>(layer()->objects->objectAtIndex(0));
    ASSERT_EQ(o->isActive, 1);
    press(kRightButton);
    // The walker follows at 1.5 a frame while the hero pulls away at 2.5.
    stepUntil([&] { return o->isActive == 0; }, 600);
    EXPECT_EQ(o->isActive, 0);
    EXPECT_FALSE(o->isVisible());
    EXPECT_EQ(o->mapPos, engine::Vec2(690, 35));
    // The object is back at 690 by now, so this gap is measured from its start, not from where it
    // stopped walking.
    EXPECT_GE(hero()->mapPos.x - o->mapPos.x, 480);
}

TEST_F(GameSceneObjectsTest, AnAwakeObjectSleepsOnlyOnceItIsOffTheMapByItsWholeSize) {
    // A block is 25 x 25: the test is against its full width and height, not half of them.
    const struct {
        const char* name;
        // On the 2000 x 500 map a size of 25 puts the limits at -25 and 2025 across and at -25 and
        // 525 in height; each pair of cases stands one point to either side of one.
        engine::Vec2 at;
        bool sleeps;
    } cases[] = {
        {"left, by less than its width", {-24, 100}, false},   {"left, by more", {-26, 100}, true},
        {"right, by less than its width", {2024, 100}, false}, {"right, by more", {2026, 100}, true},
        {"below, by less than its height", {300, -24}, false}, {"below, by more", {300, -26}, true},
        {"above, by less than its height", {300, 524}, false}, {"above, by more", {300, 526}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        // The hero at the map's end nearest the block, so that distance puts nothing to sleep.
        playWith(c.at.x > 1000 ? 1900 : 200, {enemyAt("block", c.at.x, c.at.y)});
        TestObject* o = dynamic_cast<TestObject*>(layer()->objects->objectAtIndex(0));
        // Only an awake object can show that it falls asleep, so one left asleep by the first
        // screen is woken by hand.
        if (!o->isActive) o->active();
        step();
        EXPECT_EQ(o->isActive, c.sleeps ? 0 : 1);
    }
}

// The hero stands still and the walker comes to him: 100 points at 1.5 a frame take at most 67
// frames, so 120 are enough.
TEST_F(GameSceneObjectsTest, AWalkerRunIntoKillsTheHero) {
    playWith(200, {enemyAt("walker", 300, 35)});
    Zandel* z = hero();
    stepUntil([&] { return z->state == Zandel::kStopped; }, 120);
    ASSERT_EQ(z->state, Zandel::kStopped);
    EXPECT_EQ(GameManager::sharedManager()->deathCount, 1);
    EXPECT_TRUE(z->isFrameDisplayed(gametest::cachedFrame("zd_death.png")));
}

TEST_F(GameSceneObjectsTest, AWalkerLandedOnFromAboveIsStampedFallsAndLeaves) {
    // The walker paces in a one-cell pit between two walls (x 300 to 325); the hero drops into it.
    playWith(312.5f, {enemyAt("walker", 312.5f, 35)}, {"...........#.#"}, 200);
    Zandel* z = hero();
    auto* walker = dynamic_cast<TestObject*>(layer()->objects->objectAtIndex(0));
    // The walker leaves the layer and its list further down; this reference keeps it alive so that
    // its state and position can still be read.
    engine::RefPtr<TestObject> keep = walker;
    // Stops on the hero's death too, so a missed stamp shows in the next check without running out
    // the limit.
    stepUntil([&] { return walker->state != Enemy::kAlive || z->state != Zandel::kPlaying; }, 120);
    ASSERT_EQ(z->state, Zandel::kPlaying);
    ASSERT_EQ(walker->state, Enemy::kDying);
    EXPECT_EQ(z->speedY, -6) << "the hero bounces";
    EXPECT_EQ(countEffect("ston.wav"), 1);
    EXPECT_TRUE(walker->isFlipY());

    // Solid for the hero while it falls: the hero lets it go once it has gone.
    z->solidObjects->addObject(walker);
    float lastY = walker->mapPos.y;
    for (int i = 0; i < 60 && walker->state == Enemy::kDying; ++i) {
        step();
        if (walker->state != Enemy::kDying) break; // left in this frame, where it was
        ASSERT_LT(walker->mapPos.y, lastY) << "falls through the floor";
        // Not updated in the frame it leaves, so after the loop this is the last height seen
        // during the fall.
        lastY = walker->mapPos.y;
    }
    EXPECT_EQ(walker->state, Enemy::kGone);
    EXPECT_LT(lastY, 0) << "leaves once its centre is below the map";
    EXPECT_EQ(walker->getParent(), nullptr);
    EXPECT_EQ(layer()->objects->count(), 0u);
    step();
    EXPECT_EQ(z->solidObjects->count(), 0u) << "dropped by the hero's next frame";
}

// The speed is raised before the move, so the first frame already drops 0.6.
TEST_F(GameSceneObjectsTest, AFallingObjectSpeedsUpBy0Point6AndLandsExactlyOnTheFloor) {
    playWith(200, {enemyAt("walker", 600, 300)});
    auto* o = dynamic_cast<TestObject*>(layer()->objects->objectAtIndex(0));
    std::vector<float> drops;
    float y = o->mapPos.y;
    for (int i = 0; i < 3; ++i) {
        step();
        drops.push_back(y - o->mapPos.y);
        y = o->mapPos.y;
    }
    EXPECT_NEAR(drops[0], 0.6f, 1e-4);
    EXPECT_NEAR(drops[1], 1.2f, 1e-4);
    EXPECT_NEAR(drops[2], 1.8f, 1e-4);
    stepUntil([&] { return o->checkSetLand(); }, 120);
    // Compared exactly: the object must be set on the surface, 25 plus its half height of 10, and
    // not stay where the last drop took it.
    EXPECT_EQ(o->mapPos.y, 35) << "the bottom edge on the floor's top";
    EXPECT_EQ(o->speedY, 0);
}

TEST_F(GameSceneObjectsTest, AWalkerTurnsAtWallsWithItsEdgeFlushOnTheCellBoundary) {
    // Walls in columns 20 (x 500 to 525) and 30 (x 750 to 775).
    playWith(200, {enemyAt("walker", 600, 35)},
             {std::string(20, '.') + "#" + std::string(9, '.') + "#",
              std::string(20, '.') + "#" + std::string(9, '.') + "#"});
    auto* o = dynamic_cast<TestObject*>(layer()->objects->objectAtIndex(0));
    ASSERT_EQ(o->dir, -1);
    int turns = 0;
    int lastDir = o->dir;
    // The centre can move between 535 and 740. The first turn comes after 65 points, about 44
    // frames, and the second after 205 more, about 137 frames, so 400 frames cover both.
    for (int i = 0; i < 400; ++i) {
        step();
        ASSERT_GE(o->mapPos.x - 10, 525) << "frame " << i;
        ASSERT_LE(o->mapPos.x + 10, 750) << "frame " << i;
        if (o->dir != lastDir) {
            ++turns;
            // A walker now facing right has just turned at the left wall, so its left edge is the
            // one to compare; facing left, it is the right edge.
            EXPECT_EQ(o->dir == 1 ? o->mapPos.x - 10 : o->mapPos.x + 10, o->dir == 1 ? 525 : 750);
            lastDir = o->dir;
        }
    }
    EXPECT_GE(turns, 2);
}

// Stands in for an object with a timer or an action still to come when its stage ends.
class PendingObject : public TestObject {
public:
    ENGINE_CREATE_FUNC(PendingObject)
    int touched = 0;
    void touch(float) { ++touched; }
    void touchByAction() { ++touched; }
};

TEST_F(GameSceneObjectsTest, AnObjectThatOutlivesItsStageIsNeverTouchedByItsTimersOrActions) {
    playWith(200, {enemyAt("walker", 300, 35)});
    // Held here so that it outlives its layer: a late call would raise touched on a live object
    // and be seen.
    engine::RefPtr<PendingObject> held = PendingObject::create();
    held->setUp("walker", {320, 35}, "pending");
    layer()->addChild(held.get());
    held->scheduleOnce(ENGINE_SCHEDULE(PendingObject::touch), 3.0f);
    held->runAction(engine::Sequence::create(
        engine::DelayTime::create(3.0f),
        engine::CallFunc::create(held.get(), ENGINE_CALLFUNC(PendingObject::touchByAction))));
    press(kPauseButton); // retire: the stage fades out and is gone after a second
    // Both calls are due after 3 seconds, 180 frames, so the stage has to be gone within 120 for
    // the test to mean anything. The 300 frames that follow run well past that moment.
    stepUntil([] { return layer() == nullptr; }, 120);
    ASSERT_EQ(layer(), nullptr);
    step(300);
    EXPECT_EQ(held->touched, 0) << "the stage is gone: nothing of it runs on";
}

} // namespace

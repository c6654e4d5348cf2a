/*
 * Checks where the map and the hero stand on the screen. The first test calls placeMapAndHero on
 * nodes made by hand; the others play a stage and step it frame by frame. Throughout, a screen
 * position is the map node's position plus the object's mapPos, so the two must always move
 * together.
 */
#include "GameSceneTestSupport.h"

using namespace stagetest;

namespace {

struct CameraTest : StageTest {};

TEST_F(CameraTest, KeepsTheHeroCentredExceptNearEitherEndOfTheMap) {
    // The hero is held at x 284, so the map goes to 284 - heroX, 400 giving -116. It never goes
    // above -50, reached at 284 + 50 = 334, nor below 568 - mapWidth + 50, which is -382 for a
    // width of 1000. At 668 both limits are -50 and the map stands still; at 400 the right limit
    // of 218 wins.
    const struct {
        const char* name;
        float mapWidth, heroX;
        float mapX, heroScreenX;
    } cases[] = {
        {"left end", 1000, 100, -50, 50},
        {"scrolling starts past 334", 1000, 334, -50, 284},
        {"scrolling", 1000, 400, -116, 284},
        {"right end", 1000, 900, -382, 518},
        {"window + 100 wide, left", 668, 60, -50, 10},
        {"window + 100 wide, middle", 668, 334, -50, 284},
        {"window + 100 wide, right", 668, 608, -50, 558},
        {"narrower than the window: the right end wins", 400, 200, 218, 418},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<engine::Node> map = engine::Node::create();
        map->setContentSize({c.mapWidth, 500});
        engine::RefPtr<Zandel> z = Zandel::create();
        z->mapPos = {c.heroX, 140};
        GameSceneLayer::placeMapAndHero(map, z);
        EXPECT_EQ(map->getPosition(), engine::Vec2(c.mapX, -75));
        EXPECT_EQ(z->getPosition(), engine::Vec2(c.heroScreenX, 140 - 75));
    }
}

TEST_F(CameraTest, WalkingRightTheMapStartsToScrollOnceTheHeroIsPast334) {
    StageMap map;
    map.rows = {floorRow(40)};
    map.events = {startAt(300, kOnBottomFloor)};
    play("1-1", map);
    Zandel* z = hero();
    GameSceneLayer* stage = layer();
    press(kRightButton);
    // Makes sure the walk really passed 334; without it the loop could succeed on the unscrolled
    // part alone.
    bool scrolled = false;
    for (int i = 0; i < 40; ++i) {
        step();
        const float x = z->mapPos.x;
        const bool past = x > 334;
        scrolled = scrolled || past;
        ASSERT_EQ(stage->tileMap->getPositionX(), past ? 284 - x : -50) << "hero at " << x;
        ASSERT_EQ(z->getPositionX(), past ? 284 : x - 50) << "hero at " << x;
    }
    EXPECT_TRUE(scrolled);
}

TEST_F(CameraTest, OnlyAwakeObjectsAreMovedOnTheScreen) {
    StageMap map;
    map.rows = {floorRow(80)};
    map.events = {startAt(300, kOnBottomFloor)};
    map.enemies = {enemyAt("block", 400, 37.5f), enemyAt("block", 1500, 37.5f)};
    play("1-1", map);
    step();
    GameSceneLayer* stage = layer();
    // The objects come in the reverse order of map.enemies, so index 1 is the enemy at 400. The
    // two position checks below fail first if that order changes.
    auto* awake = stage->objects->at<Enemy>(1);
    auto* asleep = stage->objects->at<Enemy>(0);
    ASSERT_EQ(awake->mapPos.x, 400);
    ASSERT_EQ(asleep->mapPos.x, 1500);
    EXPECT_EQ(awake->getPosition(), engine::Vec2(400 + stage->tileMap->getPositionX(), 37.5f - 75));
    EXPECT_EQ(asleep->isActive, 0);
    EXPECT_FALSE(asleep->isVisible());
    EXPECT_EQ(asleep->getPosition(), engine::Vec2(0, 0)) << "never placed while asleep";
}

} // namespace

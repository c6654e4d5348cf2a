#include "GameSceneTestSupport.h"

#include "EnemyData/FallingTraps.h"

#include <cmath>
#include <tuple>

using namespace stagetest;

namespace {

// The traps' pictures at the sizes of the content pack, in pixels.
constexpr std::tuple<const char*, int, int> kPictures[] = {
    {"ringo0.png", 48, 48},     {"ringo1.png", 48, 48},       {"hari.png", 44, 50},
    {"kokesi.png", 32, 60},     {"miira_kokesi.png", 32, 60}, {"yuka1.png", 50, 50},
    {"yuka3.png", 150, 50},     {"cloud.png", 100, 50},       {"mirror.png", 80, 56},
    {"tyuui.png", 56, 56},      {"tyupa.png", 50, 50},        {"blackfall.png", 50, 50},
    {"fall_pira.png", 100, 50}, {"stone3.png", 150, 150},     {"bannerC.png", 200, 100},
};

// The traps built by the real factory, played through the stage loop. The hero is 20 points wide.
struct FallingTrapsTest : StageTest {
    void SetUp() override {
        StageTest::SetUp();
        GetEnemy::setMakerForTests({});
        for (const auto& [name, w, h] : kPictures)
            gametest::addSolidFrame(name, w, h);
    }

    static void setEasy(bool on) { GameManager::sharedManager()->easyMode = on ? 1 : 0; }

    // A stage with a floor along the bottom row, `rows` above it.
    GameSceneLayer* playWith(engine::Vec2 hero, std::vector<std::string> enemies,
                             const Properties& properties = {}, std::vector<std::string> rows = {},
                             int columns = 80) {
        StageMap map;
        map.rows = std::move(rows);
        map.rows.push_back(floorRow(columns));
        map.properties = properties;
        map.events = {startAt(hero.x, hero.y)};
        map.enemies = std::move(enemies);
        return play("1-1", map);
    }

    // The first stage object of class T.
    template <class T = Enemy>
    static T* find() {
        for (engine::Ref* entry : *layer()->objects)
            if (auto* o = dynamic_cast<T*>(entry)) return o;
        return nullptr;
    }

    // How far `trap` moves down in each of the next `frames` frames.
    static std::vector<float> drops(const Enemy* trap, int frames) {
        std::vector<float> result;
        for (int i = 0; i < frames; ++i) {
            const float y = trap->mapPos.y;
            step();
            result.push_back(y - trap->mapPos.y);
        }
        return result;
    }

    static void expectDrops(const std::vector<float>& actual, const std::vector<float>& expected) {
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-4) << "frame " << i + 1;
    }

    int countLogged(const std::string& part) const {
        return static_cast<int>(std::count_if(logLines.begin(), logLines.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos;
        }));
    }
};

TEST_F(FallingTrapsTest, EachTrapSetsOffWhereItsTriggerSays) {
    const engine::Vec2 none{};
    const struct {
        const char* name;
        const char* map;
        bool easy;
        float trapY, heroX;
        engine::Vec2 button;
        float triggerX; // the hero's x in the frame the trap is set off; < 0: never
    } cases[] = {
        // The apple, 24 wide at x 500: the hero's middle 80 % reaches its columns.
        {"apple from the left", "fallringo", false, 150, 460, kRightButton, 480},
        {"apple from the left, easy mode reaches further", "fallringo", true, 150, 452, kRightButton, 472},
        {"apple from the right", "fallringo", false, 150, 540, kLeftButton, 520},
        {"apple from the right, easy mode as normal", "fallringo", true, 150, 540, kLeftButton, 520},
        // The doll, 16 wide: its whole width on either side, in any mode.
        {"doll from the left", "kokesi", false, 150, 446, kRightButton, 466},
        {"doll from the left, easy mode", "kokesi", true, 150, 446, kRightButton, 466},
        {"doll from the right", "kokesi", false, 150, 554, kLeftButton, 534},
        // The shaking spike, 22 wide: the hero's centre in its columns.
        {"shaking spike from the left", "harimove", false, 150, 469, kRightButton, 489},
        {"shaking spike from the right", "harimove", false, 150, 531, kLeftButton, 511},
        // The mirror, 40 wide: the hero's right side reaching its left edge, at most 100 below it.
        {"mirror from the left", "mirror", false, 130, 456, kRightButton, 476},
        {"mirror from the left, easy mode", "mirror", true, 130, 446, kRightButton, 466},
        {"mirror with the hero already to its right", "mirror", false, 130, 640, none, 640},
        {"mirror just 100 above the hero", "mirror", false, 137.5f, 456, kRightButton, 476},
        {"mirror more than 100 above the hero", "mirror", false, 138, 456, kRightButton, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        setEasy(c.easy);
        playWith({c.heroX, kOnBottomFloor}, {enemyAt(c.map, 500, c.trapY)});
        auto* trap = find<FallEnemy>();
        ASSERT_NE(trap, nullptr);
        const bool mirror = dynamic_cast<Mirror*>(trap) != nullptr;
        if (c.button.x != 0) press(c.button);
        float heroXThen = -1;
        for (int i = 0; i < 40 && heroXThen < 0; ++i) {
            step();
            ASSERT_EQ(hero()->state, Zandel::kPlaying);
            if (trap->isFalling == 1) {
                heroXThen = hero()->mapPos.x;
            } else if (mirror) {
                EXPECT_FALSE(trap->isVisible()) << "a hanging mirror is not seen";
            }
        }
        EXPECT_EQ(heroXThen, c.triggerX);
        const bool silent = std::string(c.map) == "harimove" || c.triggerX < 0;
        EXPECT_EQ(countEffect("fall.mp3"), silent ? 0 : 1);
        if (mirror && c.triggerX >= 0) {
            EXPECT_TRUE(trap->isVisible());
        }
    }
}

TEST_F(FallingTrapsTest, EachDroppingTrapHasItsPictureOrderAndFallSpeed) {
    const struct {
        const char* name;
        const char* picture;
        int zOrder;
        float gravity;
    } cases[] = {
        {"fallringo", "ringo0.png", 0, 2},    {"hari", "hari.png", -50, 2},
        {"kokesi", "kokesi.png", -3, 2},      {"miira_kokesi", "miira_kokesi.png", 0, 2},
        {"cloud", "cloud.png", 0, 2},         {"tyuui", "tyuui.png", 0, 2},
        {"tyupa", "tyupa.png", -101, 1},      {"blackfall", "blackfall.png", 0, 2},
        {"fall_pira", "fall_pira.png", 0, 2}, {"fallstone2", "stone3.png", 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        // The hero stands right under it, far below.
        playWith({500, kOnBottomFloor}, {enemyAt(c.name, 500, 300)});
        auto* trap = find<FallEnemy>();
        ASSERT_NE(trap, nullptr);
        EXPECT_TRUE(trap->isFrameDisplayed(gametest::cachedFrame(c.picture)));
        EXPECT_EQ(trap->getZOrder(), c.zOrder);
        // Set off in the first frame, moving from the next; 10 a frame at most.
        const float g = c.gravity;
        expectDrops(drops(trap, 4), {0, g, 2 * g, 3 * g});
        EXPECT_EQ(trap->isFalling, 1);
        EXPECT_EQ(countEffect("fall.mp3"), 1);
        EXPECT_EQ(trap->mapPos.x, 500);
    }
}

TEST_F(FallingTrapsTest, AFallingAppleFallsThroughTheFloorAndIsGoneOnceBelowTheMap) {
    // The hero on a ledge (top at y 200) right above the apple: no height condition.
    std::vector<std::string> rows(7);
    rows[0] = std::string(18, '.') + "#####"; // row 12, y 175 to 200
    playWith({500, 212.5f}, {enemyAt("fallringo", 500, 100)}, {}, rows);
    engine::RefPtr<FallEnemy> apple = find<FallEnemy>();
    ASSERT_NE(apple.get(), nullptr);
    EXPECT_GT(apple->getNumberOfRunningActions(), 0u) << "the apple sways while it hangs";
    step();
    ASSERT_EQ(apple->isFalling, 1);
    EXPECT_EQ(apple->getNumberOfRunningActions(), 0u) << "and freezes when it lets go";
    expectDrops(drops(apple, 7), {2, 4, 6, 8, 10, 10, 10});
    // Down to 50, then on through the floor to 0, which is still in the map ...
    expectDrops(drops(apple, 5), {10, 10, 10, 10, 10});
    EXPECT_EQ(apple->mapPos.y, 0);
    EXPECT_EQ(apple->state, Enemy::kAlive);
    // ... and -10, which is not.
    step();
    EXPECT_EQ(apple->state, Enemy::kGone);
    EXPECT_EQ(apple->getParent(), nullptr);
    EXPECT_EQ(layer()->objects->count(), 0u);
    EXPECT_EQ(hero()->state, Zandel::kPlaying);
}

TEST_F(FallingTrapsTest, WalkingIntoATrapKillsWhetherItHangsOrFallsButNotTheHarmlessApple) {
    const struct {
        const char* name;
        const char* map;
        float trapY;
        bool kills;
        int fallingAtTheEnd;
    } cases[] = {
        // The shaking spike sets off only under the hero's centre: the hero's side is there first.
        {"a hanging spike", "harimove", 37.5f, true, 0},
        // Set off at x 480, it drops into the hero's way four frames later.
        {"a falling apple", "fallringo", 80, true, 1},
        {"the harmless apple", "ringo", 37.5f, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        playWith({460, kOnBottomFloor}, {enemyAt(c.map, 500, c.trapY)});
        auto* trap = find<FallEnemy>();
        ASSERT_NE(trap, nullptr);
        press(kRightButton);
        stepUntil([&] { return hero()->state != Zandel::kPlaying || hero()->mapPos.x >= 560; }, 60);
        EXPECT_EQ(hero()->state == Zandel::kStopped, c.kills);
        EXPECT_EQ(GameManager::sharedManager()->deathCount, c.kills ? 1 : 0);
        EXPECT_EQ(trap->isFalling, c.fallingAtTheEnd);
        if (!c.kills) {
            EXPECT_EQ(trap->mapPos, engine::Vec2(500, 37.5f)) << "never moves";
            EXPECT_EQ(countEffect("fall.mp3"), 0);
        }
    }
}

TEST_F(FallingTrapsTest, LandingOnATrapNeitherBouncesNorHurtsButFallingOnThroughItKills) {
    // The spike only shakes, so the hero falling from above meets it (y 87.5 to 112.5).
    playWith({500, 200}, {enemyAt("harimove", 500, 100)});
    Zandel* z = hero();
    auto* spike = find<FallEnemy>();
    stepUntil([&] { return spike->checkContact(); }, 60);
    ASSERT_TRUE(spike->checkContact());
    EXPECT_EQ(z->state, Zandel::kPlaying);
    EXPECT_GT(z->speedY, 0) << "no bounce";
    EXPECT_EQ(countEffect("ston.wav"), 0);
    EXPECT_EQ(spike->state, Enemy::kAlive);
    // Not solid: once the hero's feet were below the spike's middle, the touch kills.
    stepUntil([&] { return z->state != Zandel::kPlaying; }, 5);
    EXPECT_EQ(z->state, Zandel::kStopped);
    EXPECT_EQ(GameManager::sharedManager()->deathCount, 1);
}

TEST_F(FallingTrapsTest, AShakingSpikeTremblesTwoPointsEitherSideAndNeverFalls) {
    // The hero stands under it, right of its centre: it wakes facing right.
    playWith({505, kOnBottomFloor}, {enemyAt("harimove", 500, 150)});
    auto* spike = find<FallEnemy>();
    step();
    ASSERT_EQ(spike->isFalling, 1);
    std::vector<float> xs;
    for (int i = 0; i < 6; ++i) {
        step();
        xs.push_back(spike->mapPos.x);
    }
    EXPECT_EQ(xs, (std::vector<float>{502, 500, 498, 500, 502, 500}));
    step(120);
    EXPECT_EQ(spike->mapPos.y, 150);
    EXPECT_GE(spike->mapPos.x, 498);
    EXPECT_LE(spike->mapPos.x, 502);
    EXPECT_EQ(spike->state, Enemy::kAlive);
    EXPECT_EQ(countEffect("fall.mp3"), 0);
}

TEST_F(FallingTrapsTest, ATrapThatWentToSleepHangsArmedAtItsStartWhenItWakes) {
    playWith({1100, kOnBottomFloor}, {enemyAt("harimove", 1500, 150)}, {}, {}, 160);
    auto* spike = find<FallEnemy>();
    ASSERT_EQ(spike->isActive, 0);
    press(kRightButton);
    stepUntil([&] { return spike->isFalling == 1; }, 200);
    ASSERT_EQ(spike->isFalling, 1) << "woke on the way and started shaking";
    stepUntil([&] { return spike->isActive == 0; }, 300);
    ASSERT_EQ(spike->isActive, 0) << "asleep once the hero is 480 away";
    EXPECT_EQ(spike->mapPos, engine::Vec2(1500, 150));
    release(kRightButton);
    press(kLeftButton);
    stepUntil([&] { return spike->isActive == 1; }, 30);
    ASSERT_EQ(spike->isActive, 1);
    EXPECT_EQ(spike->isFalling, 0);
    step(5);
    EXPECT_EQ(spike->mapPos, engine::Vec2(1500, 150)) << "hangs still until the hero is under it again";
}

TEST_F(FallingTrapsTest, TheRoundStoneTouchesOnlyWithinItsRadius) {
    // The stone, 75 wide at x 500: it touches the 20-wide hero when their centres are nearer
    // than 37.5 + 10. It sets off only once the hero is 45.5 from its centre, so it hangs here.
    const struct {
        const char* name;
        float heroX, stoneY;
        bool kills;
    } cases[] = {
        {"46.5 to the side", 453.5f, 37.5f, true},
        {"47.5 to the side: the circles only meet", 452.5f, 37.5f, false},
        {"46.5 to the side and 20 below: inside its box, outside its circle", 453.5f, 57.5f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        playWith({c.heroX, kOnBottomFloor}, {enemyAt("fallstone2", 500, c.stoneY)});
        auto* stone = find<FallEnemy>();
        step(20);
        EXPECT_EQ(stone->isFalling, 0);
        EXPECT_EQ(hero()->state == Zandel::kStopped, c.kills);
    }
}

TEST_F(FallingTrapsTest, AMirrorShowsItselfCracksTheBannerAndDropsSlowly) {
    const struct {
        const char* name;
        const char* overlay;
        bool banner;
    } cases[] = {
        {"on a banner stage", "BANNER", true},
        // Nothing to crack: it drops like any other trap.
        {"on a stage without a banner", "NONE", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        // The hero stands right of it: the mirror has no right-hand bound.
        GameSceneLayer* stage =
            playWith({640, kOnBottomFloor}, {enemyAt("mirror", 500, 130)}, {{"SPLAYER", c.overlay}});
        ASSERT_EQ(stage->bannerLayer != nullptr, c.banner);
        auto* bannerPicture =
            c.banner ? dynamic_cast<engine::Sprite*>(stage->bannerLayer->getChildren().front().get())
                     : nullptr;
        engine::RefPtr<FallEnemy> mirror = find<Mirror>();
        ASSERT_NE(mirror.get(), nullptr);
        EXPECT_EQ(mirror->getZOrder(), 101);
        EXPECT_EQ(mirror->isActive, 1);
        EXPECT_FALSE(mirror->isVisible());
        if (bannerPicture) {
            EXPECT_TRUE(bannerPicture->isFrameDisplayed(gametest::cachedFrame("bannerA.png")));
        }

        step();
        EXPECT_EQ(mirror->isFalling, 1);
        EXPECT_TRUE(mirror->isVisible());
        EXPECT_EQ(countEffect("fall.mp3"), 1);
        if (bannerPicture) {
            EXPECT_TRUE(bannerPicture->isFrameDisplayed(gametest::cachedFrame("bannerC.png")));
        }
        expectDrops(drops(mirror, 4), {1, 2, 3, 4});

        stepUntil([&] { return mirror->state == Enemy::kGone; }, 60);
        EXPECT_EQ(mirror->state, Enemy::kGone);
        EXPECT_LT(mirror->mapPos.y, 0);
        EXPECT_EQ(hero()->state, Zandel::kPlaying);
        EXPECT_EQ(countLogged("no banner"), c.banner ? 0 : 1);
    }
}

TEST_F(FallingTrapsTest, AFloorPieceTakesItsPictureFromItsParameter) {
    const struct {
        const char* param1;
        const char* picture; // null: none
        float width;
    } cases[] = {
        {"1", "yuka1.png", 25},
        {"3", "yuka3.png", 75},
        {"2", nullptr, 0},
        {"", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param1);
        startAfresh();
        Properties flags;
        if (*c.param1) flags.push_back({"param1", c.param1});
        playWith({200, kOnBottomFloor}, {enemyAt("yuka", 500, 100, flags)});
        auto* floor = find<Yuka>();
        ASSERT_NE(floor, nullptr) << "made with or without a picture";
        if (c.picture) {
            EXPECT_TRUE(floor->isFrameDisplayed(gametest::cachedFrame(c.picture)));
        }
        EXPECT_EQ(floor->getContentSize().width, c.width);
        EXPECT_EQ(floor->getZOrder(), 0);
        EXPECT_EQ(logged("no picture for param1"), c.picture == nullptr);
    }
}

TEST_F(FallingTrapsTest, AFloorPieceStopsTheHeroOnceThenGivesWayWithIt) {
    // Not solid here, so the hero falling from above reaches into it.
    playWith({500, 200}, {enemyAt("yuka", 500, 100, {{"param1", "1"}})});
    Zandel* z = hero();
    engine::RefPtr<Yuka> floor = find<Yuka>();
    stepUntil([&] { return floor->isFalling == 1; }, 60);
    ASSERT_EQ(floor->isFalling, 1);
    EXPECT_EQ(z->speedY, 0) << "the hero's fall is stopped";
    EXPECT_EQ(floor->mapPos.y, 100) << "nothing else in that frame";
    const float heroY = z->mapPos.y;
    expectDrops(drops(floor, 4), {0.6f, 1.2f, 1.8f, 2.4f});
    EXPECT_NEAR(heroY - z->mapPos.y, 6, 1e-4) << "the hero goes down with it";
    EXPECT_GT(z->speedY, 0) << "stopped only once";

    stepUntil([&] { return floor->state == Enemy::kGone; }, 120);
    EXPECT_EQ(floor->state, Enemy::kGone);
    EXPECT_LT(floor->mapPos.y + 12.5f, 0) << "gone once its top is below the map";
    EXPECT_GE(floor->mapPos.y + 12.5f, -10);
    EXPECT_EQ(z->state, Zandel::kPlaying) << "the floor never kills";
    EXPECT_EQ(z->mapPos.y, kOnBottomFloor);
}

TEST_F(FallingTrapsTest, AtAStageClearOnlyTheFloorPieceStaysAndKeepsFalling) {
    playWith({500, 200}, {enemyAt("yuka", 500, 100, {{"param1", "1"}}), enemyAt("fallringo", 300, 150),
                          enemyAt("harimove", 650, 150)});
    engine::RefPtr<Yuka> floor = find<Yuka>();
    stepUntil([&] { return floor->isFalling == 1; }, 60);
    ASSERT_EQ(floor->isFalling, 1);

    // What a goal does: freeze the hero's input and stop every object in list order.
    hero()->state = Zandel::kInputFrozen;
    std::vector<engine::RefPtr<Enemy>> all;
    for (engine::Ref* entry : *layer()->objects)
        all.emplace_back(dynamic_cast<Enemy*>(entry));
    for (Enemy* o : all)
        o->enemyClearStop();
    const float y = floor->mapPos.y;
    step(3);

    ASSERT_EQ(layer()->objects->count(), 1u);
    EXPECT_EQ(layer()->objects->objectAtIndex(0), floor.get());
    EXPECT_EQ(floor->state, Enemy::kAlive);
    EXPECT_NE(floor->getParent(), nullptr);
    EXPECT_LT(floor->mapPos.y, y);
    for (Enemy* o : all)
        if (o != floor.get()) {
            EXPECT_EQ(o->getParent(), nullptr);
        }
}

} // namespace

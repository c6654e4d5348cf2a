/*
 * Runs the special enemies through real stage frames: a test describes a small map, starts it,
 * presses or releases buttons, steps the game and then reads the state of the hero and the enemy.
 * The fixture's helpers build the map, look the enemy up in the running layer and measure jumps,
 * so the expected values are positions and counters that follow from 25-point cells and a walk of
 * 2.5 points a frame. The stage, the hero and the GameManager are shared through global accessors,
 * which is why a test that loops over cases calls startAfresh before it builds the next stage.
 * Checks of exact equality depend on the number of steps taken, so an added or removed step
 * changes the numbers.
 */
#include "GameSceneTestSupport.h"

#include "EnemyData/ShootersAndSpawners.h"
#include "EnemyData/SpecialCharacters.h"

#include <algorithm>

using namespace stagetest;

namespace {

// The hero stands on the bottom floor at x 200: its box spans y 25 to 50.
constexpr float kHeroX = 200;
constexpr float kHeroTop = 50;

// The picture sizes registered here matter to the tests: a 50 by 50 pixel frame gives a block 25
// points wide and high, and the wall and bump positions below are worked out from that.
struct SpecialCharactersTest : StageTest {
    void SetUp() override {
        StageTest::SetUp();
        GetEnemy::setMakerForTests({}); // the real factory, with the real classes
        for (const char* name : {"wizbo.png", "siro.png", "aka.png"})
            gametest::addSolidFrame(name, 50, 50);
        for (const char* name : {"zdta.png", "zdta2.png", "zdto.png", "zdti.png", "zdsima.png"})
            gametest::addSolidFrame(name, kHeroPixelWidth, kHeroPixelHeight);
        gametest::addSolidFrame("item_zdta.png", 40, 40);
        gametest::addSolidFrame("zdmura.png", 100, 100);
        gametest::addSolidFrame("hint_blind.png", 150, 100);
        gametest::addSolidFrame("hinotama0.png", 36, 36);
        gametest::addSolidFrame("hinotama1.png", 36, 36);
    }

    // Tests fill this by position, as in {enemies, rows, heroX, heroY, events}, and leave off the
    // tail to get the defaults. A new field belongs at the end, since one put in the middle would
    // shift the values in the existing braces.
    struct Stage {
        std::vector<std::string> enemies;
        std::vector<std::string> rows = {}; // above the bottom floor
        float heroX = kHeroX, heroY = kOnBottomFloor;
        std::vector<std::string> events = {};
    };
    GameSceneLayer* playStage(Stage s, int columns = 60) {
        StageMap map;
        map.columns = columns;
        map.rows = std::move(s.rows);
        // The floor goes in last because rows run from top to bottom. It has no gaps, so a test
        // that needs a pit in the bottom row has to build its own StageMap.
        map.rows.push_back(floorRow(columns));
        map.events = {startAt(s.heroX, s.heroY)};
        for (std::string& e : s.events)
            map.events.push_back(std::move(e));
        map.enemies = std::move(s.enemies);
        return play("1-1", map);
    }

    template <class T>
    static T* find() {
        // The first match in the layer's order wins, so this identifies an enemy only where the
        // stage holds one of that class. The result is a plain pointer; a caller that reads the
        // object after it has left the stage must hold its own reference.
        for (engine::Ref* entry : *layer()->objects)
            if (auto* o = dynamic_cast<T*>(entry)) return o;
        return nullptr;
    }
    static bool heroHolds(Enemy* object) { return hero()->solidObjects->containsObject(object); }
    static bool shows(const engine::Sprite* sprite, const char* picture) {
        return sprite->isFrameDisplayed(gametest::cachedFrame(picture));
    }
    // Both parts are needed: the height alone could match in passing, and the speed alone could be
    // zero in mid-air. It is equally true of a hero that has not jumped yet.
    static bool landed() { return hero()->mapPos.y == kOnBottomFloor && hero()->speedY == 0; }
    // One jump, held all the way, until the hero stands on the floor again; the highest its head
    // got.
    static float jumpAndLand() {
        press(kJumpButton);
        // The hero has to be off the floor before the wait starts, because landed() also holds
        // while it is still standing there.
        step();
        float top = 0;
        stepUntil([&] {
            top = std::max(top, hero()->mapPos.y + kHeroHalfHeight);
            return landed();
        });
        // The button is let go only after landing, so the jump gets its full height. The extra
        // frame with the button up separates this press from the one in the next call.
        release(kJumpButton);
        step();
        return top;
    }
    static bool clearScreenComing() {
        // Looks at the scene being faded in, not the one still running. No transition, no incoming
        // scene or a scene without children all give false, so it can be called at any time.
        engine::TransitionScene* t = transition();
        engine::Scene* in = t ? t->getInScene() : nullptr;
        return in && !in->getChildren().empty() &&
               dynamic_cast<ClearPlaceholderLayer*>(in->getChildren().front().get());
    }
};

// --- blocks bumped from below

TEST_F(SpecialCharactersTest, AWizboShowsItselfOnlyWhenBumpedAndIsSolidFromThenOn) {
    // In its sixth frame a held jump brings the hero's head to 93: into the block's bottom strip
    // (90 to 92.5).
    const float blockBottom = 90;
    // The block is placed by its centre: half of its 25 points above the bottom edge gives 102.5,
    // so it spans 90 to 115.
    playStage({{enemyAt("wizbo", 300, blockBottom + 12.5f)}});
    Wizbo* block = find<Wizbo>();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->isActive, 1);
    EXPECT_FALSE(block->isVisible()) << "hidden while awake";
    EXPECT_EQ(block->getZOrder(), -50);

    // Walking under it finds nothing there.
    press(kRightButton);
    // From 200 to 300 at 2.5 a frame takes 40 frames and ends exactly on 300, which puts the hero
    // straight under the block for the jump.
    stepUntil([&] { return hero()->mapPos.x >= 300; });
    release(kRightButton);
    step();
    EXPECT_EQ(block->shown, 0);
    EXPECT_FALSE(block->isVisible());
    EXPECT_FALSE(heroHolds(block));

    ASSERT_EQ(hero()->mapPos.x, 300);
    press(kJumpButton);
    bool bumped = false;
    // The lambda assigns and returns in one go, so the flag still tells after the wait whether the
    // bump came or the 30 frames ran out.
    stepUntil([&] { return bumped = block->shown == 1; }, 30);
    ASSERT_TRUE(bumped);
    // The head would have reached 93 in this frame; it is set back to the block's bottom edge at
    // 90. A positive speedY means downwards, so 1 is the start of the fall.
    EXPECT_EQ(hero()->mapPos.y + kHeroHalfHeight, blockBottom) << "the head just under the block";
    EXPECT_EQ(hero()->speedY, 1) << "the hero falls back";
    EXPECT_TRUE(block->isVisible());
    EXPECT_TRUE(heroHolds(block));
    EXPECT_EQ(countEffect("wizbo.mp3"), 1);
    stepUntil(landed);
    release(kJumpButton);
    step();

    EXPECT_LE(jumpAndLand(), blockBottom) << "a second jump hits it as a solid block";
    EXPECT_EQ(hero()->state, Zandel::kPlaying);
}

TEST_F(SpecialCharactersTest, EachBumpTurnsAKouhakuRedOrWhite) {
    // Solid, as the sphinx's blocks are: the strip 5 below the block is met on the way up, once a
    // jump, before the head hits the block.
    const float blockBottom = 90;
    // The collision property makes this block solid from the start, so the hero already holds it
    // before any bump, unlike the block in the test above.
    playStage({{enemyAt("kouhaku", kHeroX, blockBottom + 12.5f, {{"collision", "1"}})}});
    Kouhaku* block = find<Kouhaku>();
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(heroHolds(block));
    EXPECT_EQ(block->colour, 0);
    EXPECT_TRUE(shows(block, "siro.png"));

    const struct {
        int colour;
        const char* picture;
    } bumps[] = {{1, "aka.png"}, {0, "siro.png"}, {1, "aka.png"}};
    for (const auto& b : bumps) {
        EXPECT_EQ(jumpAndLand(), blockBottom) << "the hero's own head bump stops it at the block";
        EXPECT_EQ(block->colour, b.colour);
        EXPECT_TRUE(shows(block, b.picture));
    }
    // Three jumps with two sounds each make 6. The fourth jump below adds two more although the
    // colour stays, so the sound does not depend on the block turning.
    EXPECT_EQ(countEffect("wizbo.mp3"), 6) << "the block's toggle and the hero's head bump, each jump";

    // Set by hand to a value that is neither of the two the bumps switch between.
    block->colour = 2;
    jumpAndLand();
    EXPECT_EQ(block->colour, 2) << "only red and white turn";
    EXPECT_EQ(countEffect("wizbo.mp3"), 8);
}

// --- the twin

TEST_F(SpecialCharactersTest, TheTwinFollowsThePlayersRunsJumpsAndSpinsExactly) {
    // Both on the same floor: every frame the twin's height is the hero's.
    playStage({{enemyAt("zandel2", 100, kOnBottomFloor)}});
    Zandel2* twin = find<Zandel2>();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->isActive, 1);
    EXPECT_TRUE(shows(twin, "zd_death.png"));

    // Right is held from frame 1 and the first jump from 5 to 15. The press at 25 comes while the
    // hero is still in the air and starts the spin. Left goes down at 35 and right comes up at 36,
    // so both are held for one frame and the turn is covered too.
    const struct {
        int frame;
        bool press;
        engine::Vec2 button;
    } script[] = {
        {1, true, kRightButton},  {5, true, kJumpButton},  {15, false, kJumpButton},  {25, true, kJumpButton},
        {27, false, kJumpButton}, {35, true, kLeftButton}, {36, false, kRightButton},
    };
    std::size_t next = 0;
    float highest = 0;
    int longestHover = 0;
    for (int frame = 1; frame <= 80; ++frame) {
        // Input is applied before the step of its frame. The entries must stay in rising frame
        // order, because one whose frame has already passed would never match and would block
        // those after it.
        while (next < std::size(script) && script[next].frame == frame) {
            if (script[next].press) {
                press(script[next].button);
            } else {
                release(script[next].button);
            }
            ++next;
        }
        // The two start 100 points apart, so the distance moved in the step is compared across,
        // not the position.
        const float twinX = twin->mapPos.x, heroX = hero()->mapPos.x;
        step();
        SCOPED_TRACE("frame " + std::to_string(frame));
        // These are ASSERTs so that the test ends at the first frame where the two differ, which
        // the trace names; later frames would only repeat the same difference.
        ASSERT_EQ(twin->mapPos.y, hero()->mapPos.y);
        ASSERT_EQ(twin->speedY, hero()->speedY);
        ASSERT_EQ(twin->hoverFrames, hero()->hoverFrames);
        ASSERT_EQ(twin->mapPos.x - twinX, hero()->mapPos.x - heroX);
        ASSERT_EQ(twin->isFlipX(), hero()->isFlipX());
        highest = std::max(highest, twin->mapPos.y);
        longestHover = std::max(longestHover, twin->hoverFrames);
    }
    EXPECT_GT(highest, kOnBottomFloor + 50) << "it jumped";
    // 29 is the highest counter value seen after a step, for the hero as well, since the two were
    // equal in each frame.
    EXPECT_EQ(longestHover, 29) << "and spun in the air";
    EXPECT_EQ(twin->airActionUsed, 0) << "landed again";
    EXPECT_EQ(hero()->state, Zandel::kPlaying);
}

TEST_F(SpecialCharactersTest, TheTwinStopsAtItsOwnWallsAndSolidObjects) {
    // Between the twin (x 100) and the hero (x 200): a wall cell, or a solid block, at x 150 to 175.
    const struct {
        const char* name;
        Stage stage;
    } cases[] = {
        {"wall", {{enemyAt("zandel2", 100, kOnBottomFloor)}, {"......#"}}},
        {"solid object",
         {{enemyAt("zandel2", 100, kOnBottomFloor),
           enemyAt("kouhaku", 162.5f, 37.5f, {{"collision", "1"}})}}},
    };
    // The wall cell is the seventh in its row, so it starts at 6 x 25 = 150. The block centred on
    // 162.5 covers the same 150 to 175, which lets one set of checks serve both cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        playStage(c.stage);
        Zandel2* twin = find<Zandel2>();
        ASSERT_NE(twin, nullptr);
        press(kRightButton);
        // Unhindered, 30 frames would carry the twin 75 points to 175. It has to stop with its
        // centre half a body width, 10, short of 150, while the hero gets from 200 to 275.
        step(30);
        EXPECT_EQ(twin->mapPos.x, 150 - 10) << "against the left side";
        EXPECT_EQ(twin->mapPos.y, kOnBottomFloor);
        EXPECT_EQ(hero()->mapPos.x, kHeroX + 30 * 2.5f) << "the hero walks on";
    }
}

TEST_F(SpecialCharactersTest, TheTwinInAPitLosesTheStageStampedItDiesAndFromTheSideItIsHarmless) {
    {
        SCOPED_TRACE("a pit under the twin, the hero on safe ground");
        StageMap map;
        map.columns = 40;
        // Columns 2 and 3 are open, so the pit spans x 50 to 100 with the twin centred over it at
        // 75. The map is built by hand because playStage would add an unbroken floor under it.
        map.rows = {"##.." + std::string(36, '#')};
        map.events = {startAt(300, kOnBottomFloor)};
        map.enemies = {enemyAt("zandel2", 75, 100)};
        play("1-1", map);
        Zandel2* twin = find<Zandel2>();
        ASSERT_NE(twin, nullptr);
        stepUntil([&] { return hero()->state != Zandel::kPlaying; }, 60);
        EXPECT_EQ(hero()->state, Zandel::kStopped);
        // The floor's top is at 25, so the twin's centre has sunk below it while the hero has not
        // left its place.
        EXPECT_LT(twin->mapPos.y, 25);
        EXPECT_EQ(hero()->mapPos.y, kOnBottomFloor);
        EXPECT_EQ(GameManager::sharedManager()->deathCount, 1);
        EXPECT_TRUE(shows(hero(), "zd.png")) << "not a contact death: no death picture";
    }
    {
        SCOPED_TRACE("the hero lands on the twin");
        startAfresh();
        playStage({{enemyAt("zandel2", kHeroX, kOnBottomFloor)}, {}, kHeroX, 150});
        Zandel2* twin = find<Zandel2>();
        // The twin leaves the stage once it is gone, and its state and spinAction are read after
        // that; without this reference the pointer could dangle.
        engine::RefPtr<Zandel2> keep = twin;
        stepUntil([&] { return twin->state != Enemy::kAlive; }, 60);
        ASSERT_EQ(twin->state, Enemy::kDying);
        EXPECT_TRUE(twin->isFlipY());
        EXPECT_EQ(hero()->speedY, -6);
        EXPECT_EQ(countEffect("ston.wav"), 1);
        stepUntil([&] { return twin->state == Enemy::kGone; }, 60);
        EXPECT_EQ(twin->state, Enemy::kGone);
        EXPECT_EQ(twin->spinAction, nullptr) << "let go when it left";
        step(30);
        EXPECT_EQ(hero()->state, Zandel::kPlaying) << "a dying twin falling off the map loses nothing";
    }
    {
        SCOPED_TRACE("both walk left into the map's left bound and overlap there");
        startAfresh();
        playStage({{enemyAt("zandel2", 100, kOnBottomFloor)}});
        Zandel2* twin = find<Zandel2>();
        press(kLeftButton);
        // Both stop at 60: the twin after 16 frames, the hero after 56. The remaining 24 of the 80
        // frames are spent fully overlapped, which is where a harmful side contact would show.
        step(80);
        EXPECT_EQ(twin->mapPos.x, 60);
        EXPECT_EQ(hero()->mapPos.x, 60);
        EXPECT_EQ(twin->state, Enemy::kAlive);
        EXPECT_EQ(hero()->state, Zandel::kPlaying);
    }
}

// --- the power giver

TEST_F(SpecialCharactersTest, StampingZddaGivesTheHeroItsArmourAndRunningIntoItDoesNothing) {
    const struct {
        const char* name;
        float heroX, heroY;
        engine::Vec2 button;
        int ability;
    } cases[] = {
        {"landed on from above", 300, 150, {}, 3},
        {"run into", kHeroX, kOnBottomFloor, kRightButton, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        playStage({{enemyAt("zdda", 300, 35)}, {}, c.heroX, c.heroY});
        Zdda* zdda = find<Zdda>();
        ASSERT_NE(zdda, nullptr);
        engine::RefPtr<Zdda> keep = zdda;
        if (c.button.x != 0) press(c.button);
        // A hand-written loop, because the check needs the enemy's height from before the step in
        // which it is stamped. It also ends after 80 frames, which is how the case without a stamp
        // runs its course.
        for (int i = 0; i < 80 && zdda->state == Enemy::kAlive; ++i) {
            const float y = zdda->mapPos.y;
            step();
            if (zdda->state != Enemy::kAlive) {
                EXPECT_EQ(hero()->mapPos.y, y + 10) << "the hero's centre on its top edge";
            }
        }
        EXPECT_EQ(hero()->ability, c.ability);
        EXPECT_EQ(hero()->state, Zandel::kPlaying);
        if (c.ability == 3) {
            EXPECT_EQ(zdda->state, Enemy::kGone);
            EXPECT_EQ(zdda->getParent(), nullptr);
            // The picture is checked twice since it changes: zdta2.png one step after the stamp,
            // zdta.png 20 steps later.
            step();
            EXPECT_TRUE(shows(hero(), "zdta2.png"));
            step(20);
            EXPECT_TRUE(shows(hero(), "zdta.png")) << "the armour stays on";
        } else {
            EXPECT_EQ(zdda->state, Enemy::kAlive);
            // 80 frames at 2.5 carry an unhindered hero from 200 to 400, well past the enemy's
            // starting place at 300.
            EXPECT_GT(hero()->mapPos.x, 320) << "walked through it";
        }
    }
}

// --- the final opponent

struct ZdmuraTest : SpecialCharactersTest {
    // Beats the opponent (at x 300 on the floor) by running into it or by landing on it.
    Zdmura* beat(bool fromAbove, std::vector<std::string> events = {}) {
        // Reset before the stage is played, so that a value left by an earlier case cannot reach
        // the caller's check.
        GameManager::sharedManager()->bgmStarted = 0;
        if (fromAbove) {
            playStage({{enemyAt("zdmura", 300, 50)}, {}, 300, 200, std::move(events)});
        } else {
            playStage({{enemyAt("zdmura", 300, 50)}, {}, kHeroX, kOnBottomFloor, std::move(events)});
            press(kRightButton);
        }
        Zdmura* boss = find<Zdmura>();
        if (!boss) return nullptr;
        // The wait also ends when the hero stops playing or after 120 frames, so a returned
        // pointer does not mean the opponent was beaten; callers check its state themselves.
        stepUntil([&] { return boss->state != Enemy::kAlive || hero()->state != Zandel::kPlaying; }, 120);
        release(kRightButton);
        return boss;
    }
};

TEST_F(ZdmuraTest, RunningIntoTheOpponentBeatsItAsStampingDoesAndClearsTheGame) {
    const struct {
        const char* name;
        bool fromAbove, easy;
        int clearStage, clearStageEasy;
    } cases[] = {
        {"run into", false, false, 5, 5},
        {"landed on", true, false, 5, 5},
        {"landed on in easy mode", true, true, 2, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        GameManager* gm = GameManager::sharedManager();
        gm->easyMode = c.easy ? 1 : 0;
        // The two records start at different values below 5, so one left alone can be told from
        // one that was raised. A normal clear lifts both to 5; an easy one lifts only
        // clearStageEasy and leaves clearStage at 2.
        gm->clearStage = 2;
        gm->clearStageEasy = 3;
        Zdmura* boss = beat(c.fromAbove);
        ASSERT_NE(boss, nullptr);
        ASSERT_EQ(boss->state, Enemy::kDying);
        EXPECT_EQ(hero()->state, Zandel::kPlaying) << "the hero is not hurt";
        EXPECT_EQ(gm->deathCount, 0);
        EXPECT_TRUE(boss->isFlipY());
        EXPECT_EQ(countEffect("ston.wav"), 1);
        EXPECT_EQ(gm->bgmStarted, 0);
        EXPECT_FALSE(engine::AudioEngine::getInstance().isBackgroundMusicPlaying());
        EXPECT_EQ(hero()->speedY < 0, c.fromAbove) << "only a stamp bounces the hero";

        // Being beaten and being finished are separate moments: the opponent first falls out of
        // the map, and only then is the input frozen and the clear recorded.
        stepUntil([&] { return boss->finished == 1; }, 120);
        ASSERT_EQ(boss->finished, 1);
        EXPECT_LT(boss->mapPos.y, 0);
        EXPECT_EQ(hero()->state, Zandel::kInputFrozen);
        GameSceneLayer* stage = layer();
        EXPECT_EQ(stage->leftInput + stage->rightInput + stage->jumpInput + stage->retireInput, 0);
        EXPECT_EQ(countEffect("gameclear.wav"), 1);
        EXPECT_EQ(gm->clearStage, c.clearStage);
        EXPECT_EQ(gm->clearStageEasy, c.clearStageEasy);
        EXPECT_EQ(gm->newlyCleared, 1) << "the world map walks on to the area after the last";
        EXPECT_EQ(boss->getParent(), stage) << "never removed";
    }
}

TEST_F(ZdmuraTest, FourHundredFramesAfterTheGameClearTheHeroIsCarriedUpAndTheStageEnds) {
    const struct {
        const char* name;
        bool clearArea;
    } cases[] = {{"into the map's clear area", true}, {"a map without one: out of its top", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        std::vector<std::string> events;
        // The area covers the whole width of the map, 60 columns x 25 = 1500, at heights 400 to
        // 500, so the hero meets it wherever it was standing.
        if (c.clearArea) events.push_back(mapObject("clear", 0, 400, 1500, 100, {{"clear", "5"}}));
        Zdmura* boss = beat(false, std::move(events));
        ASSERT_NE(boss, nullptr);
        stepUntil([&] { return boss->finished == 1; }, 120);
        ASSERT_EQ(boss->finished, 1);
        // Gives the frozen hero a settled height and speed to be compared with; x is read
        // afterwards, since it must not change from here on.
        stepUntil(landed, 60);
        Zandel* z = hero();
        const float x = z->mapPos.x;

        // The counter has already advanced during the wait for the landing, so only the rest is
        // stepped: if it reads 3, 397 frames remain.
        step(400 - boss->finishFrames);
        EXPECT_EQ(boss->finishFrames, 400);
        EXPECT_EQ(z->mapPos, engine::Vec2(x, kOnBottomFloor)) << "frozen until now";
        EXPECT_EQ(z->speedY, 0);
        step();
        EXPECT_EQ(z->speedY, -0.65f) << "the 401st frame";
        float lastY = z->mapPos.y, lastRise = 0;
        // Each rise must beat the one before, so a constant speed would fail at the second pass.
        // Starting lastRise at 0 makes the first pass require an upward move.
        for (int i = 0; i < 20; ++i) {
            step();
            const float rise = z->mapPos.y - lastY;
            ASSERT_GT(rise, lastRise) << "faster and faster";
            lastY = z->mapPos.y;
            lastRise = rise;
        }

        stepUntil([&] { return z->state == Zandel::kStopped; }, 300);
        ASSERT_EQ(z->state, Zandel::kStopped);
        if (c.clearArea) {
            EXPECT_GE(z->mapPos.y, 400);
            EXPECT_LE(z->mapPos.y, 500);
        } else {
            // Without an area the end comes only when the hero's feet, not just its centre, are
            // above 500.
            EXPECT_GT(z->mapPos.y - kHeroHalfHeight, 500);
        }
        EXPECT_EQ(z->mapPos.x, x);
        step();
        EXPECT_TRUE(clearScreenComing()) << "then on to the stage select, as after every clear";
    }
}

// --- walkers that never sleep, the fire thrower and the hint sign

TEST_F(SpecialCharactersTest, TheRunnerTheHopperAndTheHintSignStayAwakeFarFromTheHero) {
    // The hero stands 1000 points away: any other object would have gone to sleep.
    const struct {
        const char* name;
        float walk; // points a frame, towards the hero
        bool hops;  // leaves the floor on its own
        bool moves;
    } cases[] = {
        {"zdto", 6, false, true},
        {"zdti", 2.5f, true, true},
        {"hint_blind", 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        // The map is 100 columns wide because the default 60 would end at 1500, exactly where the
        // enemy starts. Walkers start at floor height; the sign hangs at 100.
        playStage({{enemyAt(c.name, 1500, c.moves ? 37.5f : 100)}, {}, 500}, 100);
        // The stage holds a single enemy, so index 0 is the one under test. It is handled through
        // the base class because each case has a different type.
        auto* o = dynamic_cast<Enemy*>(layer()->objects->objectAtIndex(0));
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->isActive, 1);
        const engine::Vec2 start = o->mapPos;
        step();
        EXPECT_EQ(o->mapPos.x, start.x - c.walk);
        float highest = o->mapPos.y;
        for (int i = 0; i < 60; ++i) {
            step();
            highest = std::max(highest, o->mapPos.y);
        }
        EXPECT_EQ(o->isActive, 1);
        EXPECT_TRUE(o->isVisible());
        EXPECT_EQ(highest > start.y, c.hops);
        // One step before the loop and 60 in it make 61: zdto covers 366 points and ends at 1134,
        // zdti 152.5 and ends at 1347.5. The hops must not cost any horizontal speed.
        EXPECT_EQ(o->mapPos.x, start.x - 61 * c.walk);
    }
    // The hero walks right through the sign.
    startAfresh();
    playStage({{enemyAt("hint_blind", 300, 50)}});
    EXPECT_EQ(find<Hint_Blind>()->getZOrder(), -1);
    press(kRightButton);
    // 80 frames take the hero from 200 to 400, through the sign at 300.
    step(80);
    EXPECT_GT(hero()->mapPos.x, 380);
    EXPECT_EQ(hero()->state, Zandel::kPlaying);
}

TEST_F(SpecialCharactersTest, ZdsimaThrowsAPairOfFireballsEvery61Frames) {
    // It paces in a two-cell pit (x 100 to 150), the hero well out of the fireballs' reach.
    playStage({{enemyAt("zdsima", 125, kOnBottomFloor)}, {"...#..#"}, 500});
    Zdsima* thrower = find<Zdsima>();
    ASSERT_NE(thrower, nullptr);
    // Holding references does more than keep the objects readable: a fireball that was freed could
    // have its address reused by a later one, which would then be taken for one already seen.
    std::vector<engine::RefPtr<Hinotama>> seen;
    std::vector<int> throwFrames;
    // 200 frames have room for three throws, at 61, 122 and 183; the fourth would come at 244.
    for (int frame = 1; frame <= 200; ++frame) {
        step();
        int fresh = 0;
        for (engine::Ref* entry : *layer()->objects) {
            auto* fireball = dynamic_cast<Hinotama*>(entry);
            if (fireball && std::find(seen.begin(), seen.end(), fireball) == seen.end()) {
                seen.emplace_back(fireball);
                ++fresh;
                EXPECT_EQ(fireball->getParent(), layer());
            }
        }
        if (fresh == 0) continue;
        // Both fireballs must appear in the same frame. One thrown a frame late would fail here
        // and also add an extra entry to throwFrames.
        EXPECT_EQ(fresh, 2) << "frame " << frame;
        throwFrames.push_back(frame);
    }
    EXPECT_EQ(throwFrames, (std::vector<int>{61, 122, 183}));
    EXPECT_EQ(thrower->isActive, 1);
    EXPECT_EQ(hero()->state, Zandel::kPlaying);
}

} // namespace

/*
 * Builds small stages in the running game and checks how each walking, jumping, flying or lurking
 * enemy behaves against the hero. A test sets up a stage through the fixture's playWith, fetches
 * the enemy from the layer's object list, then drives the game frame by frame with step and
 * stepUntil while button presses move the hero. Tests that loop over a table of cases call
 * startAfresh before each stage, so that one case does not leak into the next. Expected distances
 * and frame counts are written out as numbers, so a change of pace, gravity or timing in an enemy
 * shows up here.
 */
#include "GameSceneTestSupport.h"

#include "BlindLayer.h"

#include "EnemyData/WalkersAndJumpers.h"
#include "Random.h"

#include <typeindex>

using namespace stagetest;

namespace {

struct Picture {
    const char* name;
    int width, height; // points
};

// The walkers' pictures at the sizes of the content pack.
constexpr Picture kPictures[] = {
    {"U.png", 20, 20},
    {"U_death.png", 20, 20},
    {"miira_U.png", 20, 20},
    {"harimogu0.png", 22, 20},
    {"harimogu1.png", 22, 20},
    {"ino0.png", 26, 20},
    {"ino1.png", 26, 20},
    {"sura0.png", 20, 16},
    {"sura1.png", 20, 16},
    {"miira_sura0.png", 20, 16},
    {"miira_sura1.png", 20, 16},
    {"nomi.png", 16, 16},
    {"kusa.png", 24, 14},
    {"suzume0.png", 20, 16},
    {"suzume1.png", 20, 16},
    {"zaurusu0.png", 28, 18},
    {"zaurusu1.png", 28, 18},
    {"hati0.png", 20, 14},
    {"hati1.png", 20, 14},
    {"penkihati0.png", 22, 14},
    {"penkihati1.png", 22, 14},
    {"penkihati_death.png", 22, 14},
    {"pengin0.png", 20, 22},
    {"pengin1.png", 20, 22},
    {"karakasa0.png", 20, 26},
    {"karakasa1.png", 20, 26},
    {"miira_pengin0.png", 20, 22},
    {"miira_pengin1.png", 20, 22},
    {"hitodama0.png", 18, 20},
    {"hitodama1.png", 18, 20},
    {"suteresa0.png", 24, 24},
    {"suteresa1.png", 24, 24},
    {"kuroneko.png", 22, 20},
    {"babble0.png", 20, 22},
};

struct WalkersAndJumpersTest : StageTest {
    void SetUp() override {
        StageTest::SetUp();
        GetEnemy::setMakerForTests({}); // the real classes through the real factory
        // The table is in points and each frame is registered at twice that, so U.png, 20 by 20,
        // becomes a 40 by 40 frame. Hit heights used in the tests below follow from these sizes:
        // half of 20 gives the kuri's 10.
        for (const Picture& p : kPictures)
            gametest::addSolidFrame(p.name, 2 * p.width, 2 * p.height);
    }

    // A floor along the bottom row, `rows` above it, the hero at (heroX, heroY).
    GameSceneLayer* playWith(float heroX, std::vector<std::string> enemies,
                             std::vector<std::string> rows = {}, float heroY = kOnBottomFloor,
                             int columns = 80) {
        // Rows are listed from the top down, so the floor has to be pushed last to end up beneath
        // the caller's rows. A cell is 25 points, which makes the default 80 columns 2000 points
        // wide.
        StageMap map;
        map.rows = std::move(rows);
        map.rows.push_back(floorRow(columns));
        map.events = {startAt(heroX, heroY)};
        map.enemies = std::move(enemies);
        return play("1-1", map);
    }
    // The flag sits in the shared manager and not in the stage. The tests set it after startAfresh
    // and before playWith, so it already holds when the enemies are built.
    void setEasy(bool easy) { GameManager::sharedManager()->easyMode = easy ? 1 : 0; }

    // The first object of class T itself (not of a subclass) in the stage's list.
    template <class T>
    static T* find() {
        // Comparing typeid demands the exact class, where a dynamic_cast would also accept a
        // subclass. Since newer objects stand nearer the front of the list, two enemies of one
        // class would yield the one named later in the map.
        for (engine::Ref* entry : *layer()->objects)
            if (entry && typeid(*entry) == typeid(T)) return static_cast<T*>(entry);
        // Null means that no such object is in the stage. Most callers use the result directly, so
        // a test has to place the enemy before it asks for it.
        return nullptr;
    }
    static bool showing(const Enemy* e, const char* picture) {
        return e->isFrameDisplayed(gametest::cachedFrame(picture));
    }
    // Death is read from the hero's state alone; the tests treat kStopped as dead.
    static bool heroDead() { return hero()->state == Zandel::kStopped; }
};

// --- the catalogue

TEST_F(WalkersAndJumpersTest, EveryMapNameBuildsItsClassWithItsPicture) {
    const struct {
        const char* name;
        // A type_info cannot be copied into a table, so type_index wraps it and supplies the
        // comparison.
        std::type_index type;
        const char* picture;
        int zOrder;
    } cases[] = {
        {"kuri", typeid(Kuri), "U.png", 0},
        {"kuri2", typeid(Kuri2), "U.png", 0},
        {"kuri3", typeid(Kuri3), "U.png", 0},
        {"kuri4", typeid(Kuri4), "miira_U.png", 0},
        {"harimogu", typeid(Harimogu), "harimogu0.png", 0},
        {"ino", typeid(Ino), "ino0.png", 0},
        {"sura", typeid(Sura), "sura0.png", 0},
        {"harisura", typeid(Harisura), "miira_sura0.png", 0},
        {"suzume", typeid(Suzume), "suzume0.png", 0},
        {"suzume2", typeid(Suzume2), "suzume0.png", 0},
        {"zaurusu", typeid(Zaurusu), "zaurusu0.png", 0},
        {"kuroneko", typeid(Kuroneko), "kuroneko.png", -101},
        {"babble", typeid(Babble), "babble0.png", 0},
        {"nomi", typeid(Nomi), "nomi.png", 0},
        {"kusa", typeid(Kusa), "kusa.png", -1},
        {"hati", typeid(Hati), "hati0.png", 0},
        {"hati2", typeid(Hati2), "hati0.png", 0},
        {"penkihati", typeid(PenkiHati), "penkihati0.png", 0},
        {"pengin", typeid(Pengin), "pengin0.png", 0},
        {"karakasa", typeid(Karakasa), "karakasa0.png", 0},
        {"miira_pengin", typeid(MiraPengin), "miira_pengin0.png", 0},
        {"hitodama", typeid(Hitodama), "hitodama0.png", 0},
        {"suteresa", typeid(Suteresa), "suteresa0.png", 0},
    };
    std::vector<std::string> enemies;
    float x = 1000; // all asleep, out of the hero's way
    for (const auto& c : cases) {
        enemies.push_back(enemyAt(c.name, x, 200));
        // With 23 entries the last enemy stands at 1000 + 22 * 30 = 1660, still inside the 2000
        // points of the map.
        x += 30;
    }
    playWith(200, enemies);
    const engine::Array& objects = *layer()->objects;
    // This has to be an assertion that stops the test, because the loop below computes indexes
    // from the table size: entry 0 is read from index 22.
    ASSERT_EQ(objects.count(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        // Objects go in at the front of the list, so the map's first is last.
        auto* e = dynamic_cast<Enemy*>(objects.objectAtIndex(std::size(cases) - 1 - i));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(std::type_index(typeid(*e)), c.type);
        EXPECT_TRUE(showing(e, c.picture));
        EXPECT_EQ(e->getZOrder(), c.zOrder);
        EXPECT_EQ(e->getParent(), layer());
    }

    EXPECT_EQ(find<Kuri>()->getColor(), (engine::Color3B{230, 120, 0}));
    EXPECT_EQ(find<Kuri3>()->getColor(), (engine::Color3B{64, 14, 121}));
    // Kuri2 is the only object of the stage that draws: red, green, blue from a fresh stage seed.
    Random::setSeed(19);
    // The stage already drew its tint while it was built, so resetting the seed now only replays
    // the same numbers. One statement for each channel keeps the draws in the order red, green,
    // blue.
    engine::Color3B tint;
    tint.r = static_cast<uint8_t>(Random::getRand(255));
    tint.g = static_cast<uint8_t>(Random::getRand(255));
    tint.b = static_cast<uint8_t>(Random::getRand(255));
    EXPECT_EQ(find<Kuri2>()->getColor(), tint);
    // The leapers wait in the bottom row whatever height the map gives them.
    EXPECT_EQ(find<Kuroneko>()->startPos.y, 12.5f);
    EXPECT_EQ(find<Babble>()->startPos.y, 12.5f);
}

// --- landing on them

TEST_F(WalkersAndJumpersTest, LandingOnEachKindKillsItBouncesOffItOrKillsTheHero) {
    // Dies means the enemy is stamped and the hero bounces, Bounces means the hero is thrown up
    // but the enemy lives on, and Kills means the touch costs the hero his life.
    enum Outcome { Dies, Bounces, Kills };
    const struct {
        const char* name;
        float y;          // the object's centre; walkers stand on the floor
        float halfHeight; // of its hit box's top above its centre
        Outcome outcome;
        float gap = 1;    // the hero's feet start this far above that top
        float heroDx = 0; // and this far to the right of the object
    } cases[] = {
        {"kuri", 35, 10, Dies},
        {"kuri2", 35, 10, Dies},
        {"ino", 35, 10, Dies},
        {"suzume", 100, 8, Dies},
        {"suzume2", 100, 8, Dies},
        {"hati", 100, 7, Dies},
        {"hati2", 100, 7, Dies},
        {"penkihati", 100, 7, Dies},
        {"pengin", 36, 11, Dies, 30},
        {"karakasa", 38, 13, Dies, 30},
        {"miira_pengin", 36, 11, Dies, 30},
        {"kuri4", 35, 10, Bounces},
        {"sura", 33, 8, Bounces},
        {"harimogu", 35, 10, Kills},
        {"harisura", 33, 8, Kills},
        {"nomi", 33, 8, Kills},
        {"kusa", 32, 7, Kills},
        {"hitodama", 100, 10, Kills},
        // It dives first: the hero catches up with it from above only after a few frames.
        {"zaurusu", 150, 9, Kills, 20, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        const float x = 312.5f;
        // For the kuri the hero's feet start at 35 + 10 + 1 = 46, one point above its top. For the
        // zaurusu they start at 150 + 9 + 20 = 179, with the hero 10 to its right.
        playWith(x + c.heroDx, {enemyAt(c.name, x, c.y)}, {}, c.y + c.halfHeight + c.gap + kHeroHalfHeight);
        auto* e = dynamic_cast<Enemy*>(layer()->objects->objectAtIndex(0));
        ASSERT_NE(e, nullptr);
        // Holds a reference of its own, so that the enemy can still be read if the stage drops it
        // from the list.
        engine::RefPtr<Enemy> keep = e;
        Zandel* z = hero();
        // Stop at the first touch, keeping where both were the frame before.
        float heroBottomBefore = 0, objectYBefore = 0;
        bool touched = false;
        for (int i = 0; i < 60 && !touched; ++i) {
            // Both heights are taken before the step, because the touching frame itself already
            // moves the two and may throw the hero upwards.
            heroBottomBefore = z->mapPos.y - kHeroHalfHeight;
            objectYBefore = e->mapPos.y;
            step();
            // Any of the three results ends the loop. A negative speedY means upward movement, and
            // it is the only sign left when the enemy survives and the hero is merely bounced.
            touched = heroDead() || e->state != Enemy::kAlive || z->speedY < 0;
        }
        ASSERT_TRUE(touched);
        // Measured against the object's centre, since its top may already be overlapped. Without
        // this check a touch from the side could pass as a landing in the Kills cases.
        ASSERT_GT(heroBottomBefore, objectYBefore) << "the hero came from above";
        switch (c.outcome) {
        case Dies:
            EXPECT_FALSE(heroDead());
            EXPECT_EQ(e->state, Enemy::kDying);
            EXPECT_EQ(z->speedY, Zandel::kBounceSpeed);
            EXPECT_EQ(countEffect("ston.wav"), 1);
            break;
        case Bounces:
            EXPECT_FALSE(heroDead());
            // The same bounce speed as for a stamp, so only the living enemy and the missing sound
            // tell the two outcomes apart.
            EXPECT_EQ(e->state, Enemy::kAlive);
            EXPECT_EQ(z->speedY, Zandel::kBounceSpeed);
            EXPECT_EQ(countEffect("ston.wav"), 0) << "a bounce without the stamp sound";
            break;
        case Kills:
            EXPECT_TRUE(heroDead());
            EXPECT_EQ(e->state, Enemy::kAlive);
            break;
        }
    }
}

TEST_F(WalkersAndJumpersTest, AStampedKuriLiesSquashedForASecondAndCannotHurt) {
    // The kuri's top is at 35 + 10 = 45, so feet at 46 leave a gap of one point. At a gravity of
    // 0.6 the hero falls 0.6 and then 1.2, which closes the gap in the second frame.
    playWith(312.5f, {enemyAt("kuri", 312.5f, 35)}, {}, 46 + kHeroHalfHeight);
    auto* kuri = find<Kuri>();
    // The kuri leaves the stage at the end of the test and its state and parent are read after
    // that, so the test keeps it alive itself.
    engine::RefPtr<Kuri> keep = kuri;
    ASSERT_EQ(stepUntil([&] { return kuri->state != Enemy::kAlive; }, 10), 2);
    const engine::Vec2 where = kuri->mapPos;
    EXPECT_TRUE(showing(kuri, "U_death.png"));
    EXPECT_FALSE(kuri->isFlipY()) << "squashed, not turned over";
    // The hero falls back onto it and stands in it.
    for (int i = 1; i < 60; ++i) {
        step();
        ASSERT_EQ(kuri->state, Enemy::kDying) << "frame " << i;
        ASSERT_EQ(kuri->mapPos, where);
        ASSERT_FALSE(heroDead());
    }
    // Shows that the 59 frames above tested something: the hero really overlaps the dying kuri and
    // is still unhurt.
    EXPECT_TRUE(hero()->box().intersectsRect(kuri->box())) << "the hero is standing in it";
    // The 60th frame after the stamp, and the first in which the kuri may be gone.
    step();
    EXPECT_EQ(kuri->state, Enemy::kGone);
    EXPECT_EQ(kuri->getParent(), nullptr);
    // The object list is looked at one step later than the kuri's own state and parent.
    step();
    EXPECT_EQ(layer()->objects->count(), 0u);
}

// --- the walkers' own paces

TEST_F(WalkersAndJumpersTest, Kuri2DashesOnlyWhileTheHeroIsJustAheadAndKeepsItsPaceInTheAir) {
    // The block covers x 575 to 775 with its top at y 75. A Kuri2 at 590, 85 therefore stands on
    // it near the left end and soon runs off that side.
    const std::vector<std::string> ledge = {std::string(23, '.') + "########",
                                            std::string(23, '.') + "########"};
    const struct {
        const char* name;
        std::vector<std::string> rows;
        engine::Vec2 at;
        float heroX;
        bool turnAway;
        // Expected change of x for a frame, negative to the left. An airStep of 0 marks the cases
        // that are not expected to leave the ground; an airborne frame that moved sideways would
        // fail there.
        float groundStep, airStep;
    } cases[] = {
        {"hero 100 ahead on its left", {}, {600, 35}, 500, false, -4, 0},
        {"hero 100 behind it", {}, {600, 35}, 700, true, -1, 0},
        {"dropped in with the hero ahead: walks until it lands", {}, {600, 100}, 500, false, -4, -1},
        {"runs off a ledge dashing: dashes on in the air", ledge, {590, 85}, 480, false, -4, -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        playWith(c.heroX, {enemyAt("kuri2", c.at.x, c.at.y)}, c.rows);
        auto* k = find<Kuri2>();
        // The hero is at 700, to the right of the enemy at 600, so a direction of -1 puts him
        // behind its back.
        if (c.turnAway) k->dir = -1;
        int air = 0, ground = 0;
        for (int i = 0; i < 18; ++i) {
            // Asked before the step, so that a frame is judged by where it began. The frame in
            // which the enemy touches down still counts as one in the air.
            const bool landed = k->checkSetLand();
            const float x = k->mapPos.x;
            step();
            ASSERT_FALSE(heroDead());
            EXPECT_EQ(k->mapPos.x - x, landed ? c.groundStep : c.airStep) << "frame " << i + 1;
            ++(landed ? ground : air);
        }
        // Without these counts a case could pass although the enemy was never on the ground, or
        // never in the air.
        EXPECT_GT(ground, 0);
        if (c.airStep != 0) {
            EXPECT_GT(air, 0);
        }
    }
}

TEST_F(WalkersAndJumpersTest, AStampedKuri3CanBeWalkedThroughUntilItGetsUpAndRushes) {
    playWith(312.5f, {enemyAt("kuri3", 312.5f, 35)}, {}, 46 + kHeroHalfHeight);
    auto* k = find<Kuri3>();
    Zandel* z = hero();
    ASSERT_EQ(stepUntil([&] { return k->kuriMode != Kuri3::kWalking; }, 10), 2);
    EXPECT_EQ(k->kuriMode, Kuri3::kSquashed);
    EXPECT_EQ(k->state, Enemy::kAlive) << "still updated while squashed";
    EXPECT_TRUE(showing(k, "U_death.png"));
    EXPECT_EQ(z->speedY, Zandel::kBounceSpeed);

    // The hero falls back into it (no second bounce), then walks out through it to the right.
    int frames = 0;
    bool landedInIt = false;
    while (k->kuriMode == Kuri3::kSquashed && frames < 100) {
        // The hero has to be clear of the kuri before it gets up. Walking at 2.5 a frame from the
        // 41st to the 61st frame takes him about 52 points to the right, while the two boxes are
        // 20 wide. The button stays down, so he is still walking during the chase.
        if (frames == 40) press(kRightButton);
        step();
        ++frames;
        ASSERT_FALSE(heroDead()) << "frame " << frames;
        // A vertical speed of 0 while the boxes overlap means that he stands on the floor inside
        // the kuri and was not thrown up again.
        if (z->speedY == 0 && z->box().intersectsRect(k->box())) landedInIt = true;
    }
    EXPECT_TRUE(landedInIt);
    EXPECT_EQ(countEffect("ston.wav"), 1) << "landing on it again does not bounce the hero";
    EXPECT_EQ(frames, 61) << "60 frames squashed, up again in the 61st";
    EXPECT_EQ(k->kuriMode, Kuri3::kRushing);
    EXPECT_EQ(k->dir, 1) << "turned towards the hero";

    // It rushes at 10 a frame and catches the walking hero.
    float x = k->mapPos.x;
    while (!heroDead() && frames < 200) {
        step();
        ++frames;
        // The frame that catches the hero is left out of the pace check.
        if (!heroDead()) {
            EXPECT_EQ(k->mapPos.x - x, 10);
        }
        x = k->mapPos.x;
    }
    EXPECT_TRUE(heroDead());
}

TEST_F(WalkersAndJumpersTest, OnAOneCellPlatformOnlyTheLedgeTurnersStayUp) {
    // A single cell at x 300 to 325, its top at y 125.
    const std::vector<std::string> platform = {"............#", "", "", ""};
    const struct {
        const char* name;
        float halfHeight;
        bool staysUp;
    } cases[] = {
        {"kuri", 10, false},
        {"kuri4", 10, true},
        {"harisura", 8, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        // Standing on the cell puts the centre half a height above y 125, so 135 for the kuri and
        // 133 for the harisura.
        const float onTop = 125 + c.halfHeight;
        playWith(100, {enemyAt(c.name, 312.5f, onTop)}, platform);
        auto* e = dynamic_cast<Enemy*>(layer()->objects->objectAtIndex(0));
        int turns = 0;
        int lastDir = e->dir;
        for (int i = 0; i < 80; ++i) {
            step();
            if (e->dir != lastDir) ++turns;
            lastDir = e->dir;
        }
        ASSERT_FALSE(heroDead());
        if (c.staysUp) {
            // The height alone would also hold for an enemy that never moved, so the turns are
            // counted as well: at least four in 80 frames.
            EXPECT_EQ(e->mapPos.y, onTop);
            EXPECT_GE(turns, 4);
        } else {
            EXPECT_LT(e->mapPos.y, onTop);
        }
    }
}

TEST_F(WalkersAndJumpersTest, HarisuraSpeedsUpWhileTheHeroIsAtItsHeight) {
    // The step covers x 275 to 325 with its top at y 75. The hero at 300, 87.5 stands on it, well
    // above the harisura, whose centre is at 33 on the floor.
    const std::vector<std::string> step2 = {"...........##", "...........##"};
    const struct {
        const char* name;
        bool heroOnStep, easy;
        float pace;
    } cases[] = {
        {"hero on the same floor", false, false, 4},
        {"hero on the same floor, easy", false, true, 3.5f},
        {"hero up on a step", true, false, 1.5f},
        {"hero up on a step, easy", true, true, 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        setEasy(c.easy);
        playWith(300, {enemyAt("harisura", 600, 33)}, c.heroOnStep ? step2 : std::vector<std::string>{},
                 c.heroOnStep ? 87.5f : kOnBottomFloor);
        auto* h = find<Harisura>();
        step(); // the hero settles
        for (int i = 0; i < 5; ++i) {
            const float x = h->mapPos.x;
            step();
            // Old position minus new, so walking left towards the hero gives a positive pace. Easy
            // mode lowers only the fast pace, from 4 to 3.5.
            EXPECT_EQ(x - h->mapPos.x, c.pace);
        }
    }
}

// --- fliers

TEST_F(WalkersAndJumpersTest, WaveFliersDiveWhenTheyWakeButThoseAwakeFromTheStartFlyStraight) {
    const struct {
        const char* name;
        float x;
        float limit; // the dive speed after waking; 0: flies straight
    } cases[] = {
        {"suzume2", 400, 0},     {"hati2", 400, 0},     {"zaurusu", 400, 3.5f},
        {"suzume2", 1000, 3.5f}, {"hati2", 1000, 4.5f}, {"zaurusu", 1000, 3.5f},
    };
    for (const auto& c : cases) {
        // The 698 serves here only to tell the starts at 400, awake from the beginning, from those
        // at 1000, which sleep until the hero comes closer.
        SCOPED_TRACE(std::string(c.name) + (c.x < 698 ? " awake from the start" : " woken"));
        startAfresh();
        const float y0 = 150;
        playWith(630, {enemyAt(c.name, c.x, y0)});
        auto* e = dynamic_cast<Enemy*>(layer()->objects->objectAtIndex(0));
        float bobSpeed = 0;
        int bobDir = 0;
        // The wave values are read through either of two base classes. An enemy that is neither
        // would leave the speed at 0 and fail wherever a dive is expected.
        auto readWave = [&] {
            if (auto* bird = dynamic_cast<Suzume*>(e)) {
                bobSpeed = bird->bobSpeed;
                bobDir = bird->bobDir;
            } else if (auto* bee = dynamic_cast<Hati*>(e)) {
                bobSpeed = bee->bobSpeed;
                bobDir = bee->bobDir;
            }
        };
        if (c.x < 698) {
            readWave();
            // For a limit of 0 this compares with minus zero, which equals zero, so one check
            // serves straight fliers and divers.
            EXPECT_EQ(bobSpeed, -c.limit);
            EXPECT_EQ(bobDir, c.limit == 0 ? 0 : -1);
            // A dive that starts at 3.5 and loses 0.2 a frame needs about 18 frames to turn, so
            // after 20 the flier is still well below its start.
            step(20);
            if (c.limit == 0) {
                EXPECT_EQ(e->mapPos.y, y0);
            } else {
                EXPECT_LT(e->mapPos.y, y0);
            }
            continue;
        }
        ASSERT_EQ(e->isActive, 0);
        press(kRightButton);
        // Stops right after the waking frame, so the checks below see the first move: a bee from
        // 150 with a limit of 4.5 is at 145.5.
        stepUntil([&] { return e->isActive == 1; }, 30);
        ASSERT_EQ(e->isActive, 1);
        readWave();
        EXPECT_EQ(bobSpeed, -c.limit);
        EXPECT_EQ(e->mapPos.y, y0 - c.limit) << "dives at once";
        step();
        readWave();
        EXPECT_FLOAT_EQ(bobSpeed, -c.limit + 0.2f) << "and swings back towards its start height";
    }
}

TEST_F(WalkersAndJumpersTest, ThePaintingBeePaintsBehindItselfNotAhead) {
    // Awake from the start and flying towards the hero; a map point shows on the screen moved by
    // the map's position, and 75 lower.
    // Each start puts the bee's two edges in different squares after its first move.
    const struct {
        const char* name;
        float heroX, beeX;
    } cases[] = {{"flying left", 200, 400}, {"flying right", 600, 412}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        StageMap map;
        map.rows = {floorRow(80)};
        map.properties = {{"SPLAYER", "BLIND"}};
        map.events = {startAt(c.heroX, kOnBottomFloor)};
        map.enemies = {enemyAt("penkihati", c.beeX, 200)};
        play("1-1", map);
        auto* bee = find<PenkiHati>();
        ASSERT_NE(bee, nullptr);
        step();
        const float x = bee->mapPos.x;
        // One step of 4 in its own direction: the bee that starts at 400 and flies left is now at
        // 396.
        ASSERT_EQ(x, c.beeX + 4 * bee->dir);
        // Its trailing edge is half its width (11) behind its centre.
        const float behind = x - 5.5f * bee->dir, ahead = x + 5.5f * bee->dir;
        const float mapX = layer()->tileMap->getPositionX();
        const BlindLayer* blind = layer()->blindLayer;
        // The cast cuts off the fraction to get a column. For the bee at 396 the two points are
        // 401.5 and 390.5, which with the map at x 0 fall in columns 16 and 15. Row 5 comes from
        // the height: 200 less 75 is 125, and 125 / 25 is 5.
        EXPECT_TRUE(blind->isBlind(static_cast<int>((behind + mapX) / 25), 5));
        EXPECT_FALSE(blind->isBlind(static_cast<int>((ahead + mapX) / 25), 5));
    }
}

TEST_F(WalkersAndJumpersTest, AStampedBeeFallsOutOfTheMapAndWakesAgainAtItsStartUpright) {
    for (const char* name : {"hati", "hati2", "penkihati"}) {
        SCOPED_TRACE(name);
        startAfresh();
        const engine::Vec2 start{450, 60};
        // The bee's top is at 60 + 7 = 67, so the hero's feet at 68 again leave one point.
        playWith(450, {enemyAt(name, start.x, start.y)}, {}, 68 + kHeroHalfHeight);
        auto* bee = dynamic_cast<Enemy*>(layer()->objects->objectAtIndex(0));
        ASSERT_LE(stepUntil([&] { return bee->state == Enemy::kDying; }, 10), 3);
        EXPECT_TRUE(bee->isFlipY());
        if (std::string(name) == "penkihati") {
            EXPECT_TRUE(showing(bee, "penkihati_death.png"));
        }

        float y = bee->mapPos.y;
        while (bee->state == Enemy::kDying) {
            step();
            // The frame that ends the fall puts the bee back at its start, so it is no drop to be
            // measured. In the others the fall may not exceed 7.5 a frame.
            if (bee->state == Enemy::kDying) {
                ASSERT_LE(y - bee->mapPos.y, 7.5f);
                y = bee->mapPos.y;
            }
        }
        EXPECT_EQ(bee->state, Enemy::kAlive);
        // Unlike a stamped kuri the bee is not removed: it stays in the list, alive but asleep and
        // hidden. It sleeps even though the hero is still near its start.
        EXPECT_EQ(bee->isActive, 0);
        EXPECT_FALSE(bee->isVisible());
        EXPECT_FALSE(bee->isFlipY());
        EXPECT_EQ(bee->mapPos, start);
        EXPECT_TRUE(layer()->objects->containsObject(bee));

        // Walk away and come back: it wakes again at its start.
        press(kRightButton);
        // From about 450 to 950 at 2.5 a frame takes some 200 frames, half of the limit.
        stepUntil([] { return hero()->mapPos.x >= 950; }, 400);
        release(kRightButton);
        press(kLeftButton);
        stepUntil([&] { return bee->isActive == 1; }, 60);
        EXPECT_EQ(bee->isActive, 1);
        EXPECT_TRUE(bee->isVisible());
        EXPECT_FALSE(bee->isFlipY());
        // The waking frame already moves the bee, so it is expected within one frame's travel of
        // its start and not exactly on it.
        EXPECT_NEAR(bee->mapPos.x, start.x, 4.5f);
        EXPECT_NEAR(bee->mapPos.y, start.y, 4.5f) << "a wave bee dives at once";
    }
}

// --- leapers from below

TEST_F(WalkersAndJumpersTest, KuronekoLeapsWhenTheHeroIsWithinReachHigherTheHigherItIsPlaced) {
    // At x 600 and 22 wide: the reach is 33 either side, 35.2 behind in easy mode.
    const struct {
        // 600 - 33 = 567 is the last position that triggers a leap on the left, and 633 on the
        // right. Easy mode widens the left side only, to 600 - 35.2 = 564.8: hence 565 leaps and
        // 564.7 does not, while 633.1 still stays out of reach.
        float heroX;
        bool easy, leaps;
    } cases[] = {
        {566.9f, false, false}, {567, false, true}, {633, false, true},    {633.1f, false, false},
        {564.7f, true, false},  {565, true, true},  {633.1f, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hero at " << c.heroX << (c.easy ? " easy" : ""));
        startAfresh();
        setEasy(c.easy);
        playWith(c.heroX, {enemyAt("kuroneko", 600, 200)});
        auto* cat = find<Kuroneko>();
        engine::RefPtr<Kuroneko> keep = cat;
        EXPECT_EQ(cat->leapSpeed, 14.5f) << "200 / 25 + 2 + 4.5";
        step();
        // The first step only switches the mode; the cat rises in the second, which is why the
        // height is looked at after another step.
        EXPECT_EQ(cat->leapMode, c.leaps ? Kuroneko::kLaunching : Kuroneko::kWaiting);
        step();
        if (!c.leaps) {
            EXPECT_EQ(cat->mapPos.y, 12.5f);
            continue;
        }
        EXPECT_EQ(cat->leapMode, Kuroneko::kInTheAir);
        // The first rise is the leap speed less one frame of gravity, so 12.5 + 13.9 = 26.4.
        EXPECT_FLOAT_EQ(cat->mapPos.y, 12.5f + 14.5f - 0.6f);
        stepUntil([&] { return cat->state == Enemy::kGone; }, 120);
        EXPECT_EQ(cat->state, Enemy::kGone) << "gone once it has fallen back below the map";
        EXPECT_LT(cat->mapPos.y, 0);
        EXPECT_FALSE(layer()->objects->containsObject(cat));
        EXPECT_FALSE(heroDead());
    }
}

TEST_F(WalkersAndJumpersTest, ABabbleLeaps60FramesAfterWakingHeadFirstAndAgainAndAgain) {
    playWith(600, {enemyAt("babble", 1000, 100)});
    auto* b = find<Babble>();
    ASSERT_EQ(b->isActive, 0);
    press(kRightButton);
    stepUntil([&] { return b->isActive == 1; }, 30);
    ASSERT_EQ(b->isActive, 1);
    // The hero stops here, so the count that follows does not depend on how near he comes.
    release(kRightButton);
    const int risen = stepUntil([&] { return b->mapPos.y > 12.5f; }, 100);
    EXPECT_EQ(risen, 60);
    EXPECT_TRUE(b->isFlipY()) << "head first on the way up";
    EXPECT_FLOAT_EQ(b->mapPos.y, 12.5f + 10.5f - 0.4f) << "100 / 25 + 2 + 4.5, less one frame's gravity";
    // A positive speedY points down. From 10.5 with 0.4 of gravity the top is reached after some
    // 27 frames.
    stepUntil([&] { return b->speedY > 0; }, 60);
    EXPECT_FALSE(b->isFlipY()) << "upright falling back";
    stepUntil([&] { return b->leapMode == Babble::kWaiting; }, 60);
    // It waits below the map where its fall ended and does not go back to 12.5, so the next leap
    // is detected as any change from this height.
    const float below = b->mapPos.y;
    EXPECT_LT(below, 0);
    EXPECT_EQ(b->leapTimer, 60);
    // Waits in place for another 60 frames, then leaps again.
    EXPECT_EQ(stepUntil([&] { return b->mapPos.y != below; }, 100), 61);
}

TEST_F(WalkersAndJumpersTest, ABabbleAwakeFromTheStartNeverLeapsUntilItHasSleptAndWoken) {
    playWith(300, {enemyAt("babble", 500, 100)});
    auto* b = find<Babble>();
    ASSERT_EQ(b->isActive, 1);
    EXPECT_EQ(b->leapTimer, 0);
    step(200);
    EXPECT_EQ(b->mapPos.y, 12.5f);
    // A counter below zero shows that the babble was being updated all along and ran past 0
    // without leaping.
    EXPECT_LT(b->leapTimer, 0);
}

// --- the shy ghost

TEST_F(WalkersAndJumpersTest, AGhostBehindTheHerosBackFadesInForASecondAndOnlyThenKills) {
    // Only 5 points apart, so the two overlap from the start. That the hero survives the fade-in
    // is then due to the ghost's mode and not to distance.
    playWith(300, {enemyAt("suteresa", 295, kOnBottomFloor)});
    auto* ghost = find<Suteresa>();
    ASSERT_FALSE(hero()->isFlipX()) << "the hero faces right, its back to the ghost";
    EXPECT_EQ(ghost->getOpacity(), 0);
    int frames = 0;
    while (ghost->ghostMode != Suteresa::kChasing && frames < 100) {
        step();
        ++frames;
        ASSERT_FALSE(heroDead()) << "frame " << frames;
        if (frames == 1) {
            EXPECT_EQ(ghost->ghostMode, Suteresa::kFading);
        }
        if (frames == 30) {
            EXPECT_LT(ghost->getOpacity(), 255);
        }
    }
    EXPECT_EQ(frames, 61) << "the fade-in began in frame 1; a second later it chases";
    EXPECT_EQ(ghost->getOpacity(), 255);
    // As they already overlap, the first frame after the change to chasing is enough to kill.
    step();
    EXPECT_TRUE(heroDead());
}

TEST_F(WalkersAndJumpersTest, TurningToFaceTheChasingGhostMakesItHarmlessAtOnce) {
    playWith(300, {enemyAt("suteresa", 200, kOnBottomFloor)});
    auto* ghost = find<Suteresa>();
    stepUntil([&] { return ghost->ghostMode == Suteresa::kChasing; }, 100);
    ASSERT_EQ(ghost->ghostMode, Suteresa::kChasing);
    float x = ghost->mapPos.x;
    // From 200 the ghost has 100 points to go, so 30 points of chase end well before it touches
    // the hero.
    step(20);
    EXPECT_FLOAT_EQ(ghost->mapPos.x - x, 30) << "chases at 1.5 a frame";

    // Pressing left turns the hero round to face the ghost, and the same button then walks him
    // into it.
    press(kLeftButton);
    step();
    EXPECT_EQ(ghost->ghostMode, Suteresa::kFading);
    // The hero walks through it and on.
    stepUntil([&] { return heroDead() || hero()->mapPos.x < ghost->mapPos.x - 40; }, 120);
    EXPECT_FALSE(heroDead());
    // The wait also ends on a death or after 120 frames, so this confirms that he did come out on
    // the far side.
    EXPECT_LT(hero()->mapPos.x, ghost->mapPos.x);
}

} // namespace

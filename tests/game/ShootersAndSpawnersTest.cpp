/*
 * Runs launchers (lanterns, a thundercloud, penguin and alien generators) and their projectiles in
 * a real stage, one frame at a time, and checks when they launch, how the projectiles fly, what
 * they hit and when they go. Random launches are predicted: a test steps to the frame before one,
 * reads the coming draws with upcomingDraws, steps once more and compares them with what
 * NewObjects finds. This holds only while the ranges are listed in the order the stage draws them.
 * Time must pass through next, or frame no longer matches the stage's own count.
 */
#include "GameSceneTestSupport.h"

#include "EnemyData/ShootersAndSpawners.h"
#include "Random.h"

#include <array>
#include <initializer_list>
#include <typeinfo>

using namespace stagetest;

namespace {

// The launchers and their projectiles, built by the real factory and run by the real stage loop.
struct ShootersAndSpawnersTest : StageTest {
    void SetUp() override {
        StageTest::SetUp();
        GetEnemy::setMakerForTests({});
        // The content pack's sizes, in pixels.
        for (const char* name : {"hinotama0.png", "hinotama1.png"})
            gametest::addSolidFrame(name, 36, 36);
        for (const char* name : {"tyoutin0.png", "tyoutin1.png", "miira_tyoutin.png"})
            gametest::addSolidFrame(name, 48, 60);
        for (const char* name : {"raigumo0.png", "raigumo1.png"})
            gametest::addSolidFrame(name, 96, 56);
        // On the stage these pixels count half: the bolt of 32 x 64 becomes 16 x 32 points, the
        // fireball 18 x 18 and the penguin 20 x 22. The distances in the tests below rest on those
        // sizes.
        gametest::addSolidFrame("kaminari.png", 32, 64);
        gametest::addSolidFrame("U.png", 40, 40);
        for (const char* name : {"pengin0.png", "miira_pengin1.png", "utyu0.png", "utyu1.png"})
            gametest::addSolidFrame(name, 40, 44);
        // Tests compare the counter with absolute frame numbers such as 61, so it must be 0
        // whenever a stage has just been built.
        frame = 0;
    }

    // A floor along the bottom row of a map 3000 points wide, with the hero standing on it at x.
    GameSceneLayer* playWith(float heroX, std::vector<std::string> enemies,
                             std::vector<std::string> rows = {}) {
        StageMap map;
        // The given rows lie above the floor, with the last one directly on top of it. The floor
        // is added last because rows are listed from the top down.
        map.rows = std::move(rows);
        map.rows.push_back(floorRow(120));
        map.events = {startAt(heroX, kOnBottomFloor)};
        map.enemies = std::move(enemies);
        // No frame is run here, so the caller sees the stage before its loop has moved anything,
        // and the first call of next is frame 1.
        GameSceneLayer* l = play("1-1", map);
        EXPECT_EQ(hero()->mapPos.x, heroX);
        return l;
    }
    // Nothing the objects throw may end the stage while the test watches them.
    static void shieldHero() { hero()->invincibleFrames = 1000000; }

    // Frames counted as the stage counts them: its loop first runs in frame 1.
    int frame = 0;
    // After this returns, frame is the number of the last frame that has run. To look at what
    // happens in frame n, a test stops at n - 1 and calls it once more.
    void next(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            step();
            ++frame;
        }
    }

    // Derived classes count too: all<Tobipen> also finds MTobipen, and all<EnemyShot> finds
    // penguins and aliens alike. The result follows the order of the stage's list, and the
    // pointers are not retained.
    template <class T>
    static std::vector<T*> all() {
        std::vector<T*> found;
        for (engine::Ref* entry : *layer()->objects)
            if (auto* o = dynamic_cast<T*>(entry)) found.push_back(o);
        return found;
    }
    // For stages with exactly one object of the class. Any other number fails the test but does
    // not stop it; with none the result is null.
    template <class T>
    static T* only() {
        std::vector<T*> found = all<T>();
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? nullptr : found.front();
    }

    // The objects of class T that appeared since the last call, in list order; kept alive so that
    // a new object can never be mistaken for one that has gone.
    template <class T>
    struct NewObjects {
        std::vector<engine::RefPtr<T>> seen;
        // Compares the stage's list with the objects already seen. One that comes and goes between
        // two calls is missed, so tests that must rule out a launch call this after each frame.
        std::vector<T*> take() {
            std::vector<T*> fresh;
            for (T* o : all<T>()) {
                if (std::any_of(seen.begin(), seen.end(), [&](const auto& s) { return s.get() == o; }))
                    continue;
                seen.emplace_back(o);
                fresh.push_back(o);
            }
            return fresh;
        }
    };

    // The values the next draws of the game's generator will give, leaving it where it is.
    static std::vector<int> upcomingDraws(std::initializer_list<int> ranges) {
        // Each draw moves the seed, so it is saved first and put back afterwards; the stage then
        // makes the very draws returned here. Both the order and the number of ranges matter: the
        // third value is right only if the stage draws twice before it.
        const int seed = Random::getSeed();
        std::vector<int> draws;
        for (int n : ranges)
            draws.push_back(Random::getRand(n));
        Random::setSeed(seed);
        return draws;
    }

    // An object of the test's own, put on the stage as the launchers put theirs and drawn once.
    template <class T>
    static T* addToStage(T* object) {
        // Both steps are needed: as a child of the layer the object is drawn, and through the
        // objects list the stage's loop runs it. isGone later checks that it has left both.
        layer()->addChild(object);
        layer()->objects->addObject(object);
        layer()->writePosition();
        return object;
    }

    // Reads the object after the stage has let go of it, so the caller must hold a reference of
    // its own.
    static bool isGone(Enemy* o) {
        return o->state == Enemy::kGone && o->getParent() == nullptr && !layer()->objects->containsObject(o);
    }
};

TEST_F(ShootersAndSpawnersTest, TheMapNamesBuildTheirClassesAndTheGeneratorsStayHidden) {
    const struct {
        const char* name;
        const std::type_info& type;
        const char* picture;
        bool visible;
    } cases[] = {
        {"tyoutin", typeid(Tyoutin), "tyoutin0.png", true},
        {"miira_tyoutin", typeid(MiraTyoutin), "miira_tyoutin.png", true},
        {"raigumo", typeid(Raigumo), "raigumo0.png", true},
        {"pengingen", typeid(PenginGen), "U.png", false},
        {"mpengen", typeid(MPengen), "U.png", false},
        {"utyugen", typeid(UtyuGen), "utyu0.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        playWith(400, {enemyAt(c.name, 600, 300)});
        ASSERT_EQ(layer()->objects->count(), 1u);
        auto* o = dynamic_cast<Enemy*>(layer()->objects->objectAtIndex(0));
        // typeid compares the exact class. A dynamic_cast to Tyoutin would also accept a
        // MiraTyoutin and miss a name that builds the wrong one of the two.
        EXPECT_EQ(typeid(*o), c.type);
        EXPECT_TRUE(o->isFrameDisplayed(gametest::cachedFrame(c.picture)));
        EXPECT_EQ(o->isActive, 1);
        EXPECT_EQ(o->isVisible(), c.visible);
        EXPECT_EQ(o->mapPos, engine::Vec2(600, 300));
    }
}

// A lantern awake from frame 1 tries in frames 61, 122, 183 and so on. A try draws from 0 to 2: 0
// means no throw, 1 or 2 a pair of fireballs, one to each side.
TEST_F(ShootersAndSpawnersTest, ALanternTriesAThrow60FramesAfterWakingThenEvery61AndThrowsOnANonZeroDraw) {
    const struct {
        const char* name;
        float heroX, lanternX;
        bool walkToWake;
    } cases[] = {
        {"tyoutin", 1000, 690, false},       // awake from the start: its first frame is frame 1
        {"miira_tyoutin", 1000, 1400, true}, // woken by the hero walking towards it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        playWith(c.heroX, {enemyAt(c.name, c.lanternX, 300)});
        shieldHero();
        auto* lantern = only<Tyoutin>();
        int firstFrame = 1; // the first frame in which it acted
        if (c.walkToWake) {
            ASSERT_EQ(lantern->isActive, 0);
            press(kRightButton);
            // The limit of 60 frames keeps a lantern that never wakes from hanging the test; the
            // assertion after the loop then reports it.
            while (lantern->isActive == 0 && frame < 60)
                next();
            ASSERT_EQ(lantern->isActive, 1);
            firstFrame = frame;
            release(kRightButton);
        }
        NewObjects<Hinotama> fireballs;
        int throws = 0, misses = 0;
        for (int attempt = 0; attempt < 6; ++attempt) {
            // firstFrame is itself the first frame of the wait, so a lantern woken in frame 20
            // tries in frame 80 and next in 141.
            const int tryFrame = firstFrame + 60 + 61 * attempt;
            while (frame < tryFrame - 1) {
                next();
                ASSERT_TRUE(fireballs.take().empty()) << "nothing between tries, frame " << frame;
            }
            // Read directly before the frame of the try. Any earlier, and another draw in between
            // would make the prediction wrong.
            const int draw = upcomingDraws({3})[0];
            next();
            std::vector<Hinotama*> pair = fireballs.take();
            if (draw == 0) {
                EXPECT_TRUE(pair.empty()) << "try " << attempt;
                ++misses;
                continue;
            }
            ++throws;
            ASSERT_EQ(pair.size(), 2u) << "try " << attempt;
            // The fireball to the right is put on the stage first; the flight test relies on this
            // order as well.
            EXPECT_EQ(pair[0]->dir, 1);
            EXPECT_EQ(pair[1]->dir, -1);
            for (Hinotama* f : pair) {
                EXPECT_EQ(f->mapPos, lantern->mapPos) << "thrown from where the lantern is";
                EXPECT_EQ(f->startPos, lantern->mapPos);
            }
        }
        EXPECT_EQ(throws + misses, 6);
        EXPECT_EQ(hero()->state, Zandel::kPlaying);
    }
}

TEST_F(ShootersAndSpawnersTest, ThePairFliesApartOnOneArcThroughTheFloorAndIsRemovedBelowTheMap) {
    playWith(1000, {enemyAt("tyoutin", 690, 300)});
    shieldHero();
    NewObjects<Hinotama> fireballs;
    std::vector<Hinotama*> pair;
    // Six tries are allowed for the first throw, since each of them may draw 0.
    while (pair.empty() && frame < 61 * 6) {
        next();
        pair = fireballs.take();
    }
    ASSERT_EQ(pair.size(), 2u);
    // The references keep both fireballs readable after the stage has removed them, which the last
    // two checks depend on.
    engine::RefPtr<Hinotama> right = pair[0], left = pair[1];
    EXPECT_TRUE(right->isFlipX());
    EXPECT_FALSE(left->isFlipX());
    const engine::Vec2 from = right->mapPos;

    // Thrown up at 8, slowed by 0.3 a frame (from the first frame on), falling at most 10.
    double speed = -8;
    float lowest = from.y;
    int frames = 0;
    while (right->state == Enemy::kAlive && frames < 200) {
        const float rightX = right->mapPos.x, leftX = left->mapPos.x, y = right->mapPos.y;
        next();
        ++frames;
        // The frame that removes the fireball is not measured, as it need not contain a full step
        // of the arc.
        if (right->state != Enemy::kAlive) break;
        speed = std::min(speed + 0.3, 10.0);
        ASSERT_NEAR(right->mapPos.x - rightX, 2.25, 1e-4) << "frame " << frames;
        ASSERT_NEAR(left->mapPos.x - leftX, -2.25, 1e-4) << "frame " << frames;
        ASSERT_NEAR(y - right->mapPos.y, speed, 1e-3) << "frame " << frames;
        ASSERT_EQ(left->mapPos.y, right->mapPos.y) << "the same arc";
        ASSERT_GE(right->mapPos.y + 18, 0) << "never seen outside the map";
        lowest = right->mapPos.y;
    }
    // The floor's top is at 25, the height of the hero's feet: 37.5 less half of its 25 points. A
    // fireball stopped by the floor could not have its centre below that.
    EXPECT_LT(lowest, 25) << "through the floor";
    EXPECT_TRUE(isGone(right));
    EXPECT_TRUE(isGone(left));
}

// The fireball is 18 wide, so its box reaches 7.2 to each side: at 1018 it starts at 1010.8, past
// the feet's edge at 1010, and at 1016 it starts at 1008.8 and hits. Its box is 12.6 high: at y 20
// it ends at 23.6, under the feet at 25, and at y 23 at 26.6. The penguin at 1018 spans 1008 to
// 1028; facing left it loses the front 4 points, starts at 1012 and misses.
TEST_F(ShootersAndSpawnersTest, FireballsAndPenguinsHitWithTheirNarrowerBoxes) {
    // The hero, 20 x 25, stands at (1000, 37.5): its feet strip spans x 990 to 1010.
    enum Kind { kFireball, kPenguin };
    const struct {
        const char* name;
        Kind kind;
        engine::Vec2 at; // where it is when it first tests the hero
        int dir;
        bool hits;
    } cases[] = {
        {"fireball 18 right: its box starts 0.4 w left of the centre", kFireball, {1018, 37.5f}, 1, false},
        {"fireball 16 right", kFireball, {1016, 37.5f}, 1, true},
        {"fireball 18 left: its box is 0.8 w wide", kFireball, {982, 37.5f}, 1, false},
        {"fireball 16 left", kFireball, {984, 37.5f}, 1, true},
        {"fireball below the feet: its box is the lower 70 %", kFireball, {1000, 20}, 1, false},
        {"fireball a little higher", kFireball, {1000, 23}, 1, true},
        {"penguin 18 right facing left: the fifth in front is left out", kPenguin, {1018, 37.5f}, -1, false},
        {"penguin 18 right facing right", kPenguin, {1018, 37.5f}, 1, true},
        {"penguin 18 left facing right", kPenguin, {982, 37.5f}, 1, false},
        {"penguin 18 left facing left", kPenguin, {982, 37.5f}, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        playWith(1000, {});
        if (c.kind == kFireball) {
            Hinotama* f = Hinotama::create();
            f->initWithMapPointAndParam1({0, 0}, c.dir);
            // Its first frame moves it 2.25 sideways and 7.7 up.
            f->mapPos = {c.at.x - 2.25f * c.dir, c.at.y - 7.7f};
            addToStage(f);
        } else {
            Tobipen* p = Tobipen::create();
            p->initWithMapPoint({0, 0});
            p->dir = c.dir;
            // Set to 0 in place of the leap's speed, so that the first frame's gravity of 0.2 is
            // the whole vertical move and the start height can be worked out.
            p->speedY = 0;
            // Its first frame moves it runSpeed sideways and 0.2 down.
            p->mapPos = {c.at.x - p->runSpeed * c.dir, c.at.y + 0.2f};
            addToStage(p);
        }
        next();
        EXPECT_EQ(hero()->state, c.hits ? Zandel::kStopped : Zandel::kPlaying);
    }
}

// The limit of 480 includes its own value: at 480 the bolt goes, at 479 it stays. The pinned view
// has the same 480 points between hero and bolt and yet keeps it, so the plain difference of their
// x is not the whole rule. Below the map y plus the full height of 32 counts: -31.5 leaves 0.5 and
// stays, -32.5 gives -0.5 and goes.
TEST_F(ShootersAndSpawnersTest, AProjectileIsRemovedForGoodOnceFarFromTheHeroOrOutOfTheMap) {
    // A bolt (16 x 32) falls 4 a frame; these are its places after its first frame.
    const struct {
        const char* name;
        float heroX;
        engine::Vec2 at;
        bool removed;
    } cases[] = {
        {"480 to the right", 1000, {1480, 300}, true},
        {"479 to the right", 1000, {1479, 300}, false},
        {"480 to the left", 1000, {520, 300}, true},
        {"480 away while the view is pinned at the map's left end", 200, {680, 300}, false},
        {"its top still inside the map", 1000, {1100, -31.5f}, false},
        {"its top below the map", 1000, {1100, -32.5f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        playWith(c.heroX, {});
        Kaminari* bolt = Kaminari::create();
        // Starts 4 points higher because the first frame's fall comes before the place is
        // compared.
        bolt->initWithMapPoint({c.at.x, c.at.y + 4});
        // Without this reference the stage's removal could free the bolt, and isGone would read a
        // dead object.
        engine::RefPtr<Kaminari> keep = addToStage(bolt);
        next();
        if (c.removed) {
            EXPECT_TRUE(isGone(bolt));
        } else {
            EXPECT_EQ(bolt->state, Enemy::kAlive);
            EXPECT_EQ(bolt->isActive, 1);
            EXPECT_EQ(bolt->mapPos, c.at);
            EXPECT_TRUE(layer()->objects->containsObject(bolt));
        }
    }
}

// The cloud moves 2 a frame. From 601 it reaches 999 after 199 steps and stops, because another
// step would pass the hero at 1000. From 697 it stands at 401 after 148 steps, still to the right
// of 400, so it moves once more and rests at 399.
TEST_F(ShootersAndSpawnersTest, AThundercloudStopsShortOfTheHeroFromTheLeftAndMayOvershootFromTheRight) {
    const struct {
        const char* name;
        float heroX, cloudX, restsAt;
    } cases[] = {
        {"from the left, an odd distance: 1 short", 1000, 601, 999},
        {"from the left, an even distance: on the hero", 1000, 600, 1000},
        {"from the right, an odd distance: 1 past", 400, 697, 399},
        {"from the right, an even distance: on the hero", 400, 696, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        playWith(c.heroX, {enemyAt("raigumo", c.cloudX, 300)});
        shieldHero();
        auto* cloud = only<Raigumo>();
        const bool fromLeft = c.cloudX < c.heroX;
        // The longest way, 400 points, takes 200 frames, so the remaining frames also show that
        // the cloud stays where it stopped.
        for (int i = 0; i < 250; ++i) {
            const float x = cloud->mapPos.x;
            next();
            const float moved = cloud->mapPos.x - x;
            ASSERT_TRUE(moved == 0 || moved == (fromLeft ? 2 : -2)) << "frame " << frame;
            if (fromLeft) {
                ASSERT_LE(cloud->mapPos.x, c.heroX) << "frame " << frame;
            }
        }
        EXPECT_EQ(cloud->mapPos.x, c.restsAt);
        EXPECT_FALSE(cloud->isFlipX()) << "never mirrored";
    }
}

TEST_F(ShootersAndSpawnersTest, LightningIsDrawnForEvery31stFrameOnlyWhileTheHeroIsUnderTheCloud) {
    const struct {
        const char* name;
        float cloudX;
        bool heroWalksAway;
    } cases[] = {
        {"the hero stands under the cloud", 600, false},
        {"the hero walks away faster than the cloud follows", 500, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        playWith(600, {enemyAt("raigumo", c.cloudX, 300)});
        shieldHero();
        if (c.heroWalksAway) press(kRightButton);
        auto* cloud = only<Raigumo>();
        NewObjects<Kaminari> bolts;
        int strikes = 0;
        for (int cycle = 1; cycle <= 8; ++cycle) {
            while (frame < 31 * cycle - 1) {
                next();
                ASSERT_TRUE(bolts.take().empty()) << "frame " << frame;
            }
            // Comparing seeds is enough to show that nothing was drawn. A draw turns s into s *
            // 1103515245 + 12345 in 31 bits; for the seed to stay the same, an even multiple of s
            // would have to cancel the odd 12345.
            const int seed = Random::getSeed();
            const int draw = upcomingDraws({2})[0];
            next();
            std::vector<Kaminari*> fresh = bolts.take();
            if (c.heroWalksAway) {
                EXPECT_EQ(Random::getSeed(), seed) << "no draw while the hero is not under it";
                EXPECT_TRUE(fresh.empty());
                continue;
            }
            ASSERT_EQ(fresh.size(), draw != 0 ? 1u : 0u) << "cycle " << cycle;
            if (!fresh.empty()) {
                ++strikes;
                EXPECT_EQ(fresh[0]->mapPos, cloud->mapPos);
                EXPECT_EQ(fresh[0]->getZOrder(), -1) << "drawn behind the other objects";
            }
        }
        if (!c.heroWalksAway) {
            // Makes sure that at least one of the eight draws sent a bolt; otherwise the checks on
            // its place and order would not have run.
            EXPECT_GT(strikes, 0);
        }
    }
}

// The bolt reaches 8 to each side, so at 1008 its left edge is exactly at 1000 and hits, and at
// 1009 it misses although the pictures overlap. For height it reaches 16: from 57.5 it falls to
// 53.5 and its lower edge is at 37.5, a hit; from 58.5 the edge stops at 38.5.
TEST_F(ShootersAndSpawnersTest, ABoltHitsOnlyWhenTheHerosCentreIsInsideItsBoxEdgesIncluded) {
    // The hero's centre is (1000, 37.5); the bolt is 16 x 32 and falls 4 a frame.
    const struct {
        const char* name;
        float dx, startY;
        int frames;
        bool hits;
    } cases[] = {
        {"its left edge on the hero's centre", 8, 90, 30, true},
        {"its left edge 1 past the centre, the pictures overlapping", 9, 90, 30, false},
        {"its right edge on the hero's centre", -8, 90, 30, true},
        {"its right edge 1 short of the centre", -9, 90, 30, false},
        {"its bottom edge reaching the centre", 0, 57.5f, 1, true},
        {"its bottom edge 1 above the centre", 0, 58.5f, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        playWith(1000, {});
        Kaminari* bolt = Kaminari::create();
        bolt->initWithMapPoint({1000 + c.dx, c.startY});
        addToStage(bolt);
        // In 30 frames the bolt falls 120 points, from 90 to -30, right through the hero's height
        // and not yet far enough to be removed. A miss is therefore due to its x.
        next(c.frames);
        EXPECT_EQ(hero()->state, c.hits ? Zandel::kStopped : Zandel::kPlaying);
    }
}

// The four draws pick the run speed, the side, the distance and the leap. Draws of 1, 0, 1 and 2
// give speed 3, a start to the right at 1000 + 192 = 1192, a run to the left and a leap of -12,
// upwards. Exchanging two of these draws in the game would change the penguins for a given seed
// and fail here.
TEST_F(ShootersAndSpawnersTest, PenguinsLeapFromTheMapBottomBesideTheHeroWithTheirDrawsInOrder) {
    const std::array<float, 3> kRunSpeeds = {2, 3, 4};
    const std::array<float, 3> kLeapSpeeds = {-10.5f, -11, -12};
    const struct {
        const char* name;
        bool easy;
        int every;
        const char* picture;
        bool mummy;
    } cases[] = {
        {"pengingen", false, 61, "pengin0.png", false},
        {"pengingen", true, 81, "pengin0.png", false},
        {"mpengen", false, 61, "miira_pengin1.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.easy ? " in easy mode" : ""));
        startAfresh();
        GameManager::sharedManager()->easyMode = c.easy ? 1 : 0;
        playWith(1000, {enemyAt(c.name, 600, 200)});
        shieldHero();
        // Also finds the MPengen of the last case, as it is a kind of PenginGen.
        auto* generator = only<PenginGen>();
        NewObjects<Tobipen> penguins;
        for (int n = 1; n <= 4; ++n) {
            // With a period of 61 the launches fall in frames 61, 122, 183 and 244, in easy mode
            // with 81 in frames 81 to 324. The frames between them must stay empty.
            while (frame < c.every * n - 1) {
                next();
                ASSERT_TRUE(penguins.take().empty()) << "frame " << frame;
            }
            // Speed, side, distance, then the leap.
            const std::vector<int> d = upcomingDraws({3, 2, 2, 3});
            next();
            std::vector<Tobipen*> fresh = penguins.take();
            ASSERT_EQ(fresh.size(), 1u) << "penguin " << n;
            Tobipen* p = fresh[0];
            SCOPED_TRACE(n);
            EXPECT_EQ(dynamic_cast<MTobipen*>(p) != nullptr, c.mummy);
            EXPECT_TRUE(p->isFrameDisplayed(gametest::cachedFrame(c.picture)));
            EXPECT_EQ(p->runSpeed, kRunSpeeds[d[0]]);
            const float offset = d[2] == 0 ? 240 : 192;
            EXPECT_EQ(p->mapPos, engine::Vec2(d[1] == 0 ? 1000 + offset : 1000 - offset, 0));
            EXPECT_EQ(p->speedY, kLeapSpeeds[d[3]]);
            EXPECT_EQ(p->dir, d[1] == 0 ? -1 : 1) << "towards the hero";
            // The picture faces left as drawn, so it is mirrored for a run to the right.
            EXPECT_EQ(p->isFlipX(), p->dir != -1);
        }
        EXPECT_FALSE(generator->isVisible());
    }
}

// The hero walks 200 frames at 2.5 points, from 700 to about 1200, some 600 points from the
// generator's start and beyond the 480 where the alien generator falls asleep.
TEST_F(ShootersAndSpawnersTest, APenguinGeneratorOnceAwakeNeverSleepsButAnAlienGeneratorDoes) {
    const struct {
        const char* name;
        bool keepsSpawning;
    } cases[] = {
        {"pengingen", true},
        {"utyugen", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        playWith(700, {enemyAt(c.name, 600, 36)});
        shieldHero();
        auto* generator = dynamic_cast<Enemy*>(layer()->objects->objectAtIndex(0));
        ASSERT_EQ(generator->isActive, 1);
        // Walk until the hero is well over 480 points away.
        press(kRightButton);
        next(200);
        release(kRightButton);
        next();
        ASSERT_GT(hero()->mapPos.x - generator->startPos.x, 480);
        NewObjects<EnemyShot> spawned;
        // Marks everything launched during the walk as seen, so that the count below covers the
        // following frames alone.
        spawned.take();
        next(122);
        // 122 frames are two full periods of 61, so an awake generator launches exactly twice
        // wherever in its period the count begins.
        EXPECT_EQ(spawned.take().size(), c.keepsSpawning ? 2u : 0u);
        EXPECT_EQ(generator->isActive, c.keepsSpawning ? 1 : 0);
        if (!c.keepsSpawning) {
            EXPECT_EQ(generator->mapPos, generator->startPos);
        }
    }
}

// The ledge's top is at 75 and the alien is 22 high, so it stands at 75 + 11 = 86; on the floor,
// whose top is at 25, it stands at 36. It heads for the hero at 1000, walks off the right end at
// 600 and makes its one draw for a new direction on landing.
TEST_F(ShootersAndSpawnersTest, AnAlienIsTintedByThreeDrawsAndPicksARandomWayWhereItLandsOffALedge) {
    const struct {
        const char* name;
        int draw;
        int dir;
        bool flipped;
    } cases[] = {
        {"a non-zero draw turns it left", 1, -1, false},
        {"a zero draw turns it right", 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        // A ledge in row 17 (y 50 to 75) from x 500 to 600; the generator's alien stands on it.
        playWith(1000, {enemyAt("utyugen", 590, 86)}, {std::string(20, '.') + "####", ""});
        shieldHero();
        NewObjects<Utyuujin> aliens;
        next(60);
        // The tint takes red, green and blue in this order, each from 0 to 254, because the range
        // is 255.
        const std::vector<int> tint = upcomingDraws({255, 255, 255});
        next();
        std::vector<Utyuujin*> fresh = aliens.take();
        ASSERT_EQ(fresh.size(), 1u) << "the first alien in frame 61";
        engine::RefPtr<Utyuujin> alien = fresh[0];
        EXPECT_EQ(alien->getColor(),
                  (engine::Color3B{static_cast<uint8_t>(tint[0]), static_cast<uint8_t>(tint[1]),
                                   static_cast<uint8_t>(tint[2])}));
        EXPECT_EQ(alien->dir, 1) << "towards the hero";
        EXPECT_TRUE(alien->isVisible());

        while (alien->isAirborne == 0 && frame < 100)
            next();
        ASSERT_EQ(alien->isAirborne, 1) << "walked off the ledge";
        // Half the alien's width is 10, so its left edge is past the end of the ledge when it
        // starts to fall.
        EXPECT_GT(alien->mapPos.x - 10, 600);
        // A seed whose next draw is the case's.
        int seed = 1;
        // The seed is chosen while the alien is in the air, so the draw on landing gives the
        // wanted value. Trying a seed uses it up, hence it is set again after the search.
        for (;; ++seed) {
            Random::setSeed(seed);
            if (Random::getRand(2) == c.draw) break;
        }
        Random::setSeed(seed);
        while (alien->isAirborne == 1 && frame < 140) {
            EXPECT_EQ(alien->dir, 1);
            EXPECT_FALSE(alien->isFlipX()) << "not turned while in the air";
            // This also shows that nothing else on the stage draws during the fall, which would
            // use up the prepared value.
            ASSERT_EQ(Random::getSeed(), seed) << "no draw before it lands";
            next();
        }
        ASSERT_EQ(alien->isAirborne, 0);
        EXPECT_EQ(alien->mapPos.y, 36) << "on the floor";
        EXPECT_EQ(alien->dir, c.dir);
        EXPECT_EQ(alien->isFlipX(), c.flipped);
        // One draw from the prepared seed must give the seed found after the landing; a second
        // draw in that frame would show as a different value.
        const int after = Random::getSeed();
        Random::setSeed(seed);
        Random::next();
        EXPECT_EQ(after, Random::getSeed()) << "one draw where it lands";
    }
}

// The frame is taken out of the cache before the stage is built, so no lantern can have fetched it
// earlier. The lantern still draws at its usual tries.
TEST_F(ShootersAndSpawnersTest, AThrowWhoseFireballPictureIsMissingPutsNothingOnTheStage) {
    engine::SpriteFrameCache::getInstance().removeSpriteFrameByName("hinotama0.png");
    playWith(1000, {enemyAt("tyoutin", 690, 300)});
    shieldHero();
    // Throws that draw non-zero would have made fireballs; the stage goes on without them.
    int throws = 0;
    for (int attempt = 0; attempt < 6; ++attempt) {
        while (frame < 60 + 61 * attempt)
            next();
        // Counts the tries that would have thrown. At least one is needed, or an empty stage would
        // prove nothing.
        if (upcomingDraws({3})[0] != 0) ++throws;
        next();
    }
    ASSERT_GT(throws, 0);
    EXPECT_EQ(all<Hinotama>().size(), 0u);
    // The lantern is the one object left: a failed throw leaves no half-built fireball in the
    // list.
    EXPECT_EQ(layer()->objects->count(), 1u);
    EXPECT_EQ(hero()->state, Zandel::kPlaying);
}

} // namespace

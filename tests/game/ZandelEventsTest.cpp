/*
 * Runs short stages built from a list of map events and checks how the hero reacts to conveyors,
 * death areas, warps and clears, to falling out of the map and to retiring. playWithEvents()
 * starts the stage and hands back the hero; a test then advances it frame by frame with step() and
 * reads the hero, the shared GameManager, the sounds and the scene transition. An ending comes in
 * two parts: the hero's state turns to kStopped, and the transition starts in that step or a later
 * one. GameManager outlives a single stage, so tests with several cases call startAfresh() before
 * each.
 */
#include "GameSceneTestSupport.h"

#include <filesystem>

using namespace stagetest;

namespace {

// The hero stands at (200, 37.5): its box spans x 190 to 210 and y 25 to 50.
constexpr float kHeroX = 200;

struct ZandelEventsTest : StageTest {
    // Both lists are taken by value so that their strings can be moved into the map. The result is
    // the hero of the stage just started, so a test with several cases has to fetch it anew after
    // startAfresh(). With empty rows there is no floor and the hero falls from startY.
    Zandel* playWithEvents(std::vector<std::string> events, std::vector<std::string> rows = {floorRow(40)},
                           float startY = kOnBottomFloor) {
        StageMap map;
        // Given outright, so that a map without rows still has a width.
        map.columns = 40;
        map.rows = std::move(rows);
        map.events = {startAt(kHeroX, startY)};
        // The start point is already in the list, so the test's events follow it in the order
        // given. That order matters when two of them act in the same scan.
        for (std::string& e : events)
            map.events.push_back(std::move(e));
        play("1-1", map);
        return hero();
    }
    // The default of -1 tells a count that was not stored from a stored 0.
    static int storedDeaths() { return engine::Settings::getInstance().getIntegerForKey("DEATH_COUNT", -1); }
    static engine::Scene* incoming() {
        engine::TransitionScene* t = transition();
        return t ? t->getInScene() : nullptr;
    }
    // Looks only at the first child of the incoming scene, which must be a T or derived from it.
    // With no transition, or with an empty scene, the result is false and not a crash, so one
    // EXPECT_TRUE covers those failures too.
    template <class T>
    static bool incomingIs() {
        engine::Scene* in = incoming();
        return in && !in->getChildren().empty() && dynamic_cast<T*>(in->getChildren().front().get());
    }
};

TEST_F(ZandelEventsTest, ConveyorCarriesAStandingHeroAndEasyModeSlowsOnlyRightwardOnes) {
    const struct {
        int speed;
        bool easy;
        // Distance per frame: easy mode turns the rightward 3 into 2 but leaves the leftward -3 as
        // it is.
        float carried;
    } cases[] = {{3, false, 3}, {3, true, 2}, {-3, false, -3}, {-3, true, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE("move " + std::to_string(c.speed) + (c.easy ? " easy" : " normal"));
        startAfresh();
        GameManager::sharedManager()->easyMode = c.easy ? 1 : 0;
        Zandel* z =
            playWithEvents({mapObject("move", 100, 25, 400, 25, {{"move", std::to_string(c.speed)}})});
        step();
        EXPECT_EQ(z->mapPos.x, kHeroX + c.carried);
        EXPECT_EQ(z->moveX, c.carried) << "the carry counts as the hero's own move";
        // A second frame shows that the carry stays even and does not build up: at speed 3 the
        // hero goes from 200 to 203, then to 206.
        step();
        EXPECT_EQ(z->mapPos.x, kHeroX + 2 * c.carried);
    }
}

TEST_F(ZandelEventsTest, ConveyorDoesNothingWhileTheHeroIsInTheAirAboveIt) {
    // The area reaches from y 25 to 125, so the hero stays inside it for the whole test and only
    // being in the air can stop the carry. The jump rises 8, then 7.4, 6.8 and so on down to 2,
    // which is 55 in all and puts the box at y 80 to 105.
    Zandel* z = playWithEvents({mapObject("move", 100, 25, 400, 100, {{"move", "3"}})});
    step();
    press(kJumpButton);
    step();
    release(kJumpButton);
    for (int i = 0; i < 10; ++i) {
        step();
        ASSERT_EQ(z->mapPos.x, kHeroX + 3) << "carried only in the frame of the take-off";
    }
}

TEST_F(ZandelEventsTest, DeathAreaKillsOnTheSlightestOverlapButNotOnTouching) {
    // The hero's right side is at 210, where the first area begins, and his left side is at 190,
    // where the second ends (140 + 50). A shared edge is no overlap; starting at 209.5 gives half
    // a unit of it.
    const struct {
        const char* name;
        float left; // a 50 x 50 area standing on the floor
        bool kills;
    } cases[] = {
        {"touching the right side", 210, false},
        {"touching the left side", 140, false},
        {"overlapping by 0.5", 209.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        Zandel* z = playWithEvents({mapObject("death", c.left, 25, 50, 50, {{"move", "1"}})});
        step();
        EXPECT_EQ(z->state, c.kills ? Zandel::kStopped : Zandel::kPlaying);
        EXPECT_EQ(GameManager::sharedManager()->deathCount, c.kills ? 1 : 0);
    }
}

TEST_F(ZandelEventsTest, ADeathCountsOnceHoweverManyDeathAreasTouchTheHero) {
    // The areas span x 150 to 250, 180 to 280 and 100 to 400, so all three cover the hero in the
    // same frame.
    Zandel* z = playWithEvents({mapObject("death", 150, 25, 100, 50, {{"move", "0"}}),
                                mapObject("death", 180, 25, 100, 50, {{"move", "1"}}),
                                mapObject("death", 100, 0, 300, 300, {{"move", "0"}})});
    step();
    ASSERT_EQ(z->state, Zandel::kStopped);
    // A stopped hero is not run by the stage loop; later calls from objects change nothing either.
    z->dead(0);
    z->dead(2);
    step(5);
    EXPECT_EQ(GameManager::sharedManager()->deathCount, 1);
    // The saved setting must agree with the count in memory, which shows that the death was also
    // written out, and only once.
    EXPECT_EQ(storedDeaths(), 1);
    EXPECT_EQ(countEffect("miss.wav"), 1);
}

TEST_F(ZandelEventsTest, AContactDeathShowsTheDeathPictureThenTheMissScreenFollows) {
    Zandel* z = playWithEvents({mapObject("death", 150, 25, 100, 50, {{"move", "0"}})});
    // Set by hand so that the 0 expected after the death can only come from the death itself.
    GameManager::sharedManager()->bgmStarted = 1;
    step();
    ASSERT_EQ(z->state, Zandel::kStopped);
    EXPECT_TRUE(z->isFrameDisplayed(gametest::cachedFrame("zd_death.png")));
    EXPECT_EQ(GameManager::sharedManager()->bgmStarted, 0);
    EXPECT_FALSE(engine::AudioEngine::getInstance().isBackgroundMusicPlaying());

    // Half a second on the frozen stage, then a 1 s fade to the miss screen.
    step(29);
    // The step that killed the hero is not part of the wait: 29 more steps bring no transition,
    // and the 30th starts it.
    EXPECT_EQ(transition(), nullptr);
    EXPECT_EQ(layer()->diedExit, 0);
    step();
    EXPECT_EQ(layer(), nullptr) << "the miss screen is coming in";
    ASSERT_NE(transition(), nullptr);
    EXPECT_EQ(transition()->getDurationFrames(), 60);
    EXPECT_TRUE(incomingIs<MissPlaceholderLayer>());
    EXPECT_TRUE(std::filesystem::exists(writableDir() + "/screenshot.jpg"));
}

TEST_F(ZandelEventsTest, FallingBelowTheMapKillsWithoutTheDeathPicture) {
    // No floor under the hero.
    Zandel* z = playWithEvents({}, {}, 60);
    // A result below 60 means that the hero stopped before the step limit, so the checks that
    // follow look at a real death.
    const int frames = stepUntil([&] { return z->state == Zandel::kStopped; }, 60);
    ASSERT_LT(frames, 60);
    EXPECT_LT(z->mapPos.y, 25);
    EXPECT_TRUE(z->isFrameDisplayed(gametest::cachedFrame("zd.png")));
    EXPECT_EQ(GameManager::sharedManager()->deathCount, 1);
    // The wait before the miss screen is the same 30 steps as after a contact death.
    step(30);
    EXPECT_TRUE(incomingIs<MissPlaceholderLayer>());
}

// Unlike a death area, which acts on any overlap, these two test a single point. An area starting
// at 205 overlaps the box by 5 but misses the centre at 200, while one starting exactly at 200
// counts as reached.
TEST_F(ZandelEventsTest, WarpAndClearNeedTheHerosCentreInsideTheirArea) {
    const struct {
        const char* name;
        float left; // a 50 x 50 area on the floor; the hero's centre is at x 200
        bool reached;
    } cases[] = {
        {"centre on the area's left edge", 200, true},
        {"centre inside", 180, true},
        {"only the box overlaps", 205, false},
    };
    for (const auto& c : cases) {
        for (const char* kind : {"warp", "clear"}) {
            SCOPED_TRACE(std::string(kind) + ": " + c.name);
            startAfresh();
            // The kind serves both as the object's type and as the name of its property; a warp
            // holds a stage name there and a clear holds a stage number.
            const std::string value = std::string(kind) == "warp" ? "1-2" : "3";
            Zandel* z = playWithEvents({mapObject(kind, c.left, 25, 50, 50, {{kind, value}})});
            step();
            EXPECT_EQ(z->state, c.reached ? Zandel::kStopped : Zandel::kPlaying);
        }
    }
}

TEST_F(ZandelEventsTest, AWarpOrClearFoundAfterADeathInTheSameScanStillEndsTheStage) {
    const struct {
        const char* name;
        std::string ending;
        bool warp;
    } cases[] = {
        {"warp", mapObject("warp", 150, 25, 100, 50, {{"warp", "1-3"}}), true},
        {"clear", mapObject("clear", 150, 25, 100, 50, {{"clear", "1"}}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        // The death comes first in the list and both areas cover the hero, so the scan has already
        // killed him when it gets to the ending.
        Zandel* z = playWithEvents({mapObject("death", 150, 25, 100, 50, {{"move", "0"}}), c.ending});
        step();
        ASSERT_EQ(z->state, Zandel::kStopped);
        EXPECT_EQ(GameManager::sharedManager()->deathCount, 1) << "the death counts, once";
        // One step is enough here, where a death alone would wait for 30.
        step();
        ASSERT_NE(transition(), nullptr);
        if (c.warp) {
            EXPECT_TRUE(incomingIs<WarpPlaceholderLayer>());
        } else {
            EXPECT_TRUE(incomingIs<ClearPlaceholderLayer>());
        }
        // Runs well past the 30 steps a death waits, so a miss screen still pending would have
        // shown up by now.
        step(60);
        EXPECT_EQ(GameManager::sharedManager()->deathCount, 1);
        EXPECT_EQ(layerOf<MissPlaceholderLayer>(), nullptr) << "the death's transition was cancelled";
    }
}

TEST_F(ZandelEventsTest, WarpNamesTheNextStageAndKeepsTheMusicPlaying) {
    Zandel* z = playWithEvents({mapObject("warp", 150, 25, 100, 50, {{"warp", "1-3"}})});
    GameSceneLayer* stage = layer();
    // Checked before the warp as well, since music that had never started could not be said to
    // keep playing.
    ASSERT_TRUE(engine::AudioEngine::getInstance().isBackgroundMusicPlaying());
    step();
    ASSERT_EQ(z->state, Zandel::kStopped);
    EXPECT_EQ(GameManager::sharedManager()->nowArea->getString(), "1-3");
    EXPECT_EQ(stage->areaName->getString(), "1-3") << "the scene shares the game state's text";
    EXPECT_EQ(GameManager::sharedManager()->bgmStarted, 1);
    EXPECT_TRUE(engine::AudioEngine::getInstance().isBackgroundMusicPlaying());
    step();
    ASSERT_NE(transition(), nullptr);
    EXPECT_EQ(transition()->getDurationFrames(), 48);
    EXPECT_TRUE(incomingIs<WarpPlaceholderLayer>());
    EXPECT_EQ(GameManager::sharedManager()->deathCount, 0);
}

TEST_F(ZandelEventsTest, ClearRaisesTheProgressAndStopsTheMusic) {
    const struct {
        bool easy;
        int clearStage, clearStageEasy, stage;
        // newly is 1 when the stage is above the progress of the mode being played. In the third
        // case 4 beats the easy progress of 3, although the normal progress is already 5; an equal
        // number does not count.
        int expectStage, expectEasy, newly;
    } cases[] = {
        {false, 5, 9, 7, 7, 7, 1}, // normal mode opens the same stages in easy mode
        {false, 7, 7, 7, 7, 7, 0}, // not above the progress: nothing changes
        {true, 5, 3, 4, 5, 4, 1},  // easy mode raises only its own progress
        {true, 5, 6, 6, 5, 6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.easy ? "easy" : "normal") + " clearing " + std::to_string(c.stage));
        startAfresh();
        GameManager* gm = GameManager::sharedManager();
        gm->easyMode = c.easy ? 1 : 0;
        gm->clearStage = c.clearStage;
        gm->clearStageEasy = c.clearStageEasy;
        Zandel* z =
            playWithEvents({mapObject("clear", 150, 25, 100, 50, {{"clear", std::to_string(c.stage)}})});
        step();
        ASSERT_EQ(z->state, Zandel::kStopped);
        EXPECT_EQ(gm->clearStage, c.expectStage);
        EXPECT_EQ(gm->clearStageEasy, c.expectEasy);
        EXPECT_EQ(gm->newlyCleared, c.newly);
        EXPECT_EQ(gm->bgmStarted, 0);
        EXPECT_FALSE(engine::AudioEngine::getInstance().isBackgroundMusicPlaying());
        step();
        ASSERT_NE(transition(), nullptr);
        EXPECT_EQ(transition()->getDurationFrames(), 120);
        EXPECT_TRUE(incomingIs<ClearPlaceholderLayer>()) << "shown whether or not the progress rose";
    }
}

TEST_F(ZandelEventsTest, AbilityThreeAbsorbsOneContactHitThenGivesThirtyFramesOfGrace) {
    // A contact death area over the whole floor: it touches the hero every frame.
    Zandel* z = playWithEvents({mapObject("death", 50, 0, 800, 300, {{"move", "0"}})});
    // Set after the stage has started and before its first step, because the hero touches the area
    // in that step.
    z->ability = 3;
    step();
    ASSERT_EQ(z->state, Zandel::kPlaying);
    EXPECT_EQ(z->ability, 0);
    EXPECT_EQ(z->speedY, -6) << "a small hop";
    EXPECT_EQ(countEffect("damaged.wav"), 1);
    EXPECT_EQ(GameManager::sharedManager()->deathCount, 0);
    // The frame of the hit counts as the first of the thirty, so the loop covers frames 2 to 30
    // and the step after it, frame 31, is the one that kills.
    for (int frame = 2; frame <= 30; ++frame) {
        step();
        ASSERT_EQ(z->state, Zandel::kPlaying) << "grace frame " << frame;
    }
    step();
    EXPECT_EQ(z->state, Zandel::kStopped);
    EXPECT_EQ(GameManager::sharedManager()->deathCount, 1);
}

TEST_F(ZandelEventsTest, AbilityThreeDoesNotSaveAHeroFallingOutOfTheMap) {
    Zandel* z = playWithEvents({}, {}, 60);
    z->ability = 3;
    // The result can be dropped because the state check below also fails if the step limit was
    // reached.
    stepUntil([&] { return z->state == Zandel::kStopped; }, 60);
    EXPECT_EQ(z->state, Zandel::kStopped);
    EXPECT_EQ(countEffect("damaged.wav"), 0);
}

TEST_F(ZandelEventsTest, RetireEndsTheStageWithoutCountingADeath) {
    Zandel* z = playWithEvents({});
    // Fetched before retiring, because layer() no longer finds the stage once the transition has
    // begun.
    GameSceneLayer* stage = layer();
    GameManager::sharedManager()->bgmStarted = 1;
    step();
    press(kPauseButton);
    step();
    ASSERT_EQ(z->state, Zandel::kStopped);
    EXPECT_EQ(GameManager::sharedManager()->deathCount, 0);
    EXPECT_EQ(GameManager::sharedManager()->bgmStarted, 0);
    EXPECT_EQ(stage->diedExit, 0);
    // The transition starts in the very step that stops the hero, without the 30 steps a death
    // waits.
    ASSERT_NE(transition(), nullptr);
    EXPECT_EQ(transition()->getDurationFrames(), 60);
    EXPECT_TRUE(incomingIs<MissPlaceholderLayer>());
}

} // namespace

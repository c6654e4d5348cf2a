/*
 * Drives the stage select screen through its pad and its easy switch and checks the walk between
 * area marks, the labels, the camera, what is saved and how the screen is left. The progress and
 * the current area live in the shared GameManager, which a test fills in before the scene is built
 * and reads again afterwards. Time is counted in steps, so many checks sit one step before and one
 * step after an event. Cases that run in a loop start afresh and write the world map again before
 * opening the screen.
 */
#include "MenuTestSupport.h"

#include "ControlLayer.h"
#include "SpriteBtn.h"
#include "SteselSceneLayer.h"

#include "engine/Settings.h"

#include <string>

using menutest::kPadA;
using menutest::kPadL;
using menutest::kPadR;
using menutest::kPadS;

namespace {

struct StageSelectTest : menutest::MenuTest {
    SteselSceneLayer* select = nullptr;

    void SetUp() override {
        MenuTest::SetUp();
        writeWorldMap();
    }

    // Sets the shared state first, because the scene already acts on it while opening: roads,
    // labels and the review countdown are checked without a step in between. The pointer kept in
    // select is not owned and belongs to the scene just started, so open must be called again
    // after a fresh start. A failed assertion here leaves only this helper, not the calling test.
    void open(int area, int progress, int newlyCleared = 0) {
        GameManager* gm = GameManager::sharedManager();
        gm->nowStage = area;
        gm->clearStageEasy = progress;
        gm->newlyCleared = newlyCleared;
        engine::Director::getInstance().runWithScene(SteselSceneLayer::scene());
        select = activeLayer<SteselSceneLayer>();
        ASSERT_NE(select, nullptr);
        ASSERT_NE(select->tileMap.get(), nullptr);
    }

    int area() const { return GameManager::sharedManager()->nowStage; }
    std::string labels() const {
        return select->stageLabel->getString() + "|" + select->areaNameLabel->getString();
    }
    // Compares the hero's place on the map, not that of his sprite, which also depends on how far
    // the camera has moved the map.
    void expectHeroOnMark(int mark) const {
        // Each walk adds its 50 steps in floats: a mark is reached to within a hundredth.
        const engine::Vec2 expected = SteselSceneLayer::areaPosition(mark);
        EXPECT_NEAR(select->heroPos.x, expected.x, 0.01);
        EXPECT_NEAR(select->heroPos.y, expected.y, 0.01);
    }
    // The easy switch's centre on the screen.
    engine::Vec2 easySwitch() const { return select->easyButton->getPosition(); }
};

TEST_F(StageSelectTest, RoadsOpenWithTheProgressAndTheWayHomeWithTheGameComplete) {
    const struct {
        int progress;
        const char* shown; // road layers "0" to "4" and "complete", '#' shown
    } cases[] = {
        {0, "#....."}, {1, "##...."}, {2, "###..."}, {3, "####.."},  {4, "#####."},
        {5, "######"}, {6, "......"}, {7, "......"}, {-1, "......"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("progress " + std::to_string(c.progress));
        startAfresh();
        // Replaces the usual world map with one that also has the "complete" layer. The loop below
        // dereferences each layer it looks up, so all six must be in the map.
        ASSERT_TRUE(menutest::writeText(
            asset("stagesel.tmx"),
            menutest::tmxText(48, 13, {}, {"base", "0", "1", "2", "3", "4", "complete"}, false)));
        open(1, c.progress);
        std::string shown;
        for (const char* layer : {"0", "1", "2", "3", "4", SteselSceneLayer::kCompleteLayer})
            shown += select->tileMap->layerNamed(layer)->isVisible() ? '#' : '.';
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(StageSelectTest, WalksOnlyAsFarAsTheProgressAllows) {
    const struct {
        const char* name;
        int area, progress;
        engine::Vec2 button;
        int areaAfter;
    } cases[] = {
        {"right from area 1 with nothing cleared", 1, 0, kPadR, 1},
        {"right from area 0 on a new game", 0, 0, kPadR, 1},
        {"right from area 1 with area 1 cleared", 1, 1, kPadR, 2},
        {"right from area 4 with area 4 cleared", 4, 4, kPadR, 5},
        {"right from area 5: only the automatic walk goes on", 5, 5, kPadR, 5},
        {"left from area 3", 3, 3, kPadL, 2},
        {"left from area 0", 0, 5, kPadL, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        writeWorldMap();
        open(c.area, c.progress);
        press(1, c.button);
        step(); // a walk starts, or nothing does
        // Letting go after one step limits the case to a single walk; a button still held would
        // start the next one as soon as this one ended. The first step starts the walk and the
        // following kWalkFrames steps finish it.
        release(1, c.button);
        step(SteselSceneLayer::kWalkFrames);
        EXPECT_EQ(area(), c.areaAfter);
        expectHeroOnMark(c.areaAfter);
        EXPECT_EQ(select->leftWalk + select->rightWalk, 0);
    }
}

TEST_F(StageSelectTest, HoldingADirectionWalksFromMarkToMark) {
    open(1, 3);
    press(1, kPadR);
    // One step starts the walk to area 2 and kWalkFrames more finish it, and the walk to 3 begins
    // in that same last step. After 2 * kWalkFrames steps the second walk is thus one step short
    // of its end. The area already names the mark being walked to.
    step(2 * SteselSceneLayer::kWalkFrames); // on the way from 2 to 3
    EXPECT_EQ(area(), 3);
    EXPECT_EQ(select->walkDir, 1); // odd marks lie higher
    step();
    expectHeroOnMark(3);
    EXPECT_EQ(area(), 4); // the next walk starts as the last one ends
    EXPECT_EQ(select->walkDir, -1);
    EXPECT_FALSE(select->hero->isFlipX());
}

TEST_F(StageSelectTest, LabelsNameTheNewAreaWhenTheWalkEnds) {
    open(1, 1);
    EXPECT_EQ(labels(), "STAGE 1|PLAIN");
    press(1, kPadR);
    step(); // the walk starts
    EXPECT_EQ(area(), 2);
    step(SteselSceneLayer::kWalkFrames - 1);
    EXPECT_EQ(labels(), "STAGE 1|PLAIN");
    step();
    EXPECT_EQ(labels(), "STAGE 2|MOUNTAIN");

    // Back to area 0, where both labels are empty.
    release(1, kPadR);
    // Progress 1 ends the road at area 2, so the held right button started no further walk and the
    // hero stands still here. One step starts the way back, and two walks without a pause between
    // them lead through area 1 to area 0.
    press(2, kPadL);
    step(1 + 2 * SteselSceneLayer::kWalkFrames);
    EXPECT_EQ(area(), 0);
    EXPECT_EQ(labels(), "|");
    EXPECT_TRUE(select->hero->isFlipX());
}

TEST_F(StageSelectTest, AfterAClearTheHeroWaitsThenWalksOnByHimself) {
    const struct {
        int cleared, to;
        const char* labelsAfter;
    } cases[] = {
        {2, 3, "STAGE 3|GRAVEYARD"},
        {5, 6, "STAGE 6|???"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("cleared area " + std::to_string(c.cleared));
        startAfresh();
        writeWorldMap();
        open(c.cleared, c.cleared, 1);
        press(1, kPadL); // the pad does nothing while the walk is pending
        step(SteselSceneLayer::kAutoWalkDelayFrames - 1);
        EXPECT_EQ(GameManager::sharedManager()->newlyCleared, 0);
        EXPECT_EQ(area(), c.cleared);
        expectHeroOnMark(c.cleared);
        // The left button is let go before the walk begins, as it would otherwise send the hero
        // back once he arrives.
        release(1, kPadL);
        step();
        EXPECT_EQ(area(), c.to);
        EXPECT_FALSE(select->hero->isFlipX());
        // The automatic walk ends kWalkFrames - 1 steps after the step that changed the area, one
        // fewer than a walk started from the pad. The labels keep the old area until that last
        // step.
        step(SteselSceneLayer::kWalkFrames - 2);
        EXPECT_NE(labels(), c.labelsAfter);
        step();
        EXPECT_EQ(labels(), c.labelsAfter);
        expectHeroOnMark(c.to);
    }
}

TEST_F(StageSelectTest, NeitherTheWalkNorTheSavedAreaGoesPastTheLastArea) {
    // Area 5 cleared in easy mode only, then 6-1 cleared in normal mode: the clear raises the
    // normal progress and marks it new while the hero stands on the last area.
    const int last = SteselSceneLayer::kLastArea;
    const struct {
        const char* name;
        int savedArea, newlyCleared;
    } cases[] = {
        {"a clear on the last area", last, 1},
        {"a save already past it", last + 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        writeWorldMap();
        // open sets only the easy-mode progress, so the normal progress has to be set separately,
        // before the scene reads it.
        GameManager::sharedManager()->clearStage = 5;
        open(c.savedArea, 5, c.newlyCleared);
        EXPECT_EQ(engine::Settings::getInstance().getIntegerForKey("NOW_STAGE"), last);
        // Long enough for the waiting time and a whole walk, so a walk past the last mark would
        // have shown itself by now.
        step(SteselSceneLayer::kAutoWalkDelayFrames + SteselSceneLayer::kWalkFrames);
        EXPECT_EQ(area(), last);
        expectHeroOnMark(last);
        EXPECT_EQ(labels(), "STAGE 6|???");
        press(1, kPadA);
        step(60);
        EXPECT_EQ(GameManager::sharedManager()->nowArea->getString(), "6-1");
        EXPECT_EQ(engine::Settings::getInstance().getIntegerForKey("NOW_STAGE"), last);
    }
}

TEST_F(StageSelectTest, TheCameraFollowsTheHeroBetweenTheMapEnds) {
    // The world map is 48 cells of 25 points: 1200 wide, so the map moves at most 632 to the left.
    const struct {
        int area;
        float mapX, heroX;
    } cases[] = {
        {0, 0, 100},             // near the left end the map stays and the hero moves
        {3, 284 - 520, 284},     // in the middle the hero stays centred
        {6, -632, 940 - 632.0f}, // near the right end the map stops
    };
    // The map is placed at 284 minus the hero's map x, held between -632 and 0, and the sprite at
    // the sum of the two. Area 3 lies at x 520, giving -236 and a centred hero. Area 6 at x 940
    // would give -656, is held at -632, and leaves the hero at 308. Area 0 at x 100 would give 184
    // and is held at 0.
    for (const auto& c : cases) {
        SCOPED_TRACE("area " + std::to_string(c.area));
        startAfresh();
        writeWorldMap();
        open(c.area, 5);
        step();
        EXPECT_FLOAT_EQ(select->tileMap->getPositionX(), c.mapX);
        EXPECT_FLOAT_EQ(select->hero->getPositionX(), c.heroX);
        EXPECT_FLOAT_EQ(select->hero->getPositionY(), SteselSceneLayer::areaPosition(c.area).y);
    }
}

TEST_F(StageSelectTest, ChoosingAnAreaNamesItsFirstStageBeforeTheAreaStart) {
    open(3, 3);
    // Any value other than 99 would do; it makes the refill on entering visible.
    GameManager::sharedManager()->life = 12;
    press(1, kPadA);
    step();
    EXPECT_EQ(select->leaving, 1);
    EXPECT_EQ(GameManager::sharedManager()->life, 99);
    // The effects are those of the last step only, so they must be read before
    // framesUntilTransition steps on.
    EXPECT_EQ(effectsThisFrame(), std::vector<std::string>{"gostage.wav"});
    EXPECT_EQ(engine::AudioEngine::getInstance().getCurrentMusic(), "");
    EXPECT_EQ(select->hero->getDisplayFrame(), gametest::cachedFrame("zd_sel.png"));

    EXPECT_EQ(framesUntilTransition(), engine::secondsToFrames(SteselSceneLayer::kEnterDelaySeconds));
    EXPECT_EQ(GameManager::sharedManager()->nowArea->getString(), "3-1");
    EXPECT_EQ(engine::Settings::getInstance().getStringForKey("NOW_AREA"), "3-1");
    EXPECT_EQ(engine::Settings::getInstance().getIntegerForKey("LIFE"), 99);
}

TEST_F(StageSelectTest, AreaZeroCannotBeEntered) {
    // Progress 5 opens all the roads, so it is the area itself and not a lack of progress that
    // refuses the entry.
    open(0, 5);
    press(1, kPadA);
    step(60);
    EXPECT_EQ(select->leaving, 0);
    EXPECT_EQ(runningTransition(), nullptr);
    EXPECT_EQ(GameManager::sharedManager()->nowArea->getString(), "stageSelect");
}

TEST_F(StageSelectTest, EnteringWinsOverToTitleInTheSameFrame) {
    open(2, 2);
    // Both fingers go down before the single step, which puts the two presses in the same frame.
    press(1, kPadA);
    press(2, kPadS);
    step();
    EXPECT_EQ(effectsThisFrame(), std::vector<std::string>{"gostage.wav"});
    EXPECT_EQ(runningTransition(), nullptr); // the title would replace the screen at once
    framesUntilTransition();
    finishTransition();
    EXPECT_EQ(GameManager::sharedManager()->nowArea->getString(), "2-1");
}

TEST_F(StageSelectTest, TheEasySwitchTogglesOncePerAnimation) {
    open(1, 1);
    GameManager* gm = GameManager::sharedManager();
    ASSERT_EQ(gm->easyMode, 0);
    EXPECT_EQ(select->easyButton->getDisplayFrame(), gametest::cachedFrame("easyBtn1.png"));

    // A tap presses and releases without a step between, so the next step sees both.
    tap(1, easySwitch());
    step();
    EXPECT_EQ(effectsThisFrame(), std::vector<std::string>{"item.wav"});
    tap(2, easySwitch()); // during the animation: ignored
    step();
    // Had the second tap counted as well, the mode would be back at 0.
    EXPECT_EQ(gm->easyMode, 1);
    step(5);
    EXPECT_EQ(select->easyLocked, 0);
    EXPECT_EQ(select->easyButton->getDisplayFrame(), gametest::cachedFrame("easyBtn4.png"));
    // Kept in memory until the next save.
    EXPECT_EQ(engine::Settings::getInstance().getIntegerForKey("EASYMODE"), 0);

    tap(3, easySwitch());
    step(6);
    EXPECT_EQ(gm->easyMode, 0);
    EXPECT_EQ(select->easyButton->getDisplayFrame(), gametest::cachedFrame("easyBtn1.png"));
}

TEST_F(StageSelectTest, TheSwitchShowsTheSavedChoice) {
    // Set before opening, since the button must show the right picture from the start, without an
    // animation.
    GameManager::sharedManager()->easyMode = 1;
    open(1, 1);
    EXPECT_EQ(select->easyButton->getDisplayFrame(), gametest::cachedFrame("easyBtn4.png"));
}

TEST_F(StageSelectTest, TheReviewPromptCountsDownFromThreeClearedAreas) {
    const struct { int progress, reviewAfter; } cases[] = {{2, 2}, {3, 1}, {5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("progress " + std::to_string(c.progress));
        startAfresh();
        writeWorldMap();
        // A fresh game starts the countdown at 2. Opening the screen with three or more areas
        // cleared takes one off, and with two it leaves the count alone.
        ASSERT_EQ(GameManager::sharedManager()->reviewStatus, 2);
        open(1, c.progress);
        EXPECT_EQ(GameManager::sharedManager()->reviewStatus, c.reviewAfter);
    }
}

TEST_F(StageSelectTest, OpeningSavesTheStageSelectAsTheCurrentPlace) {
    // A stage name is put in first, so that the saved "stageSelect" can only come from opening the
    // screen.
    GameManager::sharedManager()->nowArea->setString("2-4");
    open(2, 2);
    EXPECT_EQ(engine::Settings::getInstance().getStringForKey("NOW_AREA"), "stageSelect");
    EXPECT_EQ(engine::AudioEngine::getInstance().getCurrentMusic(), "stagesel.mp3");
}

} // namespace

/*
 * Runs the game's screens in the real director and checks which screen follows which, after how
 * many frames and through which transition. A test sets the saved place in GameManager (nowArea
 * and nowStage), writes the maps a stage will need and then runs a scene, since the screen reads
 * that state. framesUntilTransition steps until a scene change starts and returns the frames it
 * took; finishTransition steps until the change is over. The order matters, because the next
 * screen's layer is already the active one while the transition runs.
 */
#include "MenuTestSupport.h"

#include "AreaStartSceneLayer.h"
#include "ClearSceneLayer.h"
#include "GameSceneLayer.h"
#include "SplashSceneLayer.h"
#include "SteselSceneLayer.h"
#include "TitleSceneLayer.h"
#include "WarpSceneLayer.h"
#include "Zandel.h"
#include "resultSceneLayer.h"

#include "engine/Settings.h"
#include "engine/Sprite.h"

#include <functional>
#include <string>
#include <typeinfo>

using menutest::kPadA;
using menutest::kPadR;
using menutest::kPadS;

namespace {

// Touch points on the 568 point wide screen, whose middle is x 284. Retry lies at 284 + 227.2 =
// 511.2 and give up at 284 + 142 = 426, both at height 112, so x alone tells the two buttons
// apart.
constexpr engine::Vec2 kTitleStart{284, 96};
constexpr engine::Vec2 kMissRetry{284 + 284 * 0.8f, 112};
constexpr engine::Vec2 kMissGiveUp{284 + 284 * 0.5f, 112};

enum class Wipe { Fade, CrossFade, Radial };

// Tests the class of the transition and not its length; a null transition gives false.
bool isWipe(engine::TransitionScene* t, Wipe wipe) {
    switch (wipe) {
    case Wipe::Fade:
        return dynamic_cast<engine::TransitionFade*>(t) != nullptr;
    case Wipe::CrossFade:
        return dynamic_cast<engine::TransitionCrossFade*>(t) != nullptr;
    case Wipe::Radial:
        return dynamic_cast<engine::TransitionRadialCW*>(t) != nullptr;
    }
    return false;
}

struct SceneFlowTest : menutest::MenuTest {
    void SetUp() override {
        MenuTest::SetUp();
        writeWorldMap();
        for (const char* stage : {"1-1", "2-1", "2-4", "3-1"})
            writeStageMap(stage, 30);
    }

    // The screen's layer in the active scene is of class T.
    template <class T>
    static bool showing() {
        // Being static and without parameters, showing<T> can stand in the case tables as a
        // std::function<bool()>.
        return activeLayer<T>() != nullptr;
    }
};

// Delays and lengths are written out as numbers, so a changed constant in a screen's class fails
// here; the next test reads those constants instead. The area name "stageSelect" stands for no
// stage in progress: with it the title leads to the stage select, with "2-4" to the miss screen.
TEST_F(SceneFlowTest, EachScreenLeadsOnWithItsDelayAndTransition) {
    using Check = std::function<bool()>;
    const struct {
        const char* name;
        std::function<engine::Scene*()> from;
        const char* nowArea;
        int area;
        std::function<void()> trigger; // null for a timer; run with no fade into it, it counts from the start
        int triggerFrame;              // the frame whose input holds the trigger
        float delay;
        Wipe wipe;
        float seconds;
        Check to;
    } cases[] = {
        {"splash", SplashSceneLayer::scene, "stageSelect", 0, nullptr, 0, 1.0f, Wipe::CrossFade, 0.5f,
         showing<TitleSceneLayer>},
        {"title to stage select", TitleSceneLayer::scene, "stageSelect", 0, [] { tap(1, kTitleStart); }, 6,
         0.01f, Wipe::Fade, 2.0f, showing<SteselSceneLayer>},
        {"title back into an unfinished stage", TitleSceneLayer::scene, "2-4", 2, [] { tap(1, kTitleStart); },
         6, 0.01f, Wipe::Fade, 1.5f, showing<resultSceneLayer>},
        {"stage select into an area", SteselSceneLayer::scene, "stageSelect", 1, [] { press(1, kPadA); }, 1,
         0.5f, Wipe::Fade, 0.8f, showing<AreaStartSceneLayer>},
        {"stage select to the title", SteselSceneLayer::scene, "stageSelect", 1, [] { press(1, kPadS); }, 1,
         0, Wipe::Fade, 2.0f, showing<TitleSceneLayer>},
        {"area start", AreaStartSceneLayer::scene, "3-1", 3, nullptr, 0, 1.5f, Wipe::Fade, 1.0f,
         showing<GameSceneLayer>},
        {"warp", WarpSceneLayer::scene, "2-1", 2, nullptr, 0, 1.2f, Wipe::Radial, 1.0f,
         showing<GameSceneLayer>},
        {"clear", ClearSceneLayer::scene, "1-1", 1, nullptr, 0, 2.2f, Wipe::Fade, 1.0f,
         showing<SteselSceneLayer>},
        {"miss, retry", resultSceneLayer::scene, "1-1", 1, [] { tap(1, kMissRetry); }, 121, 0.7f, Wipe::Fade,
         1.0f, showing<GameSceneLayer>},
        {"miss, give up", resultSceneLayer::scene, "1-1", 1, [] { tap(1, kMissGiveUp); }, 121, 0.5f,
         Wipe::Fade, 2.0f, showing<SteselSceneLayer>},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        writeWorldMap();
        for (const char* stage : {"1-1", "2-1", "2-4", "3-1"})
            writeStageMap(stage, 30);
        GameManager* gm = GameManager::sharedManager();
        gm->nowArea->setString(c.nowArea);
        gm->nowStage = c.area;
        engine::Director& director = engine::Director::getInstance();
        director.runWithScene(c.from());
        const int triggerFrame = c.trigger ? c.triggerFrame : 0;
        // Stops one frame short, so that the input given next is handled in frame triggerFrame
        // itself. For the miss screen 120 frames run first and the tap belongs to frame 121.
        while (director.getFrameCount() + 1 < static_cast<uint64_t>(triggerFrame))
            step();
        if (c.trigger) c.trigger();
        framesUntilTransition();
        // The delay is counted from the frame that took the input: retry must start its fade in
        // frame 121 plus the frames of 0.7 seconds. A timer has trigger frame 0, so its delay
        // alone is expected.
        EXPECT_EQ(director.getFrameCount(),
                  static_cast<uint64_t>(triggerFrame + engine::secondsToFrames(c.delay)));
        engine::TransitionScene* t = runningTransition();
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(isWipe(t, c.wipe)) << typeid(*t).name();
        EXPECT_EQ(t->getDurationFrames(), engine::secondsToFrames(c.seconds));
        // Checked twice: the new screen must be in place as soon as the transition starts, and
        // still be there after it ends.
        EXPECT_TRUE(c.to());
        finishTransition();
        EXPECT_TRUE(c.to());
    }
}

TEST_F(SceneFlowTest, AScreenThatMovesOnByItselfCountsItsTimeFromTheEndOfTheFadeIntoIt) {
    // Each comes in through the fade of the scene change that leads to it in the game.
    const struct {
        const char* name;
        std::function<engine::Scene*()> screen;
        const char* nowArea;
        int area;
        float fadeIn, shown, fadeOut;
        std::function<bool()> to;
    } cases[] = {
        {"area start", AreaStartSceneLayer::scene, "3-1", 3, SteselSceneLayer::kToAreaStartFadeSeconds,
         AreaStartSceneLayer::kShowSeconds, AreaStartSceneLayer::kFadeSeconds, showing<GameSceneLayer>},
        {"warp", WarpSceneLayer::scene, "2-1", 2, Zandel::kWarpFadeSeconds, WarpSceneLayer::kShowSeconds,
         WarpSceneLayer::kWipeSeconds, showing<GameSceneLayer>},
        {"clear", ClearSceneLayer::scene, "1-1", 1, Zandel::kClearFadeSeconds, ClearSceneLayer::kShowSeconds,
         ClearSceneLayer::kFadeSeconds, showing<SteselSceneLayer>},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        writeWorldMap();
        for (const char* stage : {"1-1", "2-1", "3-1"})
            writeStageMap(stage, 30);
        GameManager* gm = GameManager::sharedManager();
        gm->nowArea->setString(c.nowArea);
        gm->nowStage = c.area;
        engine::Director& director = engine::Director::getInstance();
        // An empty scene has to be running first, because the screen under test must come in by
        // replaceScene. Run as the first scene it would have no fade, and its time would count
        // from frame 0.
        director.runWithScene(engine::Scene::create());
        step();
        director.replaceScene(engine::TransitionFade::create(c.fadeIn, c.screen()));
        // The fade begins in the very next frame, and that frame is the zero point for the sums
        // below.
        ASSERT_EQ(framesUntilTransition(), 1);
        const uint64_t start = director.getFrameCount();
        const int fadeIn = engine::secondsToFrames(c.fadeIn);
        const int shown = engine::secondsToFrames(c.shown);
        finishTransition();
        ASSERT_EQ(director.getFrameCount(), start + fadeIn);
        // A timer that ran from the start of the fade would give shown - fadeIn here, and the
        // player would see the screen for too short a time.
        EXPECT_EQ(framesUntilTransition(), shown) << "the screen shows alone for its whole time";
        EXPECT_TRUE(c.to());
        finishTransition();
        EXPECT_EQ(director.getFrameCount(), start + fadeIn + shown + engine::secondsToFrames(c.fadeOut));
        EXPECT_TRUE(c.to());
    }
}

// The key is queued before the first frame, so one step is enough to see whether the screen ends
// the game. The stage map is written for all cases alike, so that no screen fails for want of it.
TEST_F(SceneFlowTest, TheBackKeyEndsTheGameOnlyOnTheMainScreens) {
    const struct {
        const char* name;
        std::function<engine::Scene*()> screen;
        bool ends;
    } cases[] = {
        {"splash", SplashSceneLayer::scene, false},      {"title", TitleSceneLayer::scene, true},
        {"stage select", SteselSceneLayer::scene, true}, {"area start", AreaStartSceneLayer::scene, false},
        {"miss", resultSceneLayer::scene, true},         {"warp", WarpSceneLayer::scene, false},
        {"clear", ClearSceneLayer::scene, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        writeStageMap("1-1", 30);
        GameManager::sharedManager()->nowArea->setString("1-1");
        engine::Director::getInstance().runWithScene(c.screen());
        engine::Director::getInstance().queueBackKey();
        step();
        EXPECT_EQ(engine::Director::getInstance().isEnded(), c.ends);
    }
}

TEST_F(SceneFlowTest, TheSplashPictureFitsTheVisibleArea) {
    // splash.png is 50 x 50 points, splash-4.png 100 x 50.
    const struct {
        // The wide picture needs both a width of 518 and a height of 320. The first case is high
        // enough but 1 point too narrow, the second wide enough but 1 point too low, and both get
        // the small picture.
        float width, height, pictureWidth;
    } cases[] = {{517, 400, 50}, {600, 319, 50}, {518, 320, 100}, {568, 320, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        startAfresh();
        engine::Director::getInstance().setDesignResolutionSize(c.width, c.height,
                                                                engine::ResolutionPolicy::ShowAll);
        engine::Director::getInstance().runWithScene(SplashSceneLayer::scene());
        auto* splash = activeLayer<SplashSceneLayer>();
        ASSERT_NE(splash, nullptr);
        ASSERT_EQ(splash->getChildrenCount(), 1u);
        const engine::Node* picture = splash->getChildren()[0].get();
        EXPECT_EQ(picture->getContentSize().width, c.pictureWidth);
        EXPECT_EQ(picture->getPosition(), (engine::Vec2{c.width * 0.5f, c.height * 0.5f}));
    }
}

TEST_F(SceneFlowTest, TheAreaStartNamesTheAreaAndStartsItsFirstStage) {
    GameManager* gm = GameManager::sharedManager();
    gm->nowStage = 3;
    gm->nowArea->setString("3-1");
    engine::Director::getInstance().runWithScene(AreaStartSceneLayer::scene());
    std::string text;
    // The loop does not stop at a match, so with several labels the last one in child order would
    // be compared.
    for (const auto& child : activeLayer<AreaStartSceneLayer>()->getChildren())
        if (auto* label = dynamic_cast<engine::LabelBMFont*>(child.get())) text = label->getString();
    EXPECT_EQ(text, "STAGE 3");
    framesUntilTransition();
    finishTransition();
    ASSERT_TRUE(showing<GameSceneLayer>());
    EXPECT_EQ(activeLayer<GameSceneLayer>()->areaName->getString(), "3-1");
}

TEST_F(SceneFlowTest, AWarpSavesItsTargetAndKeepsTheMusicPlaying) {
    GameManager* gm = GameManager::sharedManager();
    gm->nowArea->setString("2-1");
    gm->bgmStarted = 1;
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    audio.playBackgroundMusic("bgm2.mp3", true);
    // The length of the audio log is kept because the track's name could not show a restart:
    // playing bgm2.mp3 again would leave the name as it is but add an entry.
    const std::size_t musicCalls = audio.getLog().size();
    engine::Director::getInstance().runWithScene(WarpSceneLayer::scene());
    // Read before any frame has run: the target must be saved while the scene is being built, so
    // that it is kept even if the game ends during the warp.
    EXPECT_EQ(engine::Settings::getInstance().getStringForKey("NOW_AREA"), "2-1");
    framesUntilTransition();
    ASSERT_TRUE(showing<GameSceneLayer>()); // entered as the wipe starts
    EXPECT_EQ(audio.getCurrentMusic(), "bgm2.mp3");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getLog().size(), musicCalls);
}

TEST_F(SceneFlowTest, AClearLeadsBackToTheStageSelectWhichWalksOn) {
    GameManager* gm = GameManager::sharedManager();
    // The state after a first clear of area 1. The stage select is expected to walk on to area 2
    // without any input.
    gm->nowStage = 1;
    gm->clearStageEasy = 1;
    gm->newlyCleared = 1;
    engine::Director::getInstance().runWithScene(ClearSceneLayer::scene());
    framesUntilTransition();
    // The stage select runs during the fade in: its wait starts with its first frame.
    finishTransition();
    // The wait has already been running during the fade, so this is more than the walk needs, and
    // the hero has arrived by the end of it.
    step(SteselSceneLayer::kAutoWalkDelayFrames + SteselSceneLayer::kWalkFrames);
    EXPECT_EQ(gm->nowStage, 2);
    EXPECT_EQ(activeLayer<SteselSceneLayer>()->stageLabel->getString(), "STAGE 2");
}

// Plays through without setting any state by hand: each screen has to leave in GameManager what
// the next one reads.
TEST_F(SceneFlowTest, ANewGameRunsFromTheSplashIntoTheFirstStage) {
    engine::Director& director = engine::Director::getInstance();
    director.runWithScene(SplashSceneLayer::scene());
    framesUntilTransition();
    finishTransition();
    ASSERT_TRUE(showing<TitleSceneLayer>());
    // The tap then falls in the title's sixth frame, as in the table of the first test.
    step(5);

    tap(1, kTitleStart);
    framesUntilTransition();
    finishTransition();
    ASSERT_TRUE(showing<SteselSceneLayer>());
    EXPECT_EQ(GameManager::sharedManager()->nowStage, 0);

    // The pad is held for a single frame, which starts one walk. A is pressed only after
    // kWalkFrames more, when the hero stands on area 1; the name "1-1" checked below shows that
    // the right area was entered.
    press(2, kPadR); // a new game stands on area 0: walk to area 1
    step();
    release(2, kPadR);
    step(SteselSceneLayer::kWalkFrames);
    press(3, kPadA);
    framesUntilTransition();
    release(3, kPadA);
    finishTransition();
    ASSERT_TRUE(showing<AreaStartSceneLayer>());
    EXPECT_EQ(GameManager::sharedManager()->nowArea->getString(), "1-1");

    framesUntilTransition();
    finishTransition();
    ASSERT_TRUE(showing<GameSceneLayer>());
    EXPECT_EQ(activeLayer<GameSceneLayer>()->areaName->getString(), "1-1");
    // A new game starts with 99 lives, and none may be lost on the way through the screens.
    EXPECT_EQ(GameManager::sharedManager()->life, 99);
}

TEST_F(SceneFlowTest, AStageLeftUnfinishedIsTakenUpAgainFromTheTitle) {
    GameManager* gm = GameManager::sharedManager();
    gm->nowArea->setString("2-4");
    gm->nowStage = 2;
    engine::Director::getInstance().runWithScene(TitleSceneLayer::scene());
    step(5);
    tap(1, kTitleStart);
    framesUntilTransition();
    finishTransition();
    ASSERT_TRUE(showing<resultSceneLayer>());
    // The miss screen offers its buttons only after this time, so the tap has to wait for it.
    step(engine::secondsToFrames(resultSceneLayer::kButtonsAfterSeconds));
    tap(2, kMissRetry);
    framesUntilTransition();
    finishTransition();
    ASSERT_TRUE(showing<GameSceneLayer>());
    // The retry brings back stage 2-4 itself and not the first stage of area 2.
    EXPECT_EQ(activeLayer<GameSceneLayer>()->areaName->getString(), "2-4");
}

} // namespace

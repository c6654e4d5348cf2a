/*
 * Drives the miss screen with taps and the back key, and checks what it shows, where it leads and
 * what it sends to the host. open() sets the stage, writes a map for it and runs the scene,
 * leaving the layer in `miss`. Taps are queued and take effect in the next step(), so their
 * results are read after one. The buttons work only after a delay, so tests that tap them first
 * run the frames up to it.
 */
#include "MenuTestSupport.h"

#include "GameSceneLayer.h"
#include "SpriteBtn.h"
#include "SteselSceneLayer.h"
#include "resultSceneLayer.h"

#include "engine/Settings.h"

#include <string>

using menutest::Command;

namespace {

// The buttons sit on the right half of the screen, at 0.8, 0.5 and 0.2 of its width, y 0.35 H.
constexpr engine::Vec2 kRetry{284 + 284 * 0.8f, 112};
constexpr engine::Vec2 kGiveUp{284 + 284 * 0.5f, 112};
constexpr engine::Vec2 kShare{284 + 284 * 0.2f, 112};
// The frame in which the buttons appear; a tap queued after that frame is the first to count.
const int kButtonsFrame = engine::secondsToFrames(resultSceneLayer::kButtonsAfterSeconds);

struct MissSceneTest : menutest::MenuTest {
    resultSceneLayer* miss = nullptr;

    // The stage is set before the scene is made, because the screen takes it from the shared
    // manager. The map has to be there for a retry, which loads the stage. A failed ASSERT in here
    // ends only this helper, not the test that called it.
    void open(const std::string& stage) {
        GameManager::sharedManager()->nowArea->setString(stage);
        writeStageMap(stage, 30);
        engine::Director::getInstance().runWithScene(resultSceneLayer::scene());
        miss = activeLayer<resultSceneLayer>();
        ASSERT_NE(miss, nullptr);
    }

    // Compares with the director's frame number, not with the time of the call, so steps already
    // taken since a fresh start count towards the delay.
    void waitForButtons() {
        while (engine::Director::getInstance().getFrameCount() < static_cast<uint64_t>(kButtonsFrame))
            step();
    }
};

TEST_F(MissSceneTest, ButtonsTakeNoTouchForTheFirstTwoSeconds) {
    open("1-3");
    // Stops one frame short of the buttons, so the taps below are queued for the very frame that
    // shows them.
    step(kButtonsFrame - 1);
    EXPECT_FALSE(miss->retryButton->isVisible());
    for (engine::Vec2 button : {kRetry, kGiveUp, kShare})
        tap(1, button);
    step(); // touches come before the timers of a frame: the buttons show only after these
    EXPECT_EQ(miss->leaving, 0);
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(effectsThisFrame().empty());

    EXPECT_TRUE(miss->retryButton->isVisible());
    tap(1, kRetry);
    step();
    EXPECT_EQ(miss->leaving, 1);
}

TEST_F(MissSceneTest, TheBackKeyEndsTheGameAtOnce) {
    open("1-3");
    engine::Director::getInstance().queueBackKey();
    step();
    EXPECT_TRUE(engine::Director::getInstance().isEnded());
}

TEST_F(MissSceneTest, TheFirstChoiceWins) {
    const struct {
        const char* name;
        engine::Vec2 first, second;
        float delaySeconds, fadeSeconds;
        bool toStage; // else to the stage select
    } cases[] = {
        {"retry, then give up", kRetry, kGiveUp, resultSceneLayer::kRetryDelaySeconds,
         resultSceneLayer::kRetryFadeSeconds, true},
        {"give up, then retry", kGiveUp, kRetry, resultSceneLayer::kGiveUpDelaySeconds,
         resultSceneLayer::kGiveUpFadeSeconds, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        open("2-5");
        // A value other than 99, so that a retry, which fills the lives up, can be told from
        // giving up, which leaves them at 3.
        GameManager::sharedManager()->life = 3;
        waitForButtons();
        tap(1, c.first);
        step();
        EXPECT_EQ(effectsThisFrame(), std::vector<std::string>{"click.wav"});
        EXPECT_EQ((c.toStage ? miss->retryButton : miss->giveUpButton)->getColor(),
                  (engine::Color3B{0, 0, 255}));
        // Different finger ids, sent one step after the first choice and well before its delay has
        // run out.
        tap(2, c.second);
        tap(3, kShare);
        step();
        EXPECT_TRUE(effectsThisFrame().empty());
        EXPECT_TRUE(commands.empty()) << "sharing is inert once a choice is made";

        engine::Director::getInstance().queueBackKey(); // off while leaving
        // The delay counts from the step that took the first tap. One of its frames was used by
        // the step with the later taps, hence the + 1.
        EXPECT_EQ(framesUntilTransition() + 1, engine::secondsToFrames(c.delaySeconds));
        EXPECT_FALSE(engine::Director::getInstance().isEnded());
        engine::TransitionScene* fade = runningTransition();
        ASSERT_NE(dynamic_cast<engine::TransitionFade*>(fade), nullptr);
        EXPECT_EQ(fade->getDurationFrames(), engine::secondsToFrames(c.fadeSeconds));
        // While the fade runs, activeLayer() looks in the incoming scene, so the destination can
        // be checked without waiting for the end.
        if (c.toStage) {
            EXPECT_NE(activeLayer<GameSceneLayer>(), nullptr);
            EXPECT_EQ(GameManager::sharedManager()->life, 99);
            EXPECT_EQ(engine::Settings::getInstance().getIntegerForKey("LIFE"), 99);
        } else {
            EXPECT_NE(activeLayer<SteselSceneLayer>(), nullptr);
            EXPECT_EQ(GameManager::sharedManager()->life, 3);
        }
    }
}

TEST_F(MissSceneTest, RetryTopsTheLivesUpAndTheLabelHopsOnce) {
    open("1-1");
    GameManager::sharedManager()->life = 7;
    step();
    EXPECT_EQ(miss->lifeLabel->getString(), "07");
    waitForButtons();
    // Read before the tap, as the hop starts with it.
    const float restY = miss->lifeLabel->getPositionY();
    tap(1, kRetry);
    step();
    EXPECT_EQ(miss->lifeLabel->getString(), "99");
    float highest = restY;
    // Samples the height in each frame, since the top of the hop falls somewhere in between. The
    // label has to rise by 4 points and be back at rest within 0.3 seconds.
    for (int i = 0; i < engine::secondsToFrames(0.3f); ++i) {
        step();
        highest = std::max(highest, miss->lifeLabel->getPositionY());
    }
    EXPECT_FLOAT_EQ(highest, restY + 4);
    EXPECT_FLOAT_EQ(miss->lifeLabel->getPositionY(), restY);
    EXPECT_EQ(miss->lifeLabel->getString(), "99");
}

TEST_F(MissSceneTest, LabelsShowTheStageAndTheLives) {
    // The stage text is built from the first and third characters with a dash between them: "3-10"
    // gives 3-1, "12" has no third character and gives 1-, and an empty name leaves only the dash.
    // Lives are padded to two digits.
    const struct {
        const char* stage;
        int life;
        const char* stageText;
        const char* lifeText;
    } cases[] = {
        {"1-3", 99, "STAGE 1-3", "99"}, {"2-5", 10, "STAGE 2-5", "10"}, {"5-9", 9, "STAGE 5-9", "09"},
        {"3-10", 0, "STAGE 3-1", "00"}, {"12", 5, "STAGE 1-", "05"},    {"", 5, "STAGE -", "05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        startAfresh();
        open(c.stage);
        // Set after opening: the label follows the current value at the next step.
        GameManager::sharedManager()->life = c.life;
        step();
        EXPECT_EQ(miss->stageLabel->getString(), c.stageText);
        EXPECT_EQ(miss->stageLabel->getColor(), (engine::Color3B{255, 255, 255}));
        EXPECT_EQ(miss->lifeLabel->getString(), c.lifeText);
    }
}

TEST_F(MissSceneTest, ShareSendsTheScreenshotWithTheStageAndTheLinkPage) {
    engine::Settings::getInstance().setStringForKey("SITE_URL", "https://zandel.example/");
    open("1-3");
    waitForButtons();
    const std::string picture = engine::FileUtils::getInstance().getWritablePath() + "screenshot.jpg";
    // The message is the picture's path, an @ sign and then the text to share, with the page's
    // path appended to the site setting.
    const Command expected{
        "screenShot",
        picture + "@【Zandelquest】1-3\n[iPhone/Android] https://zandel.example/link/zqlink.html\n"};
    // Two rounds show that sharing can be repeated, unlike the other two choices.
    for (int id : {1, 2}) {
        press(id, kShare);
        step();
        EXPECT_EQ(commands.size(), static_cast<std::size_t>(id - 1)) << "sent on release, not on press";
        // This point is only about 15 points from the centre of the give-up button, yet the press
        // on share decides: `leaving` stays 0 below.
        release(id, {kShare.x + 100, kShare.y}); // wherever the finger is lifted
        step();
    }
    EXPECT_EQ(commands, (std::vector<Command>{expected, expected}));
    EXPECT_EQ(miss->leaving, 0);
}

TEST_F(MissSceneTest, OpeningSavesTheGame) {
    open("4-2");
    // No step is run first, so the stage has to be saved during opening itself.
    EXPECT_EQ(engine::Settings::getInstance().getStringForKey("NOW_AREA"), "4-2");
}

} // namespace

// The desktop host's keys on the real game and content pack, frame by frame as the host plays it:
// menus by keys alone, a key held through a fade, a tap shorter than a frame.
#include "desktop/GameInput.h"

#include "GameView.h"
#include "HostSetup.h"
#include "desktop/Recorder.h"

#include "GameManager.h"
#include "GameSceneLayer.h"
#include "Zandel.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class GameInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        save_ = new testsupport::TempDir("zq-desktop-input");
        std::string error;
        ASSERT_TRUE(hostsetup::prepare(ZQ_PACK_DIR, save_->text(), "", "", error)) << error;
        engine::AudioEngine::getInstance().setHeadless(true);
        gameview::launch(1136, 640);
    }
    static void TearDownTestSuite() {
        engine::Director::getInstance().reset();
        delete save_;
    }

    // One frame as the desktop host plays it.
    void frame() {
        input.beforeStep();
        engine::Director::getInstance().step();
        input.afterStep();
    }
    // Plays until the running screen is `scene` (at most `limit` frames); whether it got there.
    bool playUntil(const std::string& scene, int limit = 600) {
        for (int i = 0; i < limit && gameview::sceneName() != scene; ++i)
            frame();
        return gameview::sceneName() == scene;
    }
    void play(int frames) {
        for (int i = 0; i < frames; ++i)
            frame();
    }
    void tap(Action a) {
        input.action(a, true);
        input.action(a, false);
    }
    Zandel* hero() {
        auto* stage = dynamic_cast<GameSceneLayer*>(
            engine::Director::getInstance().getActiveScene()->getChildren().front().get());
        return stage ? stage->hero.get() : nullptr;
    }

    static testsupport::TempDir* save_;
    GameInput input;
};
testsupport::TempDir* GameInputTest::save_ = nullptr;

TEST_F(GameInputTest, FromTheTitleIntoStageOneOneByKeysAloneWithAKeyHeldThroughTheFade) {
    // A new game: START leads to the world map, whose hero stands on the house.
    GameManager* gm = GameManager::sharedManager();
    gm->nowArea->setString("stageSelect");
    gm->nowStage = 0;
    ASSERT_TRUE(playUntil("TitleSceneLayer"));
    play(40); // the cross-fade in
    EXPECT_FALSE(input.focused()) << "no focus before a key is used";
    tap(Action::Up);
    ASSERT_TRUE(input.focused()) << "the first key shows it on the first button, START";
    EXPECT_NEAR(input.focused()->centre.x, 284, 1);
    tap(Action::Jump);
    ASSERT_TRUE(playUntil("SteselSceneLayer"));
    play(130); // the fade in
    EXPECT_FALSE(input.focused()) << "on the world map the keys hold the pad";
    input.action(Action::Right, true);
    play(3);
    input.action(Action::Right, false);
    play(60);
    EXPECT_EQ(gm->nowStage, 1) << "the hero walked to area 1";
    // Enter, and hold right from before the stage fades in.
    tap(Action::Jump);
    ASSERT_TRUE(playUntil("AreaStartSceneLayer"));
    input.action(Action::Right, true);
    ASSERT_TRUE(playUntil("GameSceneLayer"));
    ASSERT_TRUE(hero());
    const float startX = hero()->mapPos.x;
    play(150);
    EXPECT_GT(hero()->mapPos.x, startX + 20) << "the key held through the fade walks the hero";
    input.action(Action::Right, false);
    play(30);
    // A jump tapped faster than a frame still jumps.
    ASSERT_EQ(hero()->speedY, 0);
    tap(Action::Jump);
    play(2);
    EXPECT_LT(hero()->speedY, 0) << "the tap reached the hero";
}

TEST_F(GameInputTest, TheMissScenesButtonsTakeKeysOnlyOnceTheyShowAndRetryIsTheFirst) {
    gameview::startStage("1-1");
    play(10);
    tap(Action::Retire); // the pad's S, tapped within a frame
    ASSERT_TRUE(playUntil("resultSceneLayer", 10)) << "the tapped S retires at once";
    play(60); // the fade
    tap(Action::Jump);
    play(5);
    EXPECT_FALSE(input.focused()) << "the buttons come after 2 s";
    EXPECT_EQ(gameview::sceneName(), "resultSceneLayer");
    play(120);
    input.action(Action::Left, true);
    input.action(Action::Left, false);
    play(1);
    ASSERT_TRUE(input.focused());
    input.action(Action::Right, true); // back to retry
    input.action(Action::Right, false);
    const engine::Vec2 retry = input.focused()->centre;
    input.action(Action::Jump, true);
    play(1);
    input.action(Action::Jump, false);
    play(1);
    EXPECT_EQ(input.focused()->centre.x, retry.x);
    ASSERT_TRUE(playUntil("GameSceneLayer", 200)) << "retry leads back into the stage";
    EXPECT_EQ(GameManager::sharedManager()->nowArea->getString(), "1-1");
}

} // namespace

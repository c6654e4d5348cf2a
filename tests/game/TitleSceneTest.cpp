/*
 * Runs the title scene frame by frame and checks its demo map, backgrounds, death counter and
 * buttons. A test writes the stage map it wants, then calls open(), which builds the scene and
 * leaves the layer in title; this order matters because the demo map is chosen and loaded while
 * the scene is built. After that step() advances frames, and the layer's fields or the commands
 * list show what touches and the back key did. Loops call startAfresh() before each case.
 */
#include "MenuTestSupport.h"

#include "SpriteBtn.h"
#include "TitleSceneLayer.h"

#include "engine/Settings.h"

#include <string>

using menutest::Command;

namespace {

// Centres of the buttons: start at (0.5 W, 0.3 H), 30 high; the maker's 1.8 of that lower; the
// 30-point privacy button in the top-left corner.
constexpr engine::Vec2 kStart{284, 96};
// 96 - 1.8 * 30 puts this centre at y = 42.
constexpr engine::Vec2 kMaker{284, 96 - 1.8f * 30};
constexpr engine::Vec2 kPrivacy{15, 305};
constexpr engine::Color3B kBlue{0, 0, 255};
constexpr engine::Color3B kWhite{255, 255, 255};
// Frames for the advertisement layer, which has no server to ask here, to take itself away.
constexpr int kSettle = 5;

struct TitleSceneTest : menutest::MenuTest {
    TitleSceneLayer* title = nullptr;

    // nowStage has to be set before the scene is built, because the scene takes its demo map from
    // it. The function returns void since ASSERT_NE needs that.
    void open(int area = 0) {
        GameManager::sharedManager()->nowStage = area;
        engine::Director::getInstance().runWithScene(TitleSceneLayer::scene());
        title = activeLayer<TitleSceneLayer>();
        ASSERT_NE(title, nullptr);
    }

    int colourStrips() const {
        int strips = 0;
        for (const auto& child : title->nearLayer->getChildren())
            if (dynamic_cast<engine::LayerColor*>(child.get())) ++strips;
        return strips;
    }
};

// The two maps differ in width so that the width tells which file was loaded: area 0 shares 1-1
// with area 1, 30 cells of 25 points or 750, and area 4 gets 4-1, 40 * 25 = 1000.
TEST_F(TitleSceneTest, TheDemoIsTheFirstStageOfTheCurrentArea) {
    const struct {
        int area;
        float mapWidth;
    } cases[] = {{0, 30 * 25}, {1, 30 * 25}, {4, 40 * 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE("area " + std::to_string(c.area));
        startAfresh();
        writeStageMap("1-1", 30);
        writeStageMap("4-1", 40);
        open(c.area);
        ASSERT_NE(title->tileMap.get(), nullptr);
        EXPECT_EQ(title->tileMap->getContentSize().width, c.mapWidth);
        EXPECT_EQ(title->tileMap->getPosition(), (engine::Vec2{0, -75}));
        EXPECT_FALSE(title->tileMap->layerNamed("collision")->isVisible());
        EXPECT_FALSE(title->tileMap->layerNamed("Ecollision")->isVisible());
        EXPECT_TRUE(title->tileMap->layerNamed("back")->isVisible());
        EXPECT_EQ(title->skyLayer->getColor(), (engine::Color3B{130, 150, 255}));
    }
}

TEST_F(TitleSceneTest, TheDemoScrollsUntilTheMapsRightEdgeMeetsTheWindows) {
    // Backgrounds of 200, 300 and 250 points: layers of 399, 599 and 499 that wrap at half that.
    const struct {
        const char* name;
        int widthTiles, frames;
        float mapX, nearX, skyX, middleX;
    } cases[] = {
        {"no wider than the window", 22, 100, 0, 0, 0, 0},
        {"7 points wider", 23, 100, -7, -1.75f, -0.7f, -1.4f},
        {"wide, on its way", 100, 1000, -1000, -250 + 199.5f, -100, -200},
        {"wide, at its end", 100, 2500, -1932, -483 + 2 * 199.5f, -193.2f, -386.4f + 249.5f},
    };
    // The window is 568 points wide, so a map of 22 cells (550) stays put, one of 23 (575) stops
    // at -7 and one of 100 (2500) at 568 - 2500 = -1932. The map moves 1 point a frame; near,
    // middle and sky follow at 0.25, 0.2 and 0.1 of that. At -1000 near would be at -250, past its
    // wrap of 199.5, so it stands at -50.5.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        writeStageMap("1-1", c.widthTiles, "bg_near.png", "bg_far.png", "bg_mid.png");
        open();
        step(c.frames);
        EXPECT_FLOAT_EQ(title->tileMap->getPositionX(), c.mapX);
        EXPECT_NEAR(title->nearLayer->getPositionX(), c.nearX, 1e-3);
        EXPECT_NEAR(title->skyLayer->getPositionX(), c.skyX, 1e-3);
        EXPECT_NEAR(title->middleLayer->getPositionX(), c.middleX, 1e-3);
        EXPECT_EQ(title->nearLayer->getContentSize(), (engine::Size{399, 320}));
    }
}

TEST_F(TitleSceneTest, AreaStripsLieAlongTheNearBackground) {
    const struct {
        int area;
        const char* near;
        int strips;
    } cases[] = {{1, "bg_near.png", 0}, {3, "bg_near.png", 1}, {5, "bg_near.png", 2}, {3, "NONE", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("area " + std::to_string(c.area) + " " + c.near);
        startAfresh();
        writeStageMap(std::to_string(c.area) + "-1", 30, c.near);
        open(c.area);
        EXPECT_EQ(colourStrips(), c.strips);
    }
}

TEST_F(TitleSceneTest, TheDeathCounterSitsInTheTopRightCorner) {
    for (int deaths : {0, 1234}) {
        SCOPED_TRACE(deaths);
        startAfresh();
        writeStageMap("1-1", 30);
        GameManager::sharedManager()->deathCount = deaths;
        open();
        EXPECT_EQ(title->deathLabel->getString(), std::to_string(deaths));
        // Anchored at its own top right corner, 10 points in from the window's right edge, the
        // label grows to the left as the number gets longer.
        EXPECT_EQ(title->deathLabel->getAnchorPoint(), (engine::Vec2{1, 1}));
        EXPECT_EQ(title->deathLabel->getPosition(), (engine::Vec2{558, 320}));
    }
}

TEST_F(TitleSceneTest, TheMakersButtonSendsTheStoreCommandOnRelease) {
    writeStageMap("1-1", 30);
    open();
    step(kSettle);
    press(1, kMaker);
    step();
    EXPECT_EQ(title->makerButton->getColor(), kBlue);
    // Pressing changes the colour; the command is not sent until the finger lifts, and then even
    // if it has slid away.
    EXPECT_TRUE(commands.empty());
    engine::Director::getInstance().queueTouchMove(1, {500, 250});
    release(1, {500, 250}); // slid off the button
    step();
    EXPECT_EQ(title->makerButton->getColor(), kWhite);
    EXPECT_EQ(commands, (std::vector<Command>{{"goStore", ""}}));
    EXPECT_EQ(title->leaving, 0);
}

TEST_F(TitleSceneTest, ThePrivacyButtonOpensThePolicyPage) {
    engine::Settings::getInstance().setStringForKey("SITE_URL", "https://zandel.example");
    writeStageMap("1-1", 30);
    open();
    step(kSettle);
    press(1, kPrivacy);
    step();
    EXPECT_EQ(title->privacyButton->getColor(), (engine::Color3B{166, 166, 166}));
    release(1, kPrivacy);
    step();
    EXPECT_EQ(title->privacyButton->getColor(), kWhite);
    EXPECT_EQ(commands, (std::vector<Command>{{"jumpUrl", "https://zandel.example/privacy"}}));
    EXPECT_EQ(runningTransition(), nullptr);
}

TEST_F(TitleSceneTest, AfterStartTheTitleIsInert) {
    writeStageMap("1-1", 60);
    open();
    step(kSettle);
    tap(1, kStart);
    step();
    EXPECT_EQ(title->leaving, 1);
    EXPECT_EQ(title->startButton->getColor(), kBlue);
    EXPECT_EQ(effectsThisFrame(), std::vector<std::string>{"startbtn.wav"});
    // Taken after the start frame: from here the map must stand still. At 60 cells it is 1500
    // points wide, with 932 to scroll, so a halt this early can't come from having reached its
    // end.
    const float mapX = title->tileMap->getPositionX();

    tap(2, kMaker);
    tap(3, kStart);
    engine::Director::getInstance().queueBackKey();
    step();
    EXPECT_EQ(title->makerButton->getColor(), kWhite);
    EXPECT_TRUE(commands.empty());
    EXPECT_TRUE(effectsThisFrame().empty());
    EXPECT_FALSE(engine::Director::getInstance().isEnded());
    EXPECT_EQ(title->tileMap->getPositionX(), mapX);
}

TEST_F(TitleSceneTest, TheBackKeyEndsTheGame) {
    writeStageMap("1-1", 30);
    open();
    engine::Director::getInstance().queueBackKey();
    step();
    EXPECT_TRUE(engine::Director::getInstance().isEnded());
}

TEST_F(TitleSceneTest, WithoutItsDemoMapTheTitleStillStarts) {
    open(); // no 1-1.tmx
    // The layer runs with a null tileMap here, so each step and the start tap have to work without
    // a map.
    EXPECT_EQ(title->tileMap.get(), nullptr);
    step(kSettle);
    tap(1, kStart);
    EXPECT_GT(framesUntilTransition(), 0);
}

} // namespace

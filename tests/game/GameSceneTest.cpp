/*
 * Plays whole stages frame by frame and checks what the scene builds from its map and where it
 * leads: object order, backdrop, music, HUD, broken maps, deaths, warps, and the application's
 * start, pause and end. A test usually shapes a StageMap, lets play write and start it, then steps
 * the director and reads the layer, the hero, the log or the shared GameManager. That manager
 * outlives a single stage, so tests that play several in a row see what one leaves to the next,
 * while table tests call startAfresh between cases. Scene changes need at least one more step
 * before the next layer can be found.
 */
#include "GameSceneTestSupport.h"

#include "GameApplication.h"
#include "Random.h"

#include "engine/LabelBMFont.h"

using namespace stagetest;

namespace {

// The time testClock reports once a test has pointed GameManager::wallClock at it. Moving it on
// lets minutes pass without stepping frames.
int64_t clockNow = 0;
int64_t testClock() { return clockNow; }

struct GameSceneTest : StageTest {
    // Forty columns make a map 1000 points wide. The start is the first event and the given events
    // follow it.
    static StageMap flatMap(std::vector<std::string> enemies = {}, std::vector<std::string> events = {}) {
        StageMap map;
        map.rows = {floorRow(40)};
        map.events = {startAt(200, kOnBottomFloor)};
        for (std::string& e : events)
            map.events.push_back(std::move(e));
        map.enemies = std::move(enemies);
        return map;
    }
    // Keeps the order of the list, which the tests compare. The list must hold TestObjects only,
    // since the result of the cast is used directly.
    static std::vector<std::string> labels(engine::Array* list) {
        std::vector<std::string> out;
        for (engine::Ref* entry : *list)
            out.push_back(dynamic_cast<TestObject*>(entry)->label);
        return out;
    }
    // A death area over the start: the hero dies in the first frame of the stage.
    static std::string deathOverStart() { return mapObject("death", 150, 25, 100, 50, {{"move", "1"}}); }
    // Steps until the screen holding layer T is on its own (no transition running).
    template <class T>
    int stepUntilSettledOn(int limit = 400) {
        // Finding the layer is not enough, because it can be found while the transition to it
        // still runs.
        return stepUntil([] { return transition() == nullptr && layerOf<T>() != nullptr; }, limit);
    }
    // Counts over the whole command log, so a test that wants only the recent ones takes the
    // difference between two calls.
    int interstitials() const {
        int n = 0;
        for (const Command& c : commands)
            n += c.title == "showMissInters" && c.message.empty();
        return n;
    }
};

// The map gives A, L1, B, L2. Plain objects go in at the front, so B ends up before A, and lifts
// go to the back in map order, which makes B, A, L1, L2. Running from the last entry then moves
// the lifts before the other objects.
TEST_F(GameSceneTest, LiftsGoLastAndTheLoopRunsObjectsFromTheLastEntry) {
    play("1-1", flatMap({enemyAt("block", 300, 37.5f, {{"param1", "A"}}),
                         enemyAt("block", 320, 37.5f, {{"param1", "L1"}, {"lift", "1"}}),
                         enemyAt("block", 340, 37.5f, {{"param1", "B"}}),
                         enemyAt("block", 360, 37.5f, {{"param1", "L2"}, {"lift", "1"}})}));
    EXPECT_EQ(labels(layer()->objects), (std::vector<std::string>{"B", "A", "L1", "L2"}));
    step();
    EXPECT_EQ(TestObject::loopLog(), (std::vector<std::string>{"L2", "L1", "A", "B"}));
}

TEST_F(GameSceneTest, EasyModeFlagsDecideWhichObjectsAreMade) {
    for (bool easy : {false, true}) {
        SCOPED_TRACE(easy ? "easy" : "normal");
        startAfresh();
        // Set after startAfresh and before play, because the flags are read while the stage makes
        // its objects. The flag value in the map is "x", so a flag need not be "1" to count. The
        // later object comes first in the list, hence "always" at the end.
        GameManager::sharedManager()->easyMode = easy;
        play("1-1", flatMap({enemyAt("block", 300, 37.5f, {{"param1", "always"}}),
                             enemyAt("block", 320, 37.5f, {{"param1", "noeasy"}, {"noeasy", "x"}}),
                             enemyAt("block", 340, 37.5f, {{"param1", "oneasy"}, {"oneasy", "x"}})}));
        EXPECT_EQ(labels(layer()->objects), (std::vector<std::string>{easy ? "oneasy" : "noeasy", "always"}));
    }
}

TEST_F(GameSceneTest, ObjectsMarkedCollisionAreSolidForTheHeroWhateverTheirKind) {
    play("1-1", flatMap({enemyAt("block", 300, 37.5f, {{"param1", "solid1"}, {"collision", "1"}}),
                         enemyAt("walker", 320, 37.5f, {{"param1", "plain"}}),
                         enemyAt("walker", 340, 37.5f, {{"param1", "solid2"}, {"collision", "1"}})}));
    // The solid list keeps map order, unlike the layer's objects, where plain ones come out
    // reversed.
    EXPECT_EQ(labels(hero()->solidObjects), (std::vector<std::string>{"solid1", "solid2"}));
}

TEST_F(GameSceneTest, AnObjectNameTheFactoryDoesNotKnowIsLoggedAndLeftOut) {
    // Takes away the tests' own maker, so that the name reaches the factory's own lookup.
    GetEnemy::setMakerForTests({});
    play("1-1", flatMap({enemyAt("nosuchthing", 300, 37.5f)}));
    EXPECT_TRUE(logged("Assert failed: ----NoEnemy!!----"));
    EXPECT_TRUE(logged("EnemyData function:getEnemyData line:"));
    EXPECT_EQ(layer()->objects->count(), 0u);
    // A few frames show that the stage plays on without the object.
    step(3);
    EXPECT_EQ(hero()->state, Zandel::kPlaying);
}

TEST_F(GameSceneTest, TheBannerPictureFollowsTheStageDigitAndNeverReadsPastTheName) {
    // The names "12", "1" and the empty one end before the place where "2-3" has its digit. They
    // must give the default picture without that place being read.
    const struct {
        const char* stage;
        const char* picture;
    } cases[] = {{"2-3", "bannerA.png"}, {"2-4", "bannerB.png"}, {"12", "bannerB.png"},
                 {"1", "bannerB.png"},   {"", "bannerB.png"},    {"2-x", "bannerB.png"}};
    for (const auto& c : cases)
        EXPECT_STREQ(GameSceneLayer::bannerPictureFor(c.stage), c.picture) << "stage \"" << c.stage << "\"";

    StageMap map = flatMap();
    // This map property is what gives the stage a banner layer.
    map.properties = {{"SPLAYER", "BANNER"}};
    play("2-3", map);
    engine::Layer* banner = layer()->bannerLayer;
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getPosition(), engine::Vec2(0, 160));
    ASSERT_EQ(banner->getChildrenCount(), 1u);
    auto* picture = dynamic_cast<engine::Sprite*>(banner->getChildren().front().get());
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isFrameDisplayed(gametest::cachedFrame("bannerA.png")));
    // Its top-right corner on the layer's (568 x 160).
    EXPECT_EQ(picture->boundingBox().maxX(), 568);
    EXPECT_EQ(picture->boundingBox().maxY(), 160);
}

// The match is exact: "skyblue" in small letters is as unknown as "ORANGE", and both give black.
// The backdrop stays fully opaque in that case too.
TEST_F(GameSceneTest, BackdropColourComesFromTheMapAndUnknownNamesAreBlack) {
    const struct {
        const char* name;
        engine::Color3B color;
    } cases[] = {{"SKYBLUE", {130, 150, 255}}, {"WHITE", {255, 255, 255}}, {"CAVE", {66, 39, 20}},
                 {"GRAVE", {24, 14, 51}},      {"PYRAMID", {20, 40, 10}},  {"RED", {32, 0, 0}},
                 {"ORANGE", {0, 0, 0}},        {"skyblue", {0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        StageMap map = flatMap();
        map.properties = {{"BGFILE2C", c.name}};
        play("1-1", map);
        EXPECT_EQ(layer()->bgColorLayer->getColor(), c.color);
        EXPECT_EQ(layer()->bgColorLayer->getOpacity(), 255);
    }
}

TEST_F(GameSceneTest, AreaStripsLieAlongTheNearBackgroundOfAreasThreeAndFive) {
    gametest::addSolidFrame("near.png", 800, 400);
    const struct {
        const char* stage;
        std::size_t strips;
    } cases[] = {{"1-1", 0}, {"3-2", 1}, {"5-8", 2}, {"5-9", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        startAfresh();
        // Added again after startAfresh, so that the picture is there when play builds the
        // background.
        gametest::addSolidFrame("near.png", 800, 400);
        StageMap map = flatMap();
        map.properties = {{"BGFILE1", "near.png"}};
        play(c.stage, map);
        // Strips are told from the background pictures by type: only they are LayerColor children.
        std::size_t strips = 0;
        for (const auto& child : layer()->bgLayer1->getChildren())
            strips += dynamic_cast<engine::LayerColor*>(child.get()) != nullptr;
        EXPECT_EQ(strips, c.strips);
        // At 2 pixels a point the 800 x 400 picture measures 400 x 200 points; two side by side
        // make 800, less the 1 they overlap.
        EXPECT_EQ(layer()->bgLayer1->getContentSize(), engine::Size(799, 200)) << "the picture twice, less 1";
    }
}

TEST_F(GameSceneTest, MusicStartsUnlessTheStageBeforeLeftItPlaying) {
    engine::AudioEngine& audio = engine::AudioEngine::getInstance();
    play("1-1", flatMap());
    EXPECT_EQ(audio.getCurrentMusic(), "bgm1.mp3");
    EXPECT_EQ(GameManager::sharedManager()->bgmStarted, 1);

    // As after a warp: the music of the stage before plays on.
    audio.playBackgroundMusic("bgm2.mp3", true);
    play("1-2", flatMap());
    step();
    EXPECT_EQ(audio.getCurrentMusic(), "bgm2.mp3");
}

TEST_F(GameSceneTest, EveryStageStartsTheRandomSequenceAfresh) {
    // Any value other than 19 will do here: the stage has to replace what was left from before.
    Random::setSeed(5);
    play("1-1", flatMap());
    EXPECT_EQ(Random::getSeed(), 19);
}

TEST_F(GameSceneTest, TheGameStateNeverPointsToAStageThatHasLeft) {
    GameManager* gm = GameManager::sharedManager();
    play("1-1", flatMap({}, {deathOverStart()}));
    // Held so that the first stage stays in memory. The new stage then cannot get the same
    // address, and the comparison further down is meaningful.
    engine::RefPtr<GameSceneLayer> first = layer();
    EXPECT_EQ(gm->gameScene.get(), first.get());

    stepUntilSettledOn<MissPlaceholderLayer>();
    ASSERT_NE(layerOf<MissPlaceholderLayer>(), nullptr);
    EXPECT_EQ(gm->gameScene.get(), nullptr);

    // Retry: the new stage takes over the link when it comes in and keeps it.
    step(60);
    touchDown(1, 300, 200);
    step();
    ASSERT_NE(layer(), nullptr);
    EXPECT_NE(layer(), first.get());
    EXPECT_EQ(gm->gameScene.get(), layer());
    stepUntil([] { return transition() == nullptr; });
    // Checked again once the transition has ended, since the end of the change must not clear or
    // replace the link.
    EXPECT_EQ(gm->gameScene.get(), layer());
}

TEST_F(GameSceneTest, AStageThatCannotBeLoadedIsLoggedAndTheGameGoesBackToTheStageSelect) {
    const struct {
        const char* name;
        const char* stage;
        std::string mapText; // empty: no file
    } cases[] = {
        {"missing file", "7-1", ""},
        {"broken text", "7-2", "<map orientation=\"orthogonal\" width=\"3\""},
        {"no collision layer", "7-3",
         [] {
             StageMap m = flatMap();
             m.collisionLayer = false;
             m.columns = 40;
             return m.toTmx();
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        // The file is written only when a case has text; "7-1" has none, so its map is missing.
        if (!c.mapText.empty()) writeFile(std::string(c.stage) + ".tmx", c.mapText);
        play(c.stage);
        EXPECT_TRUE(logged(std::string("stage ") + c.stage)) << "the log names the stage";
        // play only gets as far as the failed load; the stage select comes in with the next frame.
        step();
        EXPECT_NE(layerOf<StageSelectPlaceholderLayer>(), nullptr);
        EXPECT_EQ(GameManager::sharedManager()->gameScene.get(), nullptr);
    }
}

TEST_F(GameSceneTest, AMapWithAPositionBeyondAnyMapIsBrokenAndRefused) {
    // 3.4e38 still fits a float, so a test for finite numbers alone would let it pass. nan makes
    // ordinary comparisons false, so a range check has to be written in a way that refuses it.
    for (const char* x : {"3.4e38", "inf", "nan", "-2000001"}) {
        SCOPED_TRACE(x);
        startAfresh();
        StageMap map = flatMap();
        // The object is spelled out as text so that the number reaches the map reader exactly as
        // written.
        map.events = {
            "<object name=\"hero\" x=\"" + std::string(x) +
            "\" y=\"100\"><properties><property name=\"start\" value=\"1\"/></properties></object>"};
        writeStage("7-6", map);
        play("7-6");
        EXPECT_TRUE(logged("stage 7-6: the map is broken"));
        step();
        EXPECT_NE(layerOf<StageSelectPlaceholderLayer>(), nullptr);
    }
}

TEST_F(GameSceneTest, AWarpIntoABrokenStageLeavesTheNextStageItsMusic) {
    StageMap map = flatMap();
    play("1-1", map);
    ASSERT_EQ(GameManager::sharedManager()->bgmStarted, 1);
    // The warp keeps the music playing into a stage whose map is missing.
    GameManager::sharedManager()->nowArea->setString("7-9");
    // Goes round play, as a warp does: the game state and the running music stay as they are, and
    // no file for 7-9 is written.
    engine::Director::getInstance().replaceScene(GameSceneLayer::scene());
    stepUntil([] { return layerOf<StageSelectPlaceholderLayer>() != nullptr; }, 10);
    ASSERT_NE(layerOf<StageSelectPlaceholderLayer>(), nullptr);
    // The failed stage has to reset this flag. If it stayed 1, the next stage would take the music
    // for running and stay silent.
    EXPECT_EQ(GameManager::sharedManager()->bgmStarted, 0);
    EXPECT_FALSE(engine::AudioEngine::getInstance().isBackgroundMusicPlaying());
    play("1-1", map);
    step();
    EXPECT_EQ(GameManager::sharedManager()->bgmStarted, 1) << "the next stage starts its music";
    EXPECT_EQ(engine::AudioEngine::getInstance().getCurrentMusic(), "bgm1.mp3");
}

TEST_F(GameSceneTest, AMapWithoutAStartLetsTheHeroFallAsIntoAPit) {
    StageMap map = flatMap();
    // Takes away the only event, the start.
    map.events.clear();
    play("1-1", map);
    // Already true when play returns: without a start there is no fall to wait for, unlike a start
    // outside the map.
    EXPECT_EQ(hero()->state, Zandel::kStopped);
    EXPECT_EQ(GameManager::sharedManager()->deathCount, 1);
    EXPECT_TRUE(logged("stage 1-1: the map has no start"));
    stepUntil([] { return layerOf<MissPlaceholderLayer>() != nullptr; }, 120);
    EXPECT_NE(layerOf<MissPlaceholderLayer>(), nullptr) << "the miss screen follows as after a fall";
}

TEST_F(GameSceneTest, AStartOutsideTheMapLetsTheHeroFallAsIntoAPit) {
    // The map is 40 cells (1000 points) wide, with a wall of full height at its right end: beyond
    // it the hero would stand on its top for ever.
    const struct {
        const char* name;
        float x, y;
    } cases[] = {
        {"right of the map", 1300, kOnBottomFloor},
        {"left of the map", -300, kOnBottomFloor},
        {"above the map", 200, 900},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        StageMap map = flatMap();
        // Column 39 is solid from top to bottom, and the last row is then replaced by the floor.
        map.rows = std::vector<std::string>(kMapRows, std::string(39, '.') + "#");
        map.rows.back() = floorRow(40);
        map.events = {startAt(c.x, c.y)};
        play("1-1", map);
        EXPECT_TRUE(logged("lies outside the map (1000 x 500): the hero falls as into a pit"));
        // Above the map at x 200 there is floor below the hero, so this case ends only if he falls
        // through it. The other two have no cells under them.
        stepUntil([] { return hero()->state == Zandel::kStopped; }, 200);
        EXPECT_EQ(hero()->state, Zandel::kStopped);
        EXPECT_LT(hero()->mapPos.y, Zandel::kFallOutY);
        EXPECT_EQ(GameManager::sharedManager()->deathCount, 1);
        stepUntil([] { return layerOf<MissPlaceholderLayer>() != nullptr; }, 120);
        EXPECT_NE(layerOf<MissPlaceholderLayer>(), nullptr) << "the miss screen follows as after a fall";
    }
}

TEST_F(GameSceneTest, AWarpOntoItsOwnStageThatHoldsTheStartIsLeftOut) {
    // Two warps back onto 1-1: one around the start, left out; one further on, still taken.
    StageMap map = flatMap({}, {mapObject("warp", 150, 25, 100, 50, {{"warp", "1-1"}}),
                                mapObject("warp", 300, 25, 50, 50, {{"warp", "1-1"}})});
    play("1-1", map);
    EXPECT_TRUE(logged("stage 1-1: a warp onto this stage holds the start"));
    // Held because the stage is replaced after the warp while the hero is still being read.
    engine::RefPtr<Zandel> z = hero();
    // The first warp spans x 150 to 250 and the hero stands at 200. Had it been kept, it would
    // have taken him within these frames.
    step(30);
    EXPECT_EQ(z->state, Zandel::kPlaying);
    EXPECT_EQ(transition(), nullptr);
    press(kRightButton);
    // The second warp begins at 300, which is 100 points or about 40 frames away at 2.5 a frame.
    stepUntil([&] { return z->state == Zandel::kStopped; }, 200);
    release(kRightButton);
    EXPECT_GE(z->mapPos.x, 300) << "the other warp takes the hero back to the start";
    stepUntil([] { return layerOf<WarpPlaceholderLayer>() != nullptr; }, 120);
    EXPECT_NE(layerOf<WarpPlaceholderLayer>(), nullptr);
}

TEST_F(GameSceneTest, LayersNarrowerThanTheMapAreLoggedAndReadAsEmptyBeyond) {
    StageMap map = flatMap();
    std::string tmx = map.toTmx();
    const std::string declared = "width=\"40\" height=\"20\" tilewidth";
    // Without a match, replace would be given npos and throw, so the test stops here with a clear
    // failure instead.
    ASSERT_NE(tmx.find(declared), std::string::npos);
    tmx.replace(tmx.find(declared), declared.size(), "width=\"60\" height=\"20\" tilewidth");
    writeFile("1-1.tmx", tmx);
    play("1-1");
    EXPECT_TRUE(
        logged("stage 1-1: the map is declared 60 x 20 cells, but its layer \"collision\" holds 40 x 20"));
    // Row 19 is the floor, and column 45 lies within the declared 60 but past the 40 stored. It
    // must read as empty and not as some other cell's data.
    EXPECT_EQ(layer()->collisionLayer->tileGIDAt({45, 19}), 0u);
    step(10);
    EXPECT_EQ(hero()->state, Zandel::kPlaying) << "the stage plays on";
}

TEST_F(GameSceneTest, AStageNameThatIsAPathIsRefusedEvenWhenTheFileExists) {
    // A warp's target comes from map data: a full path must not load a map from anywhere.
    startAfresh();
    const std::string stage = assetsDir() + "/7-5";
    // The map itself is good and does exist, so the refusal can only come from the form of the
    // name.
    writeFile("7-5.tmx", flatMap().toTmx());
    play(stage);
    EXPECT_TRUE(logged("stage " + stage + ": refused"));
    step();
    EXPECT_NE(layerOf<StageSelectPlaceholderLayer>(), nullptr);
}

TEST_F(GameSceneTest, MissInterstitialComesAfterDeathsAtMostOnceEveryFiveMinutes) {
    // The clock is set and installed before the game state is asked for, as the first five minutes
    // count from when that was made.
    clockNow = 10'000;
    GameManager::wallClock = &testClock;
    const struct {
        int64_t at; // seconds after the game state was made
        // The limit is 300 seconds since the last one shown, or since the start. 299 is too early
        // and 300 is enough; 420 and 599 lie 120 and 299 after that one, and 601 lies 301 after
        // it. A death that shows nothing does not restart the wait.
        bool shown;
    } deaths[] = {{299, false}, {300, true}, {420, false}, {599, false}, {601, true}};
    GameManager* gm = GameManager::sharedManager();
    play("1-1", flatMap({}, {deathOverStart()}));
    for (const auto& d : deaths) {
        SCOPED_TRACE("death at +" + std::to_string(d.at) + " s");
        clockNow = 10'000 + d.at;
        const int before = interstitials();
        stepUntilSettledOn<MissPlaceholderLayer>();
        EXPECT_EQ(interstitials() - before, d.shown ? 1 : 0);
        if (d.shown) {
            EXPECT_EQ(gm->lastInterstitialTime, clockNow);
        }
        // Retry: the stage kills again in its first frame.
        step(60);
        // The time of death doubles as the touch id, which makes it different for each retry.
        touchDown(static_cast<int>(d.at), 300, 200);
        step();
        touchUp(static_cast<int>(d.at), 300, 200);
    }
}

TEST_F(GameSceneTest, NoInterstitialFollowsARetireEvenWhenOneIsDue) {
    clockNow = 10'000;
    GameManager::wallClock = &testClock;
    play("1-1", flatMap());
    // 1000 seconds are well past the 300 needed, so only the retire can be the reason that nothing
    // is shown.
    clockNow += 1000;
    step();
    press(kPauseButton);
    stepUntilSettledOn<MissPlaceholderLayer>();
    ASSERT_NE(layerOf<MissPlaceholderLayer>(), nullptr);
    EXPECT_EQ(interstitials(), 0);
}

TEST_F(GameSceneTest, TheBackKeyClosesTheApplication) {
    play("1-1", flatMap());
    step();
    // The key is only queued here and takes effect in the next step.
    engine::Director::getInstance().queueBackKey();
    step();
    EXPECT_TRUE(engine::Director::getInstance().isEnded());
}

TEST_F(GameSceneTest, TheHudShowsTheStageTopLeftAndTheLivesBelowIt) {
    // A bitmap font whose every glyph is an 8 x 12 pixel block (4 x 6 points), lines 20 pixels.
    std::string fnt = "info face=\"hud\" size=16\ncommon lineHeight=20 base=16 scaleW=16 scaleH=16 pages=1\n"
                      "page id=0 file=\"hud.png\"\nchars count=10\n";
    // These ten characters cover both texts, "STAGE 1-1" and "x 99", and match the count given in
    // the font's header.
    for (char ch : std::string("STAGE 1-x9"))
        fnt += "char id=" + std::to_string(int(ch)) +
               " x=0 y=0 width=8 height=12 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n";
    // The font and its page have to be on disk before play, which builds the labels.
    writeFile("score_mini.fnt", fnt);
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(page, nullptr);
    SDL_FillRect(page, nullptr, SDL_MapRGBA(page->format, 255, 255, 255, 255));
    // IMG_SavePNG returns 0 on success.
    ASSERT_EQ(IMG_SavePNG(page, (engine::FileUtils::getInstance().getAssetRoot() + "/hud.png").c_str()), 0);
    SDL_FreeSurface(page);

    play("1-1", flatMap());
    engine::LabelBMFont* lives = layer()->lifeLabel;
    ASSERT_NE(lives, nullptr);
    EXPECT_EQ(lives->getString(), "x 99");
    engine::Node* hud = lives->getParent();
    ASSERT_EQ(hud->getZOrder(), 40);
    engine::LabelBMFont* stageLine = nullptr;
    // The stage line has no member to reach it by, so it is found as the HUD child that is not the
    // lives label.
    for (const auto& child : hud->getChildren())
        if (child.get() != lives) stageLine = dynamic_cast<engine::LabelBMFont*>(child.get());
    ASSERT_NE(stageLine, nullptr);
    EXPECT_EQ(stageLine->getString(), "STAGE 1-1");
    const engine::Rect stageBox = stageLine->boundingBox();
    EXPECT_FLOAT_EQ(stageBox.minX(), 10);
    // 320 is the top of the screen, so the line touches the upper edge.
    EXPECT_FLOAT_EQ(stageBox.maxY(), 320);
    EXPECT_FLOAT_EQ(lives->boundingBox().minX(), 10);
    EXPECT_FLOAT_EQ(lives->getPositionY(),
                    stageLine->getPositionY() - lives->getContentSize().height * 0.71f);
}

TEST_F(GameSceneTest, StartUpSetsUpTheScreenAndRunsTheSplashThenTheTitle) {
    engine::Director& d = engine::Director::getInstance();
    // Starts from a different size and scale, so the checks below pass only if the application
    // sets its own.
    d.setDesignResolutionSize(480, 320, engine::ResolutionPolicy::ShowAll);
    d.setContentScaleFactor(1);
    GameApplication app;
    EXPECT_TRUE(app.run());
    EXPECT_EQ(d.getWinSize(), engine::Size(568, 320));
    EXPECT_EQ(d.getContentScaleFactor(), 2);
    EXPECT_DOUBLE_EQ(d.getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchResolutionsOrder(),
              (std::vector<std::string>{"sound", "resource-iphone-2x", "map-2x", "myinter-2x"}));
    EXPECT_NE(layerOf<SplashPlaceholderLayer>(), nullptr);
    // One second of splash. The change to the title must be running by then, and its 30 frames are
    // half a second.
    step(60);
    ASSERT_NE(transition(), nullptr);
    EXPECT_EQ(transition()->getDurationFrames(), 30);
    stepUntil([] { return transition() == nullptr; });
    EXPECT_NE(layerOf<TitlePlaceholderLayer>(), nullptr);
}

TEST_F(GameSceneTest, TheBackgroundFreezesTheStageAndTheForegroundResumesIt) {
    // Used without run(), only to deliver the two pause and resume calls to the stage already
    // playing.
    GameApplication app;
    StageMap map = flatMap();
    map.events = {startAt(200, 300)}; // falling from high up
    play("1-1", map);
    Zandel* z = hero();
    // Three frames get the fall going, so a stage that kept running would clearly show in the
    // height.
    step(3);
    const float y = z->mapPos.y;
    const uint64_t frame = engine::Director::getInstance().getFrameCount();

    app.applicationDidEnterBackground();
    EXPECT_TRUE(engine::AudioEngine::getInstance().isBackgroundMusicPaused());
    step(30);
    EXPECT_EQ(z->mapPos.y, y);
    // The frame count must stand still too: the director stops as a whole, not just the hero.
    EXPECT_EQ(engine::Director::getInstance().getFrameCount(), frame);

    app.applicationWillEnterForeground();
    EXPECT_TRUE(engine::AudioEngine::getInstance().isBackgroundMusicPlaying());
    EXPECT_EQ(engine::AudioEngine::getInstance().getCurrentMusic(), "bgm1.mp3");
    // A single step is enough, since the fall goes on from the height where it was frozen.
    step();
    EXPECT_LT(z->mapPos.y, y);
}

} // namespace

#include "GameSceneTestSupport.h"

#include "RevZandel.h"
#include "SdwZandel.h"

#include <typeinfo>

using namespace stagetest;

namespace {

// Stands in for the darkness object: the hero reads only its position and size.
class DarknessStandIn : public Enemy {
public:
    ENGINE_CREATE_FUNC(DarknessStandIn)
    static constexpr float kWidth = 40;

    // Puts the darkness's right edge (its left edge plus two window widths) at `edge`.
    void setEdge(float edge) { mapPos.x = edge + kWidth / 2 - 2 * 568; }
};

struct HeroVariantsTest : StageTest {
    // The given bottom rows; the hero stands on the bottom floor at x.
    static StageMap stageMap(float x, std::vector<std::string> rows = {floorRow(40)}) {
        StageMap map;
        map.rows = std::move(rows);
        map.events = {startAt(x, kOnBottomFloor)};
        return map;
    }
    Zandel* playStage(const std::string& stage, float x, std::vector<std::string> rows = {floorRow(40)}) {
        play(stage, stageMap(x, std::move(rows)));
        return hero();
    }
    // The reversible hero under a ceiling `ceilingColumns` wide whose underside is at y 125.
    RevZandel* playReversible(float x = 200, int ceilingColumns = 40) {
        auto* rev = dynamic_cast<RevZandel*>(
            playStage("4-4", x, {floorRow(ceilingColumns), "", "", "", "", floorRow(40)}));
        step();
        return rev;
    }

    // One accelerometer sample for the next frame; the hero reads its y component, negated.
    static void tiltY(double y) { engine::Director::getInstance().queueAcceleration({0, y, 0, 0}); }

    // Tilts until the hero turns over onto the ceiling, waits for control to come back and lets
    // it fall up against the ceiling.
    static void turnOntoTheCeiling(RevZandel* rev) {
        tiltY(1);
        stepUntil([&] { return rev->upsideDown == 1; }, 20);
        tiltY(0);
        stepUntil([&] { return rev->flipping == 0; }, 30);
        stepUntil([&] { return rev->checkSetLand(); }, 60);
    }

    static engine::AccelerometerDelegate* receiver() {
        return engine::Director::getInstance().getAccelerometer().getDelegate();
    }
};

constexpr float kUnderTheCeiling = 125 - kHeroHalfHeight;

TEST_F(HeroVariantsTest, TheStageNamePicksTheHero) {
    const struct {
        const char* stage;
        const std::type_info& hero;
    } cases[] = {
        {"4-4", typeid(RevZandel)}, {"5-2", typeid(SdwZandel)}, {"5-3", typeid(SdwZandel)},
        {"1-1", typeid(Zandel)},    {"5-4", typeid(Zandel)},    {"4-40", typeid(Zandel)},
    };
    for (const auto& c : cases) {
        Zandel* z = GameSceneLayer::createHero(c.stage);
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(typeid(*z), c.hero) << c.stage;
    }
}

// --- the reversible hero

TEST_F(HeroVariantsTest, ElevenFramesOfTiltWhileStandingTurnTheHeroOver) {
    RevZandel* rev = playReversible();
    ASSERT_NE(rev, nullptr);
    tiltY(1);
    step(10);
    EXPECT_EQ(rev->upsideDown, 0) << "ten frames are not enough";
    tiltY(0);
    step();
    EXPECT_EQ(rev->tiltFrames, 0) << "letting go starts the count again";

    tiltY(1);
    step(10);
    EXPECT_EQ(rev->upsideDown, 0);
    step();
    EXPECT_EQ(rev->upsideDown, 1);
    EXPECT_EQ(rev->flipping, 1);

    // During the turn the hero cannot be steered; the picture is turned half round in 0.3 s and
    // control comes back after 0.35 s.
    const float x = rev->mapPos.x;
    press(kRightButton);
    const int frames = stepUntil([&] { return rev->flipping == 0; }, 60);
    EXPECT_EQ(frames, 21);
    EXPECT_EQ(rev->mapPos.x, x);
    EXPECT_FLOAT_EQ(rev->getRotation(), -180);
    step();
    EXPECT_EQ(rev->mapPos.x, x + 2.5f);
}

TEST_F(HeroVariantsTest, UpsideDownTheHeroStandsOnTheCeilingAndJumpsDownward) {
    RevZandel* rev = playReversible();
    turnOntoTheCeiling(rev);
    ASSERT_TRUE(rev->checkSetLand());
    EXPECT_EQ(rev->mapPos.y, kUnderTheCeiling);
    step(5);
    EXPECT_EQ(rev->mapPos.y, kUnderTheCeiling) << "stands still against the ceiling";

    press(kJumpButton);
    step();
    EXPECT_EQ(rev->speedY, -8);
    EXPECT_EQ(rev->mapPos.y, kUnderTheCeiling - 8);
    EXPECT_EQ(countEffect("jump.wav"), 1);
}

TEST_F(HeroVariantsTest, UpsideDownOffTheEdgeOfTheCeilingTheHeroFallsUpAndDiesAbove450) {
    RevZandel* rev = playReversible(200, 12); // the ceiling ends at x 300
    turnOntoTheCeiling(rev);
    ASSERT_EQ(rev->mapPos.y, kUnderTheCeiling);
    press(kRightButton);
    float previousY = rev->mapPos.y;
    stepUntil([&] {
        if (rev->state == Zandel::kStopped) return true;
        previousY = rev->mapPos.y;
        return false;
    });
    ASSERT_EQ(rev->state, Zandel::kStopped);
    EXPECT_GT(rev->mapPos.y, 450);
    EXPECT_LE(previousY, 450);
    EXPECT_EQ(GameManager::sharedManager()->deathCount, 1);
}

TEST_F(HeroVariantsTest, AReceiverThatLeavesTheSceneGetsNoMoreSamplesAndLeavesTheNextOneAlone) {
    const struct {
        const char* name;
        const char* nextStage;
        bool nextReceives;
    } cases[] = {
        {"into a new reversible stage", "4-4", true},
        {"into a plain stage", "1-1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        engine::RefPtr<RevZandel> leaving = playReversible();
        ASSERT_EQ(receiver(), leaving.get());

        // The next stage is entered when the fade starts, before this one is told it is leaving.
        writeStage(c.nextStage, stageMap(200));
        GameManager::sharedManager()->nowArea->setString(c.nextStage);
        engine::Director::getInstance().replaceScene(
            engine::TransitionFade::create(1.0f, GameSceneLayer::scene()));
        step();
        ASSERT_NE(transition(), nullptr);
        auto* next = dynamic_cast<RevZandel*>(hero());
        EXPECT_EQ(next != nullptr, c.nextReceives);
        EXPECT_EQ(receiver(), next ? static_cast<engine::AccelerometerDelegate*>(next) : nullptr);

        tiltY(1);
        step();
        EXPECT_EQ(leaving->tilt, 0);
        if (next) {
            EXPECT_EQ(next->tilt, -1);
        }
    }
}

// --- the hero swept by the darkness

TEST_F(HeroVariantsTest, TheHeroDropsThroughTheFloorOnceTheDarknessPassesItsRightEdge) {
    auto* sdw = dynamic_cast<SdwZandel*>(playStage("5-2", 200));
    ASSERT_NE(sdw, nullptr);
    engine::RefPtr<DarknessStandIn> darkness = DarknessStandIn::create();
    darkness->setContentSize({DarknessStandIn::kWidth, 320});
    sdw->shadow = darkness.get();
    const float rightEdge = sdw->mapPos.x + 10;

    // Half in the darkness the right foot still holds; with the edge on the right edge the hero
    // is inside but still stands.
    for (float edge : {rightEdge - 15, rightEdge - 1, rightEdge}) {
        darkness->setEdge(edge);
        step(3);
        EXPECT_EQ(sdw->mapPos.y, kOnBottomFloor) << "darkness edge " << edge;
    }
    EXPECT_EQ(sdw->inShadow, 1);
    darkness->setEdge(rightEdge + 0.5f);
    step();
    EXPECT_LT(sdw->mapPos.y, kOnBottomFloor);
    stepUntil([&] { return sdw->state == Zandel::kStopped; }, 60);
    EXPECT_EQ(sdw->state, Zandel::kStopped) << "falls out of the map";
    EXPECT_LT(sdw->mapPos.y, 25);
}

TEST_F(HeroVariantsTest, InEasyModeTheHeroOf5_3StartsFurtherRight) {
    const struct {
        const char* stage;
        bool easy;
        float startX;
    } cases[] = {
        {"5-3", true, 325},
        {"5-3", false, 200},
        {"5-2", true, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + (c.easy ? " easy" : " normal"));
        startAfresh();
        GameManager::sharedManager()->easyMode = c.easy ? 1 : 0;
        Zandel* z = playStage(c.stage, 200);
        EXPECT_EQ(z->mapPos.x, c.startX);
    }
}

TEST_F(HeroVariantsTest, WithoutTheDarknessTheHeroPlaysAsThePlainOne) {
    // A wall to walk into and a pit to fall into: the same run on a plain stage and on 5-2.
    const std::vector<std::string> rows = {std::string(12, ' ') + "#", floorRow(20) + "   " + floorRow(17)};
    std::vector<engine::Vec2> plainPath;
    for (const char* stage : {"1-1", "5-2"}) {
        SCOPED_TRACE(stage);
        startAfresh();
        Zandel* z = playStage(stage, 200, rows);
        std::vector<engine::Vec2> path;
        press(kRightButton);
        step(60);
        path.push_back(z->mapPos);
        release(kRightButton);
        press(kJumpButton);
        press(kRightButton);
        for (int i = 0; i < 120 && z->state != Zandel::kStopped; ++i) {
            step();
            path.push_back(z->mapPos);
        }
        if (plainPath.empty()) {
            ASSERT_EQ(path.front().x, 300 - 10) << "stopped by the wall";
            ASSERT_EQ(z->state, Zandel::kStopped) << "fell into the pit";
            plainPath = path;
        } else {
            EXPECT_EQ(path, plainPath);
            EXPECT_EQ(std::count_if(
                          logLines.begin(), logLines.end(),
                          [](const std::string& l) { return l.find("no darkness") != std::string::npos; }),
                      1);
        }
    }
}

} // namespace

// The stage checker's readability checks on small stages written inline: the routes are played
// through the game's own stage run with the content pack's pictures, so the pad's buttons are the
// ones a player sees.
#include "game/GameSceneTestSupport.h"
#include "host/RunnerProcess.h"

#include "Readability.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using stagetest::enemyAt;
using stagetest::StageMap;
using stagetest::startAt;

const std::string kPack = std::string(ZQ_BUILD_DIR) + "/assets";

class ReadabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = e2e::tempDir();
        stagetest::writeTilePicture(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // 60 columns of floor: `leftRows` high up to column 30, `rightRows` high after it, a wall at the end.
    static StageMap floors(int leftRows, int rightRows) {
        StageMap map;
        for (int r = 0; r < stagetest::kMapRows; ++r) {
            const int fromBottom = stagetest::kMapRows - r;
            std::string row = std::string(30, fromBottom <= leftRows ? '#' : '.') +
                              std::string(28, fromBottom <= rightRows ? '#' : '.') + "##";
            map.rows.push_back(row);
        }
        map.events = {startAt(100, leftRows * stagetest::kCell + stagetest::kHeroHalfHeight)};
        return map;
    }

    std::string write(const StageMap& map, const std::string& input) {
        std::ofstream(dir_ + "/9-1.tmx") << map.toTmx();
        std::ofstream(dir_ + "/route.txt") << input;
        return dir_ + "/9-1.tmx";
    }

    std::vector<std::string> routeBreaches(const StageMap& map, const std::string& input) {
        std::vector<std::string> out;
        for (const auto& b : stagecheck::checkRoute(kPack, write(map, input), false, dir_ + "/route.txt"))
            out.push_back(b.problem);
        return out;
    }

    std::string dir_;
};

TEST_F(ReadabilityTest, HeroStandingUnderThePadIsReportedOncePerButtonFromTheStartOn) {
    const struct {
        int floorRows;
        std::vector<std::string> breaches;
    } cases[] = {
        // The screen shows the map from 75 points up and the buttons are 70 points high: a floor
        // of 125 points puts his feet under them, one of 150 above.
        {5,
         {"frame 1: the hero stands under the pad's L button",
          "frame 14: the hero stands under the pad's R button"}},
        {6, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("floor " + std::to_string(c.floorRows) + " rows high");
        EXPECT_EQ(routeBreaches(floors(c.floorRows, c.floorRows), "1 press R\n40 release R\n"), c.breaches);
    }
}

TEST_F(ReadabilityTest, SomethingThatCanKillComingIntoViewBehindThePadIsReported) {
    const struct {
        const char* kind;
        bool reported;
    } cases[] = {{"kuri", true}, {"ringo", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The hero walks on a high floor; the object waits on a low one ahead, in the jump button's band.
        StageMap map = floors(6, 5);
        map.enemies = {enemyAt(c.kind, 1100, 5 * stagetest::kCell + 12.5f)};
        const auto breaches = routeBreaches(map, "1 press R\n400 release R\n");
        const bool reported = std::any_of(breaches.begin(), breaches.end(), [](const std::string& b) {
            return b.find("comes into view behind the pad's A button") != std::string::npos;
        });
        EXPECT_EQ(reported, c.reported) << ::testing::PrintToString(breaches);
    }
}

TEST_F(ReadabilityTest, SomethingStandingOnAFloorAboveThePadIsNotBehindItWhateverItsAnchor) {
    // A tree stands on its foot (its anchor at the bottom), on the hero's floor, above the buttons:
    // a box centred on its foot would reach down behind the jump button.
    StageMap map = floors(6, 6);
    map.enemies = {enemyAt("tree", 1100, 6 * stagetest::kCell)};
    const auto breaches = routeBreaches(map, "1 press R\n400 release R\n");
    EXPECT_TRUE(breaches.empty()) << ::testing::PrintToString(breaches);
}

TEST_F(ReadabilityTest, LeapersFromBelowComeFromBehindThePadByTheirOwnRuleAndAreNotReported) {
    // The generators put their penguins beside the hero at the map's bottom edge, under the pad's
    // band, and a fire bubble leaps from the bottom row where its waking puts it; a walker in that
    // band on the same route is still reported.
    const struct {
        const char* placed;
        float x;
        const char* leaper;
    } cases[] = {{"pengingen", 300, "Tobipen"}, {"mpengen", 300, "Tobipen"}, {"babble", 900, "Babble"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placed);
        StageMap map = floors(6, 5);
        map.enemies = {enemyAt(c.placed, c.x, 200), enemyAt("kuri", 1100, 5 * stagetest::kCell + 12.5f)};
        const auto breaches = routeBreaches(map, "1 press R\n400 release R\n");
        EXPECT_FALSE(std::any_of(breaches.begin(), breaches.end(), [&](const std::string& b) {
            return b.find(c.leaper) != std::string::npos;
        })) << ::testing::PrintToString(breaches);
        EXPECT_TRUE(std::any_of(breaches.begin(), breaches.end(), [](const std::string& b) {
            return b.find("a Kuri comes into view") != std::string::npos;
        })) << ::testing::PrintToString(breaches);
    }
}

TEST_F(ReadabilityTest, EasyModeFlagsMustBeTheTwoTheGameReadsAndNeverBoth) {
    const struct {
        stagetest::Properties flags;
        const char* breach; // empty: none
    } cases[] = {
        {{{"noeasy", "1"}}, ""},
        {{{"oneasy", "1"}}, ""},
        {{{"noeasy", "1"}, {"oneasy", "1"}}, "has both \"noeasy\" and \"oneasy\": it exists in neither mode"},
        {{{"noEasy", "1"}}, "has \"noEasy\", which the game does not read (\"noeasy\" or \"oneasy\")"},
    };
    for (const auto& c : cases) {
        StageMap map = floors(6, 6);
        map.enemies = {enemyAt("kuri", 400, 162.5f, c.flags)};
        const auto breaches = stagecheck::checkEasyFlags(write(map, ""));
        SCOPED_TRACE(c.flags.back().first);
        if (*c.breach == '\0') {
            EXPECT_TRUE(breaches.empty()) << breaches.front().problem;
        } else {
            ASSERT_EQ(breaches.size(), 1u);
            EXPECT_EQ(breaches[0].object, "enemy 0 \"kuri\"");
            EXPECT_EQ(breaches[0].problem, c.breach);
        }
    }
}

} // namespace

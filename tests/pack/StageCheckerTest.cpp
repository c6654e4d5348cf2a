/*
 * Runs the stage checker and the map fault check over small fixture maps, then over the built
 * content pack. The fixture class gives each of its tests a fresh copy of the maps in a temporary
 * directory, and its helper turns the breaches of one map into text lines, which the tests compare
 * with tables of expected fragments in order. The ContentPack tests need no copy: they read the
 * built pack directly, first through the checker, then through the map parser, and last through
 * the engine's file lookup and tile map loader. That last test changes process-wide engine
 * settings and puts the file lookup back at its end.
 */
#include "StageChecker.h"
#include "MapFaultCheck.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/TMXMapInfo.h"
#include "engine/TMXTiledMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;
using stagecheck::Breach;
using stagecheck::StageChecker;

namespace {

const fs::path kFixtures = fs::path(ZQ_FIXTURES) / "stagecheck";

// A small pack in a temporary directory: the fixture maps and atlas, plus empty stand-ins for the
// music and the tileset picture, which the checker only needs to find.
class StageCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directories.
        pack_ = fs::temp_directory_path() / ("stagecheck-" + std::to_string(getpid()));
        // A run that died before TearDown can leave a directory of the same name. It has to go
        // first, because the copy below does not overwrite and fails on a file that already
        // exists.
        fs::remove_all(pack_);
        fs::copy(kFixtures, pack_, fs::copy_options::recursive);
        fs::create_directories(pack_ / "sound");
        // Opening the stream is enough to create an empty file, but it creates no directory:
        // "sound" is made just above, while "map-2x" and "world" come with the copied fixtures.
        std::ofstream(pack_ / "sound" / "fixture.mp3");
        std::ofstream(pack_ / "map-2x" / "tiles.png");
        std::ofstream(pack_ / "world" / "tiles.png");
    }
    void TearDown() override { fs::remove_all(pack_); }

    // Checks one map, named relative to the pack, and returns its breaches as text in the
    // checker's order. On the way it expects each breach to carry the bare file name, so
    // "map-2x/1-1.tmx" must be reported as "1-1.tmx".
    std::vector<std::string> check(const std::string& map, const StageChecker& checker) const {
        std::vector<std::string> lines;
        for (const Breach& b : checker.checkMap((pack_ / map).string())) {
            EXPECT_EQ(b.file, fs::path(map).filename().string()) << stagecheck::describe(b);
            lines.push_back(stagecheck::describe(b));
        }
        return lines;
    }

    // The filter answers whether a name is a known object. With "kuri" as the one accepted name, a
    // map that uses another enemy name is reported.
    StageChecker checkerKnowingKuri() const {
        StageChecker checker(pack_.string());
        checker.setObjectNameFilter([](const std::string& name) { return name == "kuri"; });
        return checker;
    }

    fs::path pack_;
};

// Puts each line on an indented row of its own for failure messages; an empty list gives an empty
// string.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines)
        s += "\n  " + l;
    return s;
}

TEST_F(StageCheckerTest, MapsThatKeepTheContractPass) {
    // 1-1 warps to 1-2 and names a known object; 1-2 names a frame that the fixture atlas holds.
    auto checker = checkerKnowingKuri();
    // The text after << is evaluated when the expectation fails, so the second check of the same
    // map costs nothing on a pass.
    EXPECT_TRUE(check("map-2x/1-1.tmx", checker).empty()) << joined(check("map-2x/1-1.tmx", checker));
    EXPECT_TRUE(check("map-2x/1-2.tmx", checker).empty()) << joined(check("map-2x/1-2.tmx", checker));
}

// The tables pin the number and order of the lines as well as their wording. One mistake may give
// several lines: no_groups.tmx has no "event" group and therefore no start object either, and
// enemy 5 of bad_objects.tmx breaks two rules at once.
TEST_F(StageCheckerTest, EachBreachIsReportedWithItsObject) {
    struct Case {
        const char* map;
        std::vector<std::string> expected; // one part of each expected line, in order
    };
    const Case cases[] = {
        {"no_music.tmx", {"map: missing property BGFILE2C", "map: missing property BGM"}},
        {"no_collision.tmx", {"map: missing tile layer \"collision\""}},
        {"shown_collision.tmx", {"layer \"collision\": is not hidden"}},
        {"no_drawn_layer.tmx", {"map: has no drawn tile layer"}},
        {"no_groups.tmx",
         {"map: missing object group \"event\"", "map: no start object",
          "map: missing object group \"enemy\""}},
        {"no_start.tmx", {"map: no start object"}},
        {"short.tmx", {"map: is 12 cells high, a stage is 20"}},
        {"small_tiles.tmx", {"map: cells are 32x32 pixels"}},
        {"bad_warp.tmx",
         {"event 1 \"warp\": warps to \"9-9\", which has no map",
          "event 2 \"warp\": needs a property \"warp\"",
          "event 3 \"warp\": warps to \"../1-2\", which has no map"}},
        {"bad_events.tmx",
         {"event 1 \"move\": needs a whole-number property \"move\"",
          "event 2 \"death\": needs a whole-number property \"move\"",
          "event 3 \"clear\": needs a whole-number property \"clear\"",
          "event 4 \"wrap\": is no event the game knows"}},
        {"unknown_enemy.tmx", {"enemy 1 \"kurri\": is no object the factory knows"}},
        {"missing_assets.tmx",
         {"tileset \"tiles\": picture \"nowhere.png\" is not in the pack",
          "map: SPLAYER \"FOG\" is not NONE, BANNER, BLIND or SCOPE",
          "map: BGM \"silence.mp3\" is not in the pack",
          "map: BGFILE1 \"hills.png\" is no frame of the pack's atlases"}},
        {"not_a_map.tmx", {"map: the map does not load"}},
        {"bad_objects.tmx",
         {"enemy 0 \"yuka\": needs \"param1\" 1 or 3 (has \"2\")",
          "enemy 1 \"stone\": needs \"param1\" from 1 to 4 (has \"5\")",
          "enemy 2 \"liftx\": needs the property \"lift\"",
          "enemy 3 \"penkihati\": belongs on a stage whose SPLAYER is BLIND",
          "enemy 4 \"mirror\": replaces the banner", "enemy 5 \"shadow\": is only for the darkness stages",
          "enemy 5 \"shadow\": needs a positive speed as \"param1\" (has \"fast\")",
          "map: has more than one \"tliftcon\"", "map: more than one receiver of the accelerometer"}},
    };
    // Every name is known here: the object contracts are checked with or without a factory.
    StageChecker checker(pack_.string());
    // Refusing just the misspelt name lets "yuka", "stone" and the others through, so
    // bad_objects.tmx shows its property breaches without unknown-name lines that would upset the
    // count.
    checker.setObjectNameFilter([](const std::string& name) { return name != "kurri"; });
    for (const Case& c : cases) {
        auto lines = check(std::string("map-2x/") + c.map, checker);
        // Must be fatal: the loop below indexes c.expected by the position in lines, so the sizes
        // have to agree first.
        ASSERT_EQ(lines.size(), c.expected.size()) << c.map << joined(lines);
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find(c.expected[i]), std::string::npos)
                << c.map << ": wanted " << c.expected[i] << joined(lines);
    }
}

// Covers checkMapFaults, a separate function that takes a path and no checker. In
// start_outside.tmx, for example, the start's x of 250 lies beyond a map 100 points wide.
TEST_F(StageCheckerTest, MapsThatWouldLockTheGameAreRefusedWithTheFault) {
    const struct {
        const char* map;
        std::vector<std::string> expected; // one part of each line, in order; none for a sound map
    } cases[] = {
        {"1-1.tmx", {}},
        {"1-2.tmx", {}},
        {"start_outside.tmx", {"map: the start (250, 37.5) lies outside the map (100 x 500 points)"}},
        {"warp_loop.tmx",
         {"event 1 \"warp\": warps onto its own stage warp_loop and holds the start (62.5, 75): every entry "
          "would warp again at once"}},
        {"narrow_layer.tmx",
         {"map: the map is declared 6 x 20 cells, but its layer \"ground\" holds 4 x 20",
          "map: the map is declared 6 x 20 cells, but its layer \"collision\" holds 4 x 20"}},
        {"not_a_map.tmx", {}}, // the stage checker says why it does not load
    };
    for (const auto& c : cases) {
        // Adds the map's name to failures in this round, whose own messages do not give it.
        SCOPED_TRACE(c.map);
        std::vector<std::string> lines;
        for (const Breach& b : stagecheck::checkMapFaults((pack_ / "map-2x" / c.map).string()))
            lines.push_back(stagecheck::describe(b));
        ASSERT_EQ(lines.size(), c.expected.size()) << joined(lines);
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find(c.expected[i]), std::string::npos) << joined(lines);
        // Nothing else is wrong with them: the contract's own checks pass.
        if (std::string(c.map) != "not_a_map.tmx") {
            // not_a_map.tmx is left out because the checker does report a breach for it, that the
            // map does not load.
            EXPECT_TRUE(check(std::string("map-2x/") + c.map, checkerKnowingKuri()).empty());
        }
    }
}

TEST_F(StageCheckerTest, ObjectNamesAreCheckedOnlyAgainstAFactory) {
    // The same map gives a breach in the table above, where a filter is set. With no filter the
    // name "kurri" is not questioned.
    EXPECT_TRUE(check("map-2x/unknown_enemy.tmx", StageChecker(pack_.string())).empty());
}

TEST_F(StageCheckerTest, TheWorldMapNeedsItsFiveRoads) {
    auto lines = check("world/stagesel.tmx", StageChecker(pack_.string()));
    // The roads are the layers "0" to "4"; the fixture lacks just "3", so one line is expected.
    ASSERT_EQ(lines.size(), 1u) << joined(lines);
    EXPECT_NE(lines[0].find("missing road layer \"3\""), std::string::npos) << lines[0];
}

TEST_F(StageCheckerTest, APackReportsEveryMapInNameOrder) {
    auto breaches = checkerKnowingKuri().checkPack();
    std::vector<std::string> files;
    for (const auto& b : breaches)
        if (files.empty() || files.back() != b.file) files.push_back(b.file);
    // Only neighbouring repeats were dropped above, so a file whose breaches came in two separate
    // runs would be listed twice and break the order.
    EXPECT_TRUE(std::is_sorted(files.begin(), files.end())) << files.size();
    // Equals the number of maps in the table of EachBreachIsReportedWithItsObject. The maps made
    // for the fault check pass the contract and add none; a new fixture that breaks it raises this
    // number.
    EXPECT_EQ(files.size(), 14u); // every broken fixture, and neither clean one
}

// The built content pack itself: it keeps the contract, and its first area runs 1-1 → 1-2 → 1-3 →
// clear with at least one belt and one deadly pit.
TEST(ContentPack, MapsKeepTheContract) {
    const fs::path pack = ZQ_PACK_DIR;
    ASSERT_TRUE(fs::exists(pack / "map-2x" / "1-1.tmx")) << "build the content_pack target first";
    // No name filter is set, so object names are not checked here. Each breach is a failure of its
    // own, and one run lists them all.
    for (const auto& b : StageChecker(pack.string()).checkPack())
        ADD_FAILURE() << stagecheck::describe(b);
}

TEST(ContentPack, TheFirstAreaLeadsFromWarpToWarpToTheClear) {
    const fs::path maps = fs::path(ZQ_PACK_DIR) / "map-2x";
    // Keyed by stage, so a later warp in the same stage replaces an earlier one.
    std::map<std::string, std::string> warps;
    std::set<std::string> kinds;
    std::string clear;
    for (const char* stage : {"1-1", "1-2", "1-3", "1-4", "1-5", "1-6"}) {
        auto map = engine::TMXMapInfo::parseFile((maps / (std::string(stage) + ".tmx")).string());
        ASSERT_TRUE(map) << stage;
        for (const auto& g : map->objectGroups) {
            if (g->getGroupName() != "event") continue;
            for (const auto& ref : *g->getObjects()) {
                auto* o = dynamic_cast<engine::Dictionary*>(ref.get());
                const std::string name = o->stringForKey("name");
                kinds.insert(name);
                if (name == "warp") warps[stage] = o->stringForKey("warp");
                if (name == "clear") clear = std::string(stage) + ":" + o->stringForKey("clear");
            }
        }
    }
    // Comparing whole maps also catches a surplus entry: a warp in 1-6 would fail here as surely
    // as a missing one in 1-3.
    EXPECT_EQ(warps, (std::map<std::string, std::string>{
                         {"1-1", "1-2"}, {"1-2", "1-3"}, {"1-3", "1-4"}, {"1-4", "1-5"}, {"1-5", "1-6"}}));
    EXPECT_EQ(clear, "1-6:1");
    // The kinds are gathered over all six stages, so one "move" and one "death" anywhere among
    // them is enough.
    EXPECT_TRUE(kinds.count("move") && kinds.count("death"));
}

// The maps load through the game's own lookup and loader, at the game's content scale.
TEST(ContentPack, TheMapsLoadAsTheGameLoadsThem) {
    auto& files = engine::FileUtils::getInstance();
    const std::string root = files.getAssetRoot();
    const auto order = files.getSearchResolutionsOrder();
    files.setAssetRoot(ZQ_PACK_DIR);
    // The maps are asked for below by bare file name, so the lookup has to find them through these
    // folders under the pack.
    files.setSearchResolutionsOrder({"sound", "resource-iphone-2x", "map-2x", "myinter-2x"});
    engine::Director::getInstance().reset();
    engine::Director::getInstance().setContentScaleFactor(2);
    for (const char* stage : {"1-1.tmx", "1-2.tmx", "1-3.tmx"}) {
        engine::RefPtr<engine::TMXTiledMap> map(engine::TMXTiledMap::create(stage));
        ASSERT_TRUE(map) << stage;
        // At content scale 2, a cell of 25 points is 50 pixels in the map's picture.
        EXPECT_EQ(map->getContentSize().height, 500) << stage; // 20 cells of 25 points
        ASSERT_TRUE(map->layerNamed("collision")) << stage;
        EXPECT_FALSE(map->layerNamed("collision")->isVisible()) << stage;
    }
    // The stage select stands the hero at x = 140 n + 100 with his feet at 88 (even n) or 108
    // (odd n); a plate of the "marks" layer must lie under his middle, 8 points below his feet.
    engine::RefPtr<engine::TMXTiledMap> world(engine::TMXTiledMap::create("stagesel.tmx"));
    ASSERT_TRUE(world);
    // The middle is at 0.5 of the width and the anchor at 0.1, so it lies 0.4 of 20, or 8 points,
    // to the right of the hero's position.
    const float heroMiddle = 0.4f * 20; // anchor 0.1 of a 20-point hero
    auto* marks = world->layerNamed("marks");
    ASSERT_TRUE(marks);
    for (int area = 0; area <= 6; ++area) {
        // Area 0 gives x = 108 and y = 88; area 3 gives x = 528 and y = 108.
        const float x = 140.0f * area + 100 + heroMiddle, y = area % 2 ? 108.0f : 88.0f;
        const engine::Size cell = world->getTileSize();
        // Tile rows count down from the top while y grows upwards, so the row is flipped: the
        // lowest row is the map height minus 1.
        const engine::Vec2 at(std::floor(x / cell.width),
                              world->getMapSize().height - 1 - std::floor((y - 4) / cell.height));
        // A GID of 0 marks an empty cell.
        EXPECT_NE(marks->tileGIDAt(at), 0u) << "area " << area;
    }
    for (const char* road : {"0", "1", "2", "3", "4"})
        EXPECT_TRUE(world->layerNamed(road)) << road;
    files.setAssetRoot(root);
    files.setSearchResolutionsOrder(order);
}

} // namespace

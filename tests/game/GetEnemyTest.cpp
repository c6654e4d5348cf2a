/*
 * Checks the object names that maps may use from two sides. The catalogue must know each listed
 * name and refuse near misses, and each listed name must stand in at least one map of the built
 * content pack. Both tests walk the same list, so a name added there needs a class and a place in
 * a stage. The second test only reads map files, so it needs no fixture.
 */
#include "GameSceneTestSupport.h"

#include "engine/TMXMapInfo.h"

#include <filesystem>
#include <set>

using namespace stagetest;

namespace {

struct GetEnemyTest : StageTest {
    void SetUp() override {
        StageTest::SetUp();
        GetEnemy::setMakerForTests({}); // the real catalogue
    }
};

const char* const kMapNames[] = {
    "kuri",      "kuri2",        "kuri3",     "kuri4",         "harimogu", "ino",         "sura",
    "harisura",  "suzume",       "suzume2",   "zaurusu",       "kuroneko", "babble",      "nomi",
    "kusa",      "hati",         "hati2",     "penkihati",     "pengin",   "karakasa",    "miira_pengin",
    "hitodama",  "suteresa",     "fallringo", "hari",          "harimove", "kokesi",      "miira_kokesi",
    "ringo",     "yuka",         "cloud",     "mirror",        "tyuui",    "tyupa",       "blackfall",
    "fall_pira", "fallstone2",   "tyoutin",   "miira_tyoutin", "raigumo",  "pengingen",   "mpengen",
    "utyugen",   "stone",        "bigstone",  "fallstone",     "downwall", "tree",        "hekiga",
    "zdrock",    "shadow",       "sfin1",     "sfin2",         "sfin3",    "sfin5",       "flashgen",
    "liftx",     "liftx2",       "easylift",  "tliftcon",      "item_jet", "item_double", "item_double2",
    "kinoko",    "item_propera", "hatena",    "zangoal",       "zangoal2", "wizbo",       "kouhaku",
    "zandel2",   "zdda",         "zdmura",    "zdto",          "zdti",     "zdsima",      "hint_blind",
};

TEST_F(GetEnemyTest, EveryMapNameHasItsClassAndOthersAreLoggedAndLeftOut) {
    // Pins the length of the list: if a name were dropped by accident, the loops would just check
    // fewer names and still pass.
    EXPECT_EQ(std::size(kMapNames), 77u);
    for (const char* name : kMapNames)
        EXPECT_TRUE(GetEnemy::knowsName(name)) << name;
    // Names must match exactly: a capital letter, a trailing space and the empty string each make
    // a name unknown.
    for (const char* unknown : {"Kuri", "kuri ", "", "enemy"})
        EXPECT_FALSE(GetEnemy::knowsName(unknown)) << unknown;

    StageMap map;
    map.rows = {floorRow(40)};
    map.events = {startAt(200, kOnBottomFloor)};
    // "kurri" is one letter away from the known "kuri". The object must be logged and left out of
    // the layer's list, without stopping the stage.
    map.enemies = {enemyAt("kurri", 300, 37.5f)};
    play("1-1", map);
    EXPECT_EQ(layer()->objects->count(), 0u);
    EXPECT_TRUE(logged("Assert failed: ----NoEnemy!!----"));
    EXPECT_TRUE(logged("EnemyData function:getEnemyData line:"));
    step(5);
    EXPECT_EQ(hero()->state, Zandel::kPlaying) << "the stage plays on";
}

TEST(ContentPackObjects, EveryKindOfObjectStandsInAStageOfThePack) {
    const std::filesystem::path maps = std::filesystem::path(ZQ_BUILD_DIR) / "assets" / "map-2x";
    if (!std::filesystem::exists(maps / "1-1.tmx")) GTEST_SKIP() << "the content pack is not built";
    std::set<std::string> used;
    for (const auto& entry : std::filesystem::directory_iterator(maps)) {
        if (entry.path().extension() != ".tmx") continue;
        // A map that can't be parsed ends the test here, since its unread names would otherwise be
        // reported as missing from the pack.
        auto map = engine::TMXMapInfo::parseFile(entry.path().string());
        ASSERT_TRUE(map) << entry.path();
        for (const auto& group : map->objectGroups) {
            if (group->getGroupName() != "enemy") continue;
            for (const auto& object : *group->getObjects())
                used.insert(static_cast<engine::Dictionary*>(object.get())->stringForKey("name"));
        }
    }
    // Works in one direction: a name that stands in a map but not in the list goes unnoticed here.
    for (const char* name : kMapNames)
        EXPECT_TRUE(used.count(name)) << "no stage has a \"" << name << "\"";
}

} // namespace

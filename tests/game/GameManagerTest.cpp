/*
 * Checks how the game manager loads, repairs, migrates and saves progress in the key-value store,
 * and how a scene link holds its scene. The load rules run when sharedManager builds the manager,
 * so a test fills the store, or sets the clock, before its first call. To load a second time in
 * one test, resetForTests comes first and the next sharedManager call reads the store again.
 * Results are checked both in the manager's fields and in the stored keys, which can differ, as
 * with the lives.
 */
#include "GameTestSupport.h"

#include "GameManager.h"

#include <climits>
#include <filesystem>
#include <limits>
#include <map>
#include <variant>

using gametest::GameTest;

namespace {

using StoredValue = std::variant<int, std::string>;
using Store = std::map<std::string, StoredValue>;

// The variant's type picks the setter, so text values must be built as std::string. The flush puts
// the values on disk before a manager reads them.
void writeStore(const Store& store) {
    engine::Settings& s = engine::Settings::getInstance();
    for (const auto& [key, value] : store) {
        if (const int* i = std::get_if<int>(&value)) {
            s.setIntegerForKey(key, *i);
        } else {
            s.setStringForKey(key, std::get<std::string>(value));
        }
    }
    s.flush();
}

// INT_MIN is the default, so a key that was never written can't pass for a stored 0 or 1.
int storedInt(const char* key) { return engine::Settings::getInstance().getIntegerForKey(key, INT_MIN); }

int64_t fixedClock() { return 1'700'000'000; }

struct GameManagerTest : GameTest {};

TEST_F(GameManagerTest, FirstStartBeginsAtTheStageSelectWithFullLivesAndRecordsTheMigration) {
    // Must be set before the manager is built, because the start time is expected in
    // lastInterstitialTime right after construction.
    GameManager::wallClock = &fixedClock;
    GameManager* gm = GameManager::sharedManager();
    EXPECT_EQ(gm->nowArea->getString(), "stageSelect");
    EXPECT_EQ(gm->nowStage, 0);
    EXPECT_EQ(gm->clearStage, 0);
    EXPECT_EQ(gm->clearStageEasy, 0);
    EXPECT_EQ(gm->life, 99);
    EXPECT_EQ(gm->reviewStatus, 2);
    EXPECT_EQ(gm->deathCount, 0);
    EXPECT_FALSE(gm->isEasymode());
    EXPECT_EQ(gm->lastInterstitialTime, 1'700'000'000);
    EXPECT_EQ(gm->gameScene.get(), nullptr);
    EXPECT_EQ(storedInt("MIGRATION"), 1);
    EXPECT_EQ(GameManager::sharedManager(), gm);
}

struct Loaded {
    const char* nowArea;
    int nowStage, clearStage, clearStageEasy, reviewStatus;
};

struct LoadCase {
    const char* name;
    Store stored;
    Loaded expected;
};

TEST_F(GameManagerTest, ConstructionAppliesTheLoadRules) {
    const Store area32 = {{"NOW_STAGE", 3}, {"NOW_AREA", std::string("3-2")}};
    // std::map::insert keeps an entry that is already there, so `more` can add keys to `store` but
    // not replace NOW_STAGE or NOW_AREA.
    auto with = [](Store store, const Store& more) {
        store.insert(more.begin(), more.end());
        return store;
    };
    // Order matters in the repair case: CLEAR_STAGE -1 first becomes 0 and is then copied, so the
    // easy progress is 0 and not -1. Cases without MIGRATION go through the copy; the others keep
    // what they stored, such as 5 and 9. Without a REVIEW key the status is 2, while a stored 999
    // loads as 5.
    const LoadCase cases[] = {
        {"an old save gets its easy progress from the normal one",
         with(area32, {{"CLEAR_STAGE", 12}}),
         {"3-2", 3, 12, 12, 2}},
        {"a migrated save keeps its own easy progress",
         with(area32, {{"CLEAR_STAGE", 5}, {"CLEAR_STAGE_EASY", 9}, {"MIGRATION", 1}}),
         {"3-2", 3, 5, 9, 2}},
        {"a broken progress restarts at the stage select",
         with(area32, {{"CLEAR_STAGE", -1}, {"CLEAR_STAGE_EASY", 7}, {"MIGRATION", 1}}),
         {"stageSelect", 0, 0, 7, 2}},
        {"a broken progress is repaired before the migration copies it",
         with(area32, {{"CLEAR_STAGE", -1}}),
         {"stageSelect", 0, 0, 0, 2}},
        {"no area number sends the player to the stage select and drops the progress",
         {{"CLEAR_STAGE", 4}, {"MIGRATION", 1}, {"NOW_AREA", std::string("3-2")}},
         {"stageSelect", 0, 0, 0, 2}},
        {"a declined review prompt is asked again",
         with(area32, {{"REVIEW", 999}, {"MIGRATION", 1}}),
         {"3-2", 3, 0, 0, 5}},
        {"an answered review prompt stays answered",
         with(area32, {{"REVIEW", 1000}, {"MIGRATION", 1}}),
         {"3-2", 3, 0, 0, 1000}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        writeStore(c.stored);
        // A stored 3 that still loads as 99 shows that each start refills the lives, whatever was
        // saved.
        writeStore({{"LIFE", 3}});
        GameManager* gm = GameManager::sharedManager();
        const Loaded& e = c.expected;
        EXPECT_EQ(gm->nowArea->getString(), e.nowArea);
        EXPECT_EQ(gm->nowStage, e.nowStage);
        EXPECT_EQ(gm->clearStage, e.clearStage);
        EXPECT_EQ(gm->clearStageEasy, e.clearStageEasy);
        EXPECT_EQ(gm->reviewStatus, e.reviewStatus);
        EXPECT_EQ(gm->life, 99);
        EXPECT_EQ(storedInt("MIGRATION"), 1);
        if (!c.stored.count("MIGRATION")) { // the migration writes its result at once
            EXPECT_EQ(storedInt("CLEAR_STAGE"), e.clearStage);
            EXPECT_EQ(storedInt("CLEAR_STAGE_EASY"), e.clearStageEasy);
        }
    }
}

TEST_F(GameManagerTest, SavedProgressComesBackOnTheNextStart) {
    GameManager* gm = GameManager::sharedManager();
    gm->deathCount = 321;
    gm->blindCount = 4;
    gm->clearStage = 3;
    gm->clearStageEasy = 5;
    gm->nowStage = 4;
    gm->easyMode = 1;
    gm->life = 7;
    // Holds the same string object as the manager, so setString changes the area in place and the
    // save must pick up the new text.
    engine::RefPtr<engine::String> shared = gm->nowArea;
    shared->setString("4-2"); // a warp changes the text that the stage scene shares
    gm->saveGameData();

    // Closing and reopening makes the values come from disk, and the reset makes the next
    // sharedManager call build a new manager from them.
    engine::Settings::getInstance().close();
    engine::Settings::getInstance().open(writableDir());
    GameManager::resetForTests();
    gm = GameManager::sharedManager();
    EXPECT_EQ(gm->deathCount, 321);
    EXPECT_EQ(gm->blindCount, 4);
    EXPECT_EQ(gm->clearStage, 3);
    EXPECT_EQ(gm->clearStageEasy, 5);
    EXPECT_EQ(gm->nowStage, 4);
    EXPECT_EQ(gm->nowArea->getString(), "4-2");
    EXPECT_TRUE(gm->isEasymode());
    EXPECT_EQ(gm->life, 99);
    EXPECT_EQ(storedInt("LIFE"), 7);
}

TEST_F(GameManagerTest, TheDeathCountStopsAtItsLargestValue) {
    GameManager* gm = GameManager::sharedManager();
    // One below the limit: the first death reaches the maximum, and the next two must leave it
    // there, as a signed overflow would be undefined.
    gm->deathCount = std::numeric_limits<int>::max() - 1;
    for (int i = 0; i < 3; ++i)
        gm->addDeath();
    EXPECT_EQ(gm->deathCount, std::numeric_limits<int>::max());
    gm->saveGameData();
    EXPECT_EQ(storedInt("DEATH_COUNT"), std::numeric_limits<int>::max());
}

// What a crash would leave: a copy of the store's files taken while the store is still open, read
// back through a store of its own. Only flushed writes are in it.
int crashCopyInt(const std::string& dir, const gametest::TempDir& copy, const char* key) {
    std::filesystem::copy(dir, copy.path(), std::filesystem::copy_options::recursive);
    // The settings object is shared, so it is pointed at the copy for one read and then back at
    // `dir`, where later saves must go.
    engine::Settings::getInstance().open(copy.path());
    int value = storedInt(key);
    engine::Settings::getInstance().open(dir);
    return value;
}

TEST_F(GameManagerTest, MigrationAndSavesReachTheDiskAtOnce) {
    writeStore({{"CLEAR_STAGE", 12}, {"NOW_STAGE", 2}});
    GameManager* gm = GameManager::sharedManager();
    // Each copy needs its own empty directory, since a recursive copy without an overwrite option
    // fails on files that already exist.
    gametest::TempDir afterMigration, afterSave;
    EXPECT_EQ(crashCopyInt(writableDir(), afterMigration, "CLEAR_STAGE_EASY"), 12);
    gm->deathCount = 5;
    gm->saveGameData();
    EXPECT_EQ(crashCopyInt(writableDir(), afterSave, "DEATH_COUNT"), 5);
}

TEST_F(GameManagerTest, ReviewAnswersAreComparedUnsignedAndSaved) {
    const struct {
        int answer;
        // Answers 0 and 1 give 1000, anything above gives 999. Compared unsigned, -1 becomes
        // 4294967295 and so counts as above 1.
        int status;
    } cases[] = {{0, 1000}, {1, 1000}, {2, 999}, {-1, 999}, {INT_MIN, 999}, {INT_MAX, 999}};
    GameManager* gm = GameManager::sharedManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        gm->setReviewStatus(c.answer);
        EXPECT_EQ(gm->reviewStatus, c.status);
        EXPECT_EQ(storedInt("REVIEW"), c.status);
    }
    GameManager::resetForTests();
    EXPECT_EQ(GameManager::sharedManager()->reviewStatus, 5); // the last answer was 999
}

TEST_F(GameManagerTest, ExitGameEndsTheDirector) {
    GameManager::sharedManager()->exitGame();
    EXPECT_TRUE(engine::Director::getInstance().isEnded());
}

// Stands in for the stage scene: any layer type will do for the link.
struct LinkedScene : engine::Layer {
    // Counts living instances, which shows when a scene is destroyed without touching a pointer
    // that may dangle.
    static inline int alive = 0;
    LinkedScene() { ++alive; }
    ~LinkedScene() override { --alive; }
};

TEST_F(GameManagerTest, SceneLinkKeepsItsSceneUntilThatSceneClearsIt) {
    SceneLink<LinkedScene> link;
    auto* first = new LinkedScene();
    first->autorelease();
    link = first;
    engine::RefPtr<LinkedScene> other(new LinkedScene());
    // `new` starts with one reference and the RefPtr adds a second; releasing the first leaves
    // `other` as sole owner.
    other->release(); // held by `other` alone
    step();           // the pool lets go of `first`: only the link holds it now
    ASSERT_EQ(LinkedScene::alive, 2);
    EXPECT_EQ(link.get(), first);

    link.clearIf(other); // a scene that is not the linked one changes nothing
    EXPECT_EQ(link.get(), first);
    // The link held the last reference, so this destroys the scene and `first` must not be used
    // afterwards. The one instance left is `other`.
    link.clearIf(first);
    EXPECT_EQ(link.get(), nullptr);
    EXPECT_EQ(LinkedScene::alive, 1);
}

} // namespace

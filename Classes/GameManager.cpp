#include "GameManager.h"

#include "engine/Director.h"
#include "engine/Settings.h"

#include <ctime>
#include <limits>

namespace {

constexpr int kDefaultReviewStatus = 2;
constexpr int kDefaultLife = 50;
// Lives are topped up on every start whatever was stored.
constexpr int kStartLife = 99;
constexpr const char* kDefaultNowArea = "NONE";
// A stored progress of -1 marks a broken save; such a save restarts at the stage select.
constexpr int kBrokenProgress = -1;

GameManager* instance = nullptr;

} // namespace

int64_t GameManager::systemWallClock() { return static_cast<int64_t>(std::time(nullptr)); }

GameManager::WallClock GameManager::wallClock = &GameManager::systemWallClock;

GameManager* GameManager::sharedManager() {
    // Never destroyed: scenes and timers may still reach it while the process ends.
    if (!instance) instance = new GameManager();
    return instance;
}

void GameManager::resetForTests() {
    delete instance;
    instance = nullptr;
}

GameManager::GameManager() {
    load();
    lastInterstitialTime = currentTimeSeconds();
    if (nowStage == 0 || clearStage == kBrokenProgress) {
        nowStage = 0;
        clearStage = 0;
        nowArea->setString(kStageSelectArea);
    }
    gameScene = nullptr;
    installParam = 0;
    bgmStarted = 0;
    newlyCleared = 0;
    if (reviewStatus == kReviewAsked) reviewStatus = kReviewAskAgain;
    if (migrated == 0) migrate();
    life = kStartLife;
}

void GameManager::load() {
    engine::Settings& s = engine::Settings::getInstance();
    deathCount = s.getIntegerForKey(kKeyDeathCount, 0);
    life = s.getIntegerForKey(kKeyLife, kDefaultLife);
    clearStage = s.getIntegerForKey(kKeyClearStage, 0);
    clearStageEasy = s.getIntegerForKey(kKeyClearStageEasy, 0);
    nowArea = engine::String::create(s.getStringForKey(kKeyNowArea, kDefaultNowArea));
    nowStage = s.getIntegerForKey(kKeyNowStage, 0);
    reviewStatus = s.getIntegerForKey(kKeyReview, kDefaultReviewStatus);
    blindCount = s.getIntegerForKey(kKeyBlindCount, 0);
    easyMode = s.getIntegerForKey(kKeyEasyMode, 0);
    migrated = s.getIntegerForKey(kKeyMigration, 0);
}

// Saves from before easy mode had its own progress: the normal progress becomes the easy one too.
void GameManager::migrate() {
    clearStageEasy = clearStage;
    migrated = 1;
    engine::Settings& s = engine::Settings::getInstance();
    s.setIntegerForKey(kKeyMigration, migrated);
    s.setIntegerForKey(kKeyClearStage, clearStage);
    s.setIntegerForKey(kKeyClearStageEasy, clearStageEasy);
    s.flush();
}

void GameManager::saveGameData() {
    engine::Settings& s = engine::Settings::getInstance();
    s.setIntegerForKey(kKeyReview, reviewStatus);
    s.setIntegerForKey(kKeyDeathCount, deathCount);
    s.setIntegerForKey(kKeyBlindCount, blindCount);
    s.setIntegerForKey(kKeyEasyMode, easyMode);
    s.setIntegerForKey(kKeyLife, life);
    s.setIntegerForKey(kKeyClearStage, clearStage);
    s.setIntegerForKey(kKeyClearStageEasy, clearStageEasy);
    s.setStringForKey(kKeyNowArea, nowArea->getString());
    s.setIntegerForKey(kKeyNowStage, nowStage);
    s.flush();
}

void GameManager::setReviewStatus(int answer) {
    // Compared as unsigned: a negative answer from the host counts as "not answered" too.
    reviewStatus = static_cast<unsigned>(answer) > 1u ? kReviewAsked : kReviewAnswered;
    saveGameData();
}

void GameManager::exitGame() { engine::Director::getInstance().end(); }

void GameManager::addDeath() {
    if (deathCount < std::numeric_limits<int>::max()) ++deathCount;
}

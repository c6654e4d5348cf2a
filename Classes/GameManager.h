#pragma once

#include "engine/Ref.h"
#include "engine/Value.h"

#include <concepts>
#include <cstdint>

class GameSceneLayer;

// A link to a scene that cannot dangle: it holds a reference to what it points to, and the scene
// clears it when it leaves the screen (clearIf), so a finished scene is not kept alive either. T may
// be incomplete where the link is declared; only the code that sets it needs the full class.
template <class T>
class SceneLink {
public:
    SceneLink() = default;
    SceneLink(const SceneLink&) = delete;
    SceneLink& operator=(const SceneLink&) = delete;

    template <class U>
    requires std::derived_from<U, T> SceneLink& operator=(U* scene) {
        holder_ = scene;
        scene_ = scene;
        return *this;
    }
    SceneLink& operator=(std::nullptr_t) {
        clear();
        return *this;
    }
    // Forgets the scene only when it is the one linked: an outgoing scene must not clear the link
    // that the incoming one has just set.
    void clearIf(const T* scene) {
        if (scene_ == scene) clear();
    }
    void clear() {
        scene_ = nullptr;
        holder_.reset();
    }

    T* get() const { return scene_; }
    T* operator->() const { return scene_; }
    operator T*() const { return scene_; }
    explicit operator bool() const { return scene_ != nullptr; }

private:
    engine::RefPtr<engine::Ref> holder_;
    T* scene_ = nullptr;
};

// The one game-wide state: saved progress and counters, the current stage, the easy-mode choice,
// flags passed between scenes and the host's answers. It owns every key of the settings store that
// the game uses; it loads them when it is created and writes them back on saveGameData().
class GameManager {
public:
    // Wall-clock seconds; replaceable so that tests can move time.
    using WallClock = int64_t (*)();
    static WallClock wallClock;
    static int64_t systemWallClock();
    static int currentTimeSeconds() { return static_cast<int>(wallClock()); }

    // Created on the first call and kept until the process ends.
    static GameManager* sharedManager();
    // Drops the instance so that the next sharedManager() loads the store afresh; tests only.
    static void resetForTests();

    void saveGameData();
    // One more death; the count stops at the largest int and never goes backwards.
    void addDeath();
    void setReviewStatus(int answer);
    bool isEasymode() const { return easyMode != 0; }
    void exitGame();
    void returnInstallParam(int value) { installParam = value; }

    // --- saved (values as loaded; the defaults for absent keys are in GameManager.cpp)
    int reviewStatus = 0;
    int deathCount = 0;
    int blindCount = 0;
    int life = 0;
    int clearStage = 0;
    int clearStageEasy = 0;
    // Shared and mutable: the stage scene keeps it for a whole stage and a warp changes it.
    engine::RefPtr<engine::String> nowArea;
    int nowStage = 0;
    int easyMode = 0;
    int migrated = 0;

    // --- not saved
    // The running stage scene: set by the stage scene when it is entered (`gameScene = this`) and
    // cleared by it when it leaves (`gameScene.clearIf(this)`).
    SceneLink<GameSceneLayer> gameScene;
    int bgmStarted = 0;
    int newlyCleared = 0;
    int installParam = 0;
    int lastInterstitialTime = 0;

    // Settings keys, written as the game has always written them.
    static constexpr const char* kKeyReview = "REVIEW";
    static constexpr const char* kKeyDeathCount = "DEATH_COUNT";
    static constexpr const char* kKeyBlindCount = "BLIND_COUNT";
    static constexpr const char* kKeyLife = "LIFE";
    static constexpr const char* kKeyClearStage = "CLEAR_STAGE";
    static constexpr const char* kKeyClearStageEasy = "CLEAR_STAGE_EASY";
    static constexpr const char* kKeyNowArea = "NOW_AREA";
    static constexpr const char* kKeyNowStage = "NOW_STAGE";
    static constexpr const char* kKeyEasyMode = "EASYMODE";
    static constexpr const char* kKeyMigration = "MIGRATION";

    // nowArea while the player is on the stage select.
    static constexpr const char* kStageSelectArea = "stageSelect";
    // reviewStatus values: the host's answer turned into "asked" (999, "declined or failed") or
    // 1000 ("answered"); a stored 999 comes back as 5 on the next start.
    static constexpr int kReviewAsked = 999;
    static constexpr int kReviewAnswered = 1000;
    static constexpr int kReviewAskAgain = 5;
    // The progress the final opponent's fall records: the game is complete.
    static constexpr int kFinalArea = 5;

private:
    GameManager();
    void load();
    void migrate();
};

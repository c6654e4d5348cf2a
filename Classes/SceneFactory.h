#pragma once

#include "engine/Layer.h"
#include "engine/Scene.h"

#include <string>

// Builds each screen of the game's flow, so that every scene change names its destination in one
// way: splash, title, stage select, area start, stage, miss, warp and clear. Each returns a new
// scene holding that screen's layer (autoreleased), ready to be run or handed to a transition.
class SceneFactory {
public:
    enum class Screen { Splash, Title, StageSelect, AreaStart, Stage, Miss, Warp, Clear };
    using Builder = engine::Scene* (*)();

    static engine::Scene* splash();
    static engine::Scene* title();
    static engine::Scene* stageSelect();
    // Where a stage leads once it is over (cleared, given up, or not playable): the stage select,
    // or the title after a stage played from an author's own map.
    static engine::Scene* afterStage();
    static engine::Scene* areaStart();
    static engine::Scene* stage();
    static engine::Scene* miss();
    static engine::Scene* warp();
    static engine::Scene* clear();

    // The stand-in of a screen (a PlaceholderSceneLayer below); the stage has none and is built.
    static engine::Scene* placeholder(Screen screen);
    // Builds `screen` with `builder` from now on (tests put stand-ins in the place of the real
    // screens); null restores the real one.
    static void setBuilderForTests(Screen screen, Builder builder);
};

// Stand-ins for the screens outside stage play until they are built: a black screen with its name
// that moves on along the game's flow, after a delay or on a touch anywhere.
class PlaceholderSceneLayer : public engine::LayerColor {
public:
    bool onTouchBegan(engine::Touch* touch) override;
    // Where this screen leads; runs once.
    virtual void goNext() = 0;

    const std::string& getCaption() const { return caption_; }
    bool isTouchArmed() const { return touchArmed_; }

protected:
    // Moves on by itself `autoSeconds` after entering (never when negative), or on a touch once
    // `touchAfterSeconds` have passed (never when negative).
    bool initWithCaption(const std::string& caption, float autoSeconds, float touchAfterSeconds);
    void onEnter() override;

private:
    void moveOn(float dt);
    void armTouch(float dt);

    std::string caption_;
    float autoSeconds_ = -1;
    float touchAfterSeconds_ = -1;
    bool touchArmed_ = false;
    bool left_ = false;
};

// Splash: to the title after 1 s.
class SplashPlaceholderLayer : public PlaceholderSceneLayer {
public:
    ENGINE_CREATE_FUNC(SplashPlaceholderLayer)
    bool init() override;
    void goNext() override;
};

// Title: a touch goes to the stage select, or to the miss screen when a stage was left unfinished.
class TitlePlaceholderLayer : public PlaceholderSceneLayer {
public:
    ENGINE_CREATE_FUNC(TitlePlaceholderLayer)
    bool init() override;
    void goNext() override;
};

// Stage select: a touch starts the first stage of the current area.
class StageSelectPlaceholderLayer : public PlaceholderSceneLayer {
public:
    ENGINE_CREATE_FUNC(StageSelectPlaceholderLayer)
    bool init() override;
    void goNext() override;
};

// Area start: into the stage after 1.5 s.
class AreaStartPlaceholderLayer : public PlaceholderSceneLayer {
public:
    ENGINE_CREATE_FUNC(AreaStartPlaceholderLayer)
    bool init() override;
    void goNext() override;
};

// Miss: a touch after 1 s retries the stage.
class MissPlaceholderLayer : public PlaceholderSceneLayer {
public:
    ENGINE_CREATE_FUNC(MissPlaceholderLayer)
    bool init() override;
    void goNext() override;
};

// Warp: keeps the new stage name, then into that stage after 1.2 s.
class WarpPlaceholderLayer : public PlaceholderSceneLayer {
public:
    ENGINE_CREATE_FUNC(WarpPlaceholderLayer)
    bool init() override;
    void goNext() override;
};

// Clear: back to the stage select after 2.2 s.
class ClearPlaceholderLayer : public PlaceholderSceneLayer {
public:
    ENGINE_CREATE_FUNC(ClearPlaceholderLayer)
    bool init() override;
    void goNext() override;
};

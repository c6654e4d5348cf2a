#pragma once

#include "SpriteBtn.h"

#include "engine/LabelBMFont.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/TMXTiledMap.h"

#include <string>

// The front page: the first stage of the current area scrolls by behind the title with its
// backgrounds at parallax speeds; the death counter, the start, maker's and privacy buttons and the
// house advertisement sit on top. Start leads to the stage select, or back to the miss screen when
// a stage was left unfinished.
class TitleSceneLayer : public engine::Layer {
public:
    // Where the start button leads.
    static constexpr int kNextStageSelect = 2;
    static constexpr int kNextMiss = 3;

    static constexpr float kStartDelaySeconds = 0.01f;
    static constexpr float kToStageSelectFadeSeconds = 2.0f;
    static constexpr float kToMissFadeSeconds = 1.5f;

    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(TitleSceneLayer)
    bool init() override;

    // The demo map of an area: "<area>-1.tmx", area 1 for a new game (area 0).
    static std::string demoMapName(int area);
    // The stage scene's colour table; unknown names are black.
    static engine::Color4B getBgColor(const std::string& name);

    void gameloop(float dt);
    void pushGameStart(SpriteBtn* button);
    void delayTransition(float dt);
    void zandelad(SpriteBtn* button);
    void zandelad_off(SpriteBtn* button);
    void pushPriBtn(SpriteBtn* button);
    void keyBackClicked() override;

    // Null when the demo map could not be loaded (the title still works without it).
    engine::RefPtr<engine::TMXTiledMap> tileMap;
    engine::RefPtr<engine::LayerColor> skyLayer;
    engine::RefPtr<engine::Layer> middleLayer;
    engine::RefPtr<engine::Layer> nearLayer;
    int leaving = 0;
    int nextScene = 0;

    // Kept for the headless runner and the tests; each may be null when its picture is missing.
    engine::RefPtr<engine::LabelBMFont> deathLabel;
    engine::RefPtr<SpriteBtn> startButton;
    engine::RefPtr<SpriteBtn> makerButton;
    engine::RefPtr<SpriteBtn> privacyButton;

private:
    void buildBackgrounds();
    void buildButtons();
};

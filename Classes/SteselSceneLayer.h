#pragma once

#include "ControlLayer.h"
#include "SpriteBtn.h"

#include "engine/LabelBMFont.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TMXTiledMap.h"

#include <string>

// The stage select: a walkable world map with one mark per area. The pad walks the hero from mark
// to mark (right only as far as the progress allows), A enters the area under him, S goes back to
// the title. After a clear that opened a new area he walks on to it by himself.
class SteselSceneLayer : public engine::Layer {
public:
    // --- the world map, in map points
    static constexpr int kLastArea = 6;
    static constexpr float kAreaSpacing = 140;
    static constexpr float kFirstAreaX = 100;
    static constexpr float kOddAreaY = 108;
    static constexpr float kEvenAreaY = 88;
    // A walk from one mark to the next: 50 frames of 2.8 by 0.4 points.
    static constexpr int kWalkFrames = 50;
    static constexpr float kWalkStepX = 2.8f;
    static constexpr float kWalkStepY = 0.4f;
    // Walking right from an area further right than this needs the automatic walk.
    static constexpr int kLastAreaWalkableRight = 4;
    // Frames from the screen's first step after a clear to the automatic walk.
    static constexpr int kAutoWalkDelayFrames = 90;
    static constexpr float kEnterDelaySeconds = 0.5f;
    static constexpr float kToAreaStartFadeSeconds = 0.8f;
    static constexpr float kToTitleFadeSeconds = 2.0f;
    // The review prompt counts down on this screen once three areas are cleared.
    static constexpr int kReviewFromProgress = 3;

    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(SteselSceneLayer)
    bool init() override;

    // The mark of an area on the world map.
    static engine::Vec2 areaPosition(int area);
    // "PLAIN" ... "???" for areas 1 to 6, empty otherwise.
    static const char* areaName(int area);
    // Whether road layer "0" to "4" is shown for a progress.
    static bool isRoadShown(int road, int progress);
    // The world map's optional layer "complete" (the way on to area 6 and home) shows once the
    // final opponent has fallen and recorded the last area as cleared, and never before.
    static constexpr const char* kCompleteLayer = "complete";
    static bool isGameComplete(int progress);

    void stageloop(float dt);
    void refreshStageName();
    void pushEasyBtn(SpriteBtn* button);
    void easyAnimationDone();
    void goArea(float dt);
    void keyBackClicked() override;

    engine::RefPtr<engine::TMXTiledMap> tileMap;
    engine::RefPtr<ControlLayer> controlLayer;
    engine::RefPtr<engine::Sprite> hero;
    engine::Vec2 heroPos;
    engine::RefPtr<engine::LabelBMFont> stageLabel;
    engine::RefPtr<engine::LabelBMFont> areaNameLabel;
    engine::RefPtr<SpriteBtn> easyButton;
    int leftWalk = 0;
    int rightWalk = 0;
    int autoWalkDelay = 0;
    int walkDir = 1;
    int leaving = 0;
    int entering = 0;
    int easyLocked = 0;

private:
    void buildMap();
    void buildEasySwitch();
    bool isStill() const { return leftWalk == 0 && rightWalk == 0 && autoWalkDelay == 0; }
    void startWalk(int direction);
    void walkStep(int& framesLeft, float dx);
    void placeCamera();
    void enterArea();
    void backToTitle();
};

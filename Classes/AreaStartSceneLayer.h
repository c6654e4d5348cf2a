#pragma once

#include "engine/Layer.h"
#include "engine/Scene.h"

// Announces the area before its first stage: "STAGE n" on black, then a fade into the stage.
class AreaStartSceneLayer : public engine::Layer {
public:
    static constexpr float kShowSeconds = 1.5f;
    static constexpr float kFadeSeconds = 1.0f;

    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(AreaStartSceneLayer)
    bool init() override;
    // The screen is shown for its full time once the transition that brought it in has ended.
    void onEnterTransitionDidFinish() override;

    void goArea(float dt);
};

#pragma once

#include "engine/Layer.h"
#include "engine/Scene.h"

// The black pause after a stage clear, before the stage select walks the hero on.
class ClearSceneLayer : public engine::Layer {
public:
    static constexpr float kShowSeconds = 2.2f;
    static constexpr float kFadeSeconds = 1.0f;

    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(ClearSceneLayer)
    bool init() override;
    // The screen is shown for its full time once the transition that brought it in has ended.
    void onEnterTransitionDidFinish() override;

    void delayTransition(float dt);
};

#pragma once

#include "engine/Layer.h"
#include "engine/Scene.h"

// The black pause of a warp: the destination is saved, then a radial wipe opens the next stage.
// The stage music, left running by the warp, plays on through it.
class WarpSceneLayer : public engine::Layer {
public:
    static constexpr float kShowSeconds = 1.2f;
    static constexpr float kWipeSeconds = 1.0f;

    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(WarpSceneLayer)
    bool init() override;
    // The screen is shown for its full time once the transition that brought it in has ended.
    void onEnterTransitionDidFinish() override;

    void goArea(float dt);
};

#pragma once

#include "engine/Layer.h"
#include "engine/Scene.h"

// The first screen: the maker's picture for one second, then a cross-fade to the title.
class SplashSceneLayer : public engine::Layer {
public:
    static constexpr float kShowSeconds = 1.0f;
    static constexpr float kFadeSeconds = 0.5f;

    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(SplashSceneLayer)
    bool init() override;
    // Counts the shown time from here, as the other screens that move on by themselves do; the first
    // scene has no transition, so this runs as soon as it is entered.
    void onEnterTransitionDidFinish() override;

    // The picture for a visible area: the wide one needs at least 518 x 320 points.
    static const char* pictureFor(const engine::Size& visible);

    void toTitle(float dt);
};

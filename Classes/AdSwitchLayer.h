#pragma once

#include "engine/Layer.h"

// An empty layer whose only job is to hide the host's banner when its scene starts to leave. Only a
// scene change through a transition hides it, once: the layer being taken off its scene, or the
// game shutting down, sends nothing.
class AdSwitchLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(AdSwitchLayer)

    void onEnter() override;
    void onExitTransitionDidStart() override;

private:
    bool bannerHidden_ = false;
};

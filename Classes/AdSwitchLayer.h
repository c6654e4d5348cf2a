#pragma once

#include "engine/Layer.h"

// An empty layer whose only job is to hide the host's banner when its scene starts to leave.
class AdSwitchLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(AdSwitchLayer)

    void onExitTransitionDidStart() override;
};

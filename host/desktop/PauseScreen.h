#pragma once

#include "engine/Node.h"

#include <cstdint>
#include <string>
#include <vector>

// A real pause: the game stops as it does in the background (no frames, no music) under a dimmed
// "PAUSED" screen with the controls, until any key.
class PauseScreen {
public:
    static constexpr uint8_t kDimAlpha = 128; // how dark the game shows under the pause

    explicit PauseScreen(engine::Node* overlay);
    void pause(const std::vector<std::string>& help);
    void resume();
    bool isPaused() const { return paused_; }
    // The box in the middle, in design points (the game shows dimmed all around it).
    engine::Rect panelBounds() const { return panel_; }

private:
    engine::RefPtr<engine::Node> root_;
    bool paused_ = false;
    engine::Rect panel_;
};

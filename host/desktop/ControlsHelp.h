#pragma once

#include "engine/Node.h"

#include <string>
#include <vector>

class Controls;

// The controls as the player reads them over the game (F1, and under "PAUSED").
class ControlsHelp {
public:
    static std::vector<std::string> lines(const Controls& controls);

    explicit ControlsHelp(engine::Node* overlay);
    void toggle(const Controls& controls);
    void hide();
    bool isShown() const { return shown_; }

private:
    engine::RefPtr<engine::Node> root_;
    bool shown_ = false;
};

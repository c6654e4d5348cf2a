#pragma once

#include "engine/Node.h"

class Controls;

// While the hero stands on the house at the start of the world map, where jumping does nothing,
// a line at the bottom says how to walk to an area and enter it.
class WorldMapHint {
public:
    explicit WorldMapHint(engine::Node* overlay);
    // After each frame.
    void update(const Controls& controls);
    bool isShown() const { return shown_; }

private:
    engine::RefPtr<engine::Node> root_;
    bool shown_ = false;
};

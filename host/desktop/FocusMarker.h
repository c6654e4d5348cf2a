#pragma once

#include "desktop/TouchableButtons.h"

#include "engine/Node.h"

#include <optional>

// The frame drawn around the focused button.
class FocusMarker {
public:
    explicit FocusMarker(engine::Node* overlay);
    // Frames `button`, or nothing.
    void show(const std::optional<TouchableButton>& button);

private:
    engine::RefPtr<engine::Node> root_;
    engine::Rect shown_{};
    bool visible_ = false;
};

#pragma once

#include "desktop/TouchableButtons.h"

#include <optional>
#include <vector>

// The keyboard's focus among the buttons that can be touched: arrows move it to the nearest
// button in their direction, a confirm key presses the focused one. It shows only once a key or a
// gamepad is used, and goes when the mouse is.
class ButtonFocus {
public:
    // Shows the focus (on the screen's first button when none is focused) or, when it shows, moves
    // it to the nearest button in the direction (dx, dy), each -1, 0 or 1, y up.
    void move(const std::vector<TouchableButton>& buttons, int dx, int dy);
    // The button a confirm key presses: the focused one, else the first, and the focus shows on it.
    std::optional<TouchableButton> confirm(const std::vector<TouchableButton>& buttons);
    // After each frame: keeps the focus on a button that is still there, else puts it on the first
    // one; with `hideOnNewButtons` (a screen where the keys hold the pad) the focus then goes.
    void refresh(const std::vector<TouchableButton>& buttons, bool hideOnNewButtons = false);
    void hide() { shown_ = false; }
    bool isShown() const { return shown_; }
    // The focused button when the focus shows.
    std::optional<TouchableButton> focused(const std::vector<TouchableButton>& buttons) const;

private:
    bool shown_ = false;
    const SpriteBtn* button_ = nullptr;
};

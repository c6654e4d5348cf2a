#pragma once

#include "desktop/ButtonFocus.h"
#include "desktop/Controls.h"
#include "desktop/PadFeed.h"

#include "engine/Types.h"

#include <optional>
#include <vector>

class Recorder;

// Hands the player's game actions to the game through real touches, as a finger would:
// on a screen with the control pad, left, right, jump and retire hold its buttons (PadFeed); on a
// screen of buttons, the arrows move the focus and jump presses the focused button with a touch
// at its centre. Up and down reach the buttons beside the pad (the world map's easy switch).
class GameInput {
public:
    // Touch ids of the keys: the pad's buttons from kPadTouchIdBase (as in the headless runner),
    // the focused button's press on its own; the mouse is touch 1.
    static constexpr int kPadTouchIdBase = 1000;
    static constexpr int kFocusTouchId = 2000;

    explicit GameInput(Recorder* recorder = nullptr) : recorder_(recorder) {}

    // Left, Right, Up, Down, Jump or Retire went down or up; other actions are not the game's.
    void action(Action a, bool down);
    // The device back key.
    void back();
    // The mouse moved or clicked: the focus goes until the next key.
    void mouseUsed() { focus_.hide(); }
    // Before each frame: queues the touches for it.
    void beforeStep();
    // After each frame: finds the buttons that can be touched and keeps the focus on one of them.
    void afterStep();
    // The focused button, when the focus shows.
    std::optional<TouchableButton> focused() const;

private:
    // The buttons the focus moves over: all but the pad's.
    std::vector<TouchableButton> menuButtons() const;
    void queuePadTouch(const PadFeed::Touch& t);
    void queueFocusTouch(bool down);

    Recorder* recorder_;
    PadFeed pad_;
    ButtonFocus focus_;
    std::vector<TouchableButton> buttons_; // as found after the last frame
    // Where each action's press went, so that its release goes there too.
    bool pressWentToPad_[static_cast<int>(Action::Count)] = {};
    bool pressWentToFocus_[static_cast<int>(Action::Count)] = {};
    // The focused button's press: asked for, touching (at `focusPoint_`), release asked for.
    bool focusDownWanted_ = false, focusTouching_ = false, focusUpWanted_ = false;
    engine::Vec2 focusPoint_;
};

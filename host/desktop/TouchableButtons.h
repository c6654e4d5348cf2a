#pragma once

#include "engine/Types.h"

#include <vector>

class SpriteBtn;

// A button of the running screen that a touch at its centre would press now.
struct TouchableButton {
    const SpriteBtn* button; // compared, never followed after the frame it was found in
    engine::Vec2 centre;     // design points
    engine::Rect bounds;     // design points, the button's content as drawn
    bool onPad;              // one of the control pad's L, R, A, S
};

// The running scene's buttons that take touches at this moment, in the scene's order: each one is
// registered with the touch dispatcher and shown with everything above it. None while a
// transition runs (touches are not dispatched then).
std::vector<TouchableButton> touchableButtons();

// The running screen's control pad (null when it has none, or while a transition runs): the pad
// that PadFeed delivers to.
const void* padTakingTouches();

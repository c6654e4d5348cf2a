#pragma once

#include <SDL.h>

#include <functional>
#include <map>

// The gamepads: every one plugged in, at start or while playing, is taken; their buttons go
// through the controls, and the left stick works as the d-pad.
class Gamepad {
public:
    // A stick leans in a direction past this much of its travel, and lets go under the second:
    // a worn stick that rests a little off centre presses nothing, and one held at the edge does
    // not flicker.
    static constexpr int kPressAt = 16384;  // half of SDL's 32767
    static constexpr int kReleaseAt = 9830; // 0.3 of it

    // A direction on one axis: -1, 0 or 1, from the axis value and the direction it had.
    static int stickDirection(int value, int previous);

    // Called with (button, down) for gamepad buttons and for the stick as the d-pad's buttons.
    explicit Gamepad(std::function<void(SDL_GameControllerButton, bool)> onButton)
        : onButton_(std::move(onButton)) {}
    ~Gamepad();
    Gamepad(const Gamepad&) = delete;
    Gamepad& operator=(const Gamepad&) = delete;

    // Starts SDL's gamepad part; the gamepads plugged in arrive as events.
    void start();
    // Closes every gamepad; before SDL's gamepad part is shut down.
    void stop();
    // Takes controller events; false for any other event.
    bool handle(const SDL_Event& e);

private:
    void axis(SDL_GameControllerAxis axis, int value);
    std::function<void(SDL_GameControllerButton, bool)> onButton_;
    std::map<SDL_JoystickID, SDL_GameController*> open_;
    int stickX_ = 0, stickY_ = 0;
};

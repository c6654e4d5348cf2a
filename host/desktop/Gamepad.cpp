/*
 * Follows the gamepads through SDL's events and turns them into (button, down) calls. Real buttons
 * pass straight through, while the left stick goes through axis(), which calls back only when a
 * direction changes. handle() opens a gamepad when it is added and closes it when it is removed,
 * and stop() closes those still open.
 */
#include "desktop/Gamepad.h"

int Gamepad::stickDirection(int value, int previous) {
    // The previous direction decides which limit counts: a value of 12000 gives 0 from rest, but
    // stays 1 when the direction was already 1, until it falls below 9830.
    if (value >= kPressAt || (previous > 0 && value >= kReleaseAt)) return 1;
    if (value <= -kPressAt || (previous < 0 && value <= -kReleaseAt)) return -1;
    return 0;
}

Gamepad::~Gamepad() { stop(); }

void Gamepad::stop() {
    for (auto& [id, controller] : open_)
        SDL_GameControllerClose(controller);
    // Emptied so that a second stop(), such as the destructor's, does not close the same handles
    // again.
    open_.clear();
}

void Gamepad::start() {
    // SDL then reports the gamepads already plugged in as added.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepad::axis(SDL_GameControllerAxis which, int value) {
    int& state = which == SDL_CONTROLLER_AXIS_LEFTX ? stickX_ : stickY_;
    const int next = stickDirection(value, state);
    if (next == state) return;
    // SDL's stick y grows downward.
    const SDL_GameControllerButton negative =
        which == SDL_CONTROLLER_AXIS_LEFTX ? SDL_CONTROLLER_BUTTON_DPAD_LEFT : SDL_CONTROLLER_BUTTON_DPAD_UP;
    const SDL_GameControllerButton positive = which == SDL_CONTROLLER_AXIS_LEFTX
                                                  ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT
                                                  : SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    // The old direction is let go before the new one is pressed: a jump from -1 to 1 in one event
    // gives left up, then right down.
    if (state != 0) onButton_(state < 0 ? negative : positive, false);
    state = next;
    if (state != 0) onButton_(state < 0 ? negative : positive, true);
}

bool Gamepad::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // In this event `which` is a device index, but on removal it is the instance id, the key
        // of `open_`; hence the conversion. A gamepad that is already open is not opened twice.
        if (open_.count(SDL_JoystickGetDeviceInstanceID(e.cdevice.which))) return true;
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which))
            open_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
        return true;
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto found = open_.find(e.cdevice.which);
        if (found != open_.end()) {
            SDL_GameControllerClose(found->second);
            open_.erase(found);
        }
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        onButton_(static_cast<SDL_GameControllerButton>(e.cbutton.button),
                  e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            axis(static_cast<SDL_GameControllerAxis>(e.caxis.axis), e.caxis.value);
        return true;
    default:
        return false;
    }
}

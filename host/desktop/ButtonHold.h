#pragma once

#include "desktop/Controls.h"

#include <cstdint>
#include <vector>

// Gamepad buttons with two actions, one for a tap and one for a hold (Start: a tap is the pad's
// S, half a second held is the pause): the tap's action comes at the release, the hold's once the
// button has been held long enough. A button with one action passes straight through.
class ButtonHold {
public:
    static constexpr uint64_t kHoldMillis = 500;

    struct Event {
        Action action;
        bool down;
        bool operator==(const Event&) const = default;
    };

    // The button went down or up at `nowMillis`: what its actions do now.
    std::vector<Event> press(const Controls& controls, SDL_GameControllerButton button, bool down,
                             uint64_t nowMillis);
    // Called often: the holds that have lasted long enough.
    std::vector<Event> tick(uint64_t nowMillis);

private:
    struct Held {
        SDL_GameControllerButton button;
        uint64_t since;
        Action tap, hold;
        bool fired;
    };
    std::vector<Held> held_;
};

/*
 * Turns raw button changes into action events: press handles the edges, tick fires the holds that
 * have come due, and held_ carries the buttons still undecided between the two.
 */
#include "desktop/ButtonHold.h"

#include <algorithm>

std::vector<ButtonHold::Event> ButtonHold::press(const Controls& controls, SDL_GameControllerButton button,
                                                 bool down, uint64_t nowMillis) {
    auto found = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.button == button; });
    if (down) {
        const Action hold = controls.forHeldButton(button);
        if (hold == Action::Count) return {{controls.forButton(button), true}};
        // A second down without a release keeps the first start time.
        if (found == held_.end())
            held_.push_back({button, nowMillis, controls.forButton(button), hold, false});
        return {};
    }
    if (found == held_.end()) return {{controls.forButton(button), false}};
    const Held h = *found;
    held_.erase(found);
    // Once the hold has fired, the release must not give the tap as well.
    if (h.fired || h.tap == Action::Count) return {};
    return {{h.tap, true}, {h.tap, false}};
}

std::vector<ButtonHold::Event> ButtonHold::tick(uint64_t nowMillis) {
    std::vector<Event> out;
    for (Held& h : held_) {
        if (h.fired || nowMillis - h.since < kHoldMillis) continue;
        h.fired = true;
        out.push_back({h.hold, true});
        out.push_back({h.hold, false});
    }
    return out;
}

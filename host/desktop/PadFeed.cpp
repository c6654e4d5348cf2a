/*
 * Turns presses and releases, which may come at any time, into at most one touch change per button
 * and flush. press and release only set flags on the button; flush weighs those flags against the
 * pad that last got the button down.
 */
#include "desktop/PadFeed.h"

#include <string_view>

PadFeed::Button* PadFeed::find(char button) {
    std::size_t i = std::string_view(kButtons).find(button);
    return i == std::string_view::npos ? nullptr : &buttons_[i];
}

void PadFeed::press(char button) {
    Button* b = find(button);
    if (!b || b->held) return; // key repeat
    b->held = true;
    b->pressedSince = true;
}

void PadFeed::release(char button) {
    Button* b = find(button);
    if (!b || !b->held) return;
    b->held = false;
    // A tap the pad has not had yet needs no mark: pressedSince still brings its down, and the
    // flush after that sees the button not held.
    if (b->deliveredTo) b->releasedSince = true;
}

bool PadFeed::isHeld(char button) const {
    std::size_t i = std::string_view(kButtons).find(button);
    return i != std::string_view::npos && buttons_[i].held;
}

std::vector<PadFeed::Touch> PadFeed::flush(PadId pad) {
    std::vector<Touch> out;
    for (std::size_t i = 0; i < std::size(buttons_); ++i) {
        Button& b = buttons_[i];
        const char name = kButtons[i];
        if (b.deliveredTo) {
            // Tested before the pad change, so a release is never skipped. After a release and a
            // new press between two flushes, the up goes out now and the down in the next flush.
            if (b.releasedSince || !b.held) {
                out.push_back({name, false});
                b.deliveredTo = nullptr;
                b.releasedSince = false;
            } else if (pad && pad != b.deliveredTo) {
                out.push_back({name, true}); // the same finger on the new pad
                b.deliveredTo = pad;
            }
            continue;
        }
        if (!pad) {
            if (!b.held) b.pressedSince = false;
            continue;
        }
        if (b.held || b.pressedSince) {
            out.push_back({name, true});
            b.deliveredTo = pad;
            b.pressedSince = false;
        }
    }
    return out;
}

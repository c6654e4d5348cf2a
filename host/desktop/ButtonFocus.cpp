/*
 * Keeps the focus as a button's address and looks it up again in the list given to each call, so a
 * button that has gone is never dereferenced.
 */
#include "desktop/ButtonFocus.h"

#include <cmath>
#include <limits>

namespace {

// How much a step sideways of the arrow's direction counts against a button, against one along it.
constexpr float kSidewaysWeight = 2.0f;

const TouchableButton* byButton(const std::vector<TouchableButton>& buttons, const SpriteBtn* b) {
    for (const TouchableButton& t : buttons)
        if (t.button == b) return &t;
    return nullptr;
}

} // namespace

void ButtonFocus::move(const std::vector<TouchableButton>& buttons, int dx, int dy) {
    const TouchableButton* from = byButton(buttons, button_);
    // The first arrow only makes the focus visible; it moves from the next one on.
    if (!shown_ || !from) {
        refresh(buttons);
        shown_ = true;
        return;
    }
    const TouchableButton* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const TouchableButton& t : buttons) {
        if (&t == from) continue;
        const float along = (t.centre.x - from->centre.x) * dx + (t.centre.y - from->centre.y) * dy;
        if (along <= 0) continue;
        // With the right arrow, a button 100 right and 30 up scores 100 + 2 * 30 = 160, so one 150
        // straight to the right (score 150) wins although it is farther along.
        const float sideways =
            std::fabs((t.centre.x - from->centre.x) * dy - (t.centre.y - from->centre.y) * dx);
        const float score = along + kSidewaysWeight * sideways;
        if (score < bestScore) {
            bestScore = score;
            best = &t;
        }
    }
    if (best) button_ = best->button;
}

std::optional<TouchableButton> ButtonFocus::confirm(const std::vector<TouchableButton>& buttons) {
    refresh(buttons);
    shown_ = true;
    return focused(buttons);
}

void ButtonFocus::refresh(const std::vector<TouchableButton>& buttons, bool hideOnNewButtons) {
    if (byButton(buttons, button_)) return;
    const SpriteBtn* first = buttons.empty() ? nullptr : buttons.front().button;
    // When there were no buttons before and there are none now, both are null: nothing is new and
    // the focus is not hidden.
    if (hideOnNewButtons && first != button_) shown_ = false;
    button_ = first;
}

std::optional<TouchableButton> ButtonFocus::focused(const std::vector<TouchableButton>& buttons) const {
    const TouchableButton* t = shown_ ? byButton(buttons, button_) : nullptr;
    if (!t) return std::nullopt;
    return *t;
}

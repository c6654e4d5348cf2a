/*
 * Turns the player's actions into touches queued on the engine's Director, and hands each touch to
 * the recorder when there is one. action() only notes what is wanted; beforeStep() queues the
 * touches for the coming frame, and afterStep() finds the buttons by which the next actions are
 * judged. A press remembers whether it went to the pad or to the focused button, so its release
 * follows it there even if the screen has changed in between.
 */
#include "desktop/GameInput.h"

#include "GameView.h"
#include "desktop/Recorder.h"

#include "engine/Director.h"

#include <algorithm>
#include <string_view>

namespace {

// 0 stands for an action without a pad button, which action() then drops.
char padButtonOf(Action a) {
    switch (a) {
    case Action::Left:
        return 'L';
    case Action::Right:
        return 'R';
    case Action::Jump:
        return 'A';
    case Action::Retire:
        return 'S';
    default:
        return 0;
    }
}

} // namespace

std::vector<TouchableButton> GameInput::menuButtons() const {
    std::vector<TouchableButton> out;
    for (const TouchableButton& b : buttons_)
        if (!b.onPad) out.push_back(b);
    return out;
}

std::optional<TouchableButton> GameInput::focused() const { return focus_.focused(menuButtons()); }

void GameInput::action(Action a, bool down) {
    const int i = static_cast<int>(a);
    // The arrays of presses have Count entries, so Count itself would already index past their
    // end.
    if (i >= static_cast<int>(Action::Count)) return;
    if (!down) {
        if (pressWentToPad_[i]) pad_.release(padButtonOf(a));
        // Only a request: beforeStep() sends the release in a later frame than the press, so a tap
        // that starts and ends between two frames still gives a full touch.
        if (pressWentToFocus_[i]) focusUpWanted_ = true;
        pressWentToPad_[i] = pressWentToFocus_[i] = false;
        return;
    }
    if (pressWentToPad_[i] || pressWentToFocus_[i]) return; // key repeat
    const std::vector<TouchableButton> menu = menuButtons();
    // A screen of buttons without the pad: the arrows and jump work the focus. Anywhere else
    // (the pad's screens, and fades, where the pad may be coming) they hold the pad's buttons.
    const bool menuScreen = !menu.empty() && buttons_.size() == menu.size();
    const int dx = a == Action::Left ? -1 : a == Action::Right ? 1 : 0;
    const int dy = a == Action::Down ? -1 : a == Action::Up ? 1 : 0;
    // Left and right are left to the pad unless the screen is all menu. These moves are not noted
    // as presses, so a repeated call while the key is held moves the focus again.
    if (dy != 0 || (dx != 0 && menuScreen)) {
        if (!menu.empty()) focus_.move(menu, dx, dy);
        return;
    }
    if (a == Action::Jump && (menuScreen || focused())) {
        // The focus has a single touch id, so a new press is dropped until the last touch has been
        // let go.
        if (focusTouching_ || focusDownWanted_) return;
        if (std::optional<TouchableButton> target = focus_.confirm(menu)) {
            // The point is kept so that the release lands where the press did, even if the button
            // has moved or gone by then.
            focusPoint_ = target->centre;
            focusDownWanted_ = true;
            pressWentToFocus_[i] = true;
        }
        return;
    }
    if (char button = padButtonOf(a)) {
        // While focused() gives a button, jump goes to it; hiding the focus lets the next jump
        // reach the pad.
        if (dx != 0) focus_.hide();
        pad_.press(button);
        pressWentToPad_[i] = true;
    }
}

void GameInput::back() {
    engine::Director::getInstance().queueBackKey();
    InputEvent e;
    e.kind = InputEvent::Kind::Back;
    if (recorder_) recorder_->add(e);
}

void GameInput::queuePadTouch(const PadFeed::Touch& t) {
    std::optional<engine::Vec2> at = gameview::padButtonCentre(t.button);
    if (!at) return; // the pad is gone: nobody holds that touch any more
    // The id comes from the button's place in kButtons, so its press and release share one: place
    // 2 gives 1002.
    const int id = kPadTouchIdBase + static_cast<int>(std::string_view(PadFeed::kButtons).find(t.button));
    engine::Director& d = engine::Director::getInstance();
    if (t.down) {
        d.queueTouchDown(id, *at);
    } else {
        d.queueTouchUp(id, *at);
    }
    InputEvent e;
    e.kind = t.down ? InputEvent::Kind::Press : InputEvent::Kind::Release;
    e.button = t.button;
    if (recorder_) recorder_->add(e);
}

void GameInput::queueFocusTouch(bool down) {
    engine::Director& d = engine::Director::getInstance();
    if (down) {
        d.queueTouchDown(kFocusTouchId, focusPoint_);
    } else {
        d.queueTouchUp(kFocusTouchId, focusPoint_);
    }
    InputEvent e;
    e.kind = down ? InputEvent::Kind::TouchDown : InputEvent::Kind::TouchUp;
    e.id = kFocusTouchId;
    e.x = focusPoint_.x;
    e.y = focusPoint_.y;
    if (recorder_) recorder_->add(e);
}

void GameInput::beforeStep() {
    for (const PadFeed::Touch& t : pad_.flush(padTakingTouches()))
        queuePadTouch(t);
    // The focused button's touch: down in one frame, up at the earliest in the next.
    if (focusDownWanted_) {
        queueFocusTouch(true);
        focusDownWanted_ = false;
        focusTouching_ = true;
    } else if (focusTouching_ && focusUpWanted_) {
        queueFocusTouch(false);
        focusTouching_ = focusUpWanted_ = false;
    }
}

void GameInput::afterStep() {
    buttons_ = touchableButtons();
    const bool padScreen =
        std::any_of(buttons_.begin(), buttons_.end(), [](const TouchableButton& b) { return b.onPad; });
    focus_.refresh(menuButtons(), padScreen);
}

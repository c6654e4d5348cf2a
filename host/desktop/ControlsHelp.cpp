/*
 * Builds the help text from the controls in force and shows it as a box in the middle of the
 * window. The same lines serve other screens through the static method; toggle adds the closing
 * hint, which belongs to this box alone.
 */
#include "desktop/ControlsHelp.h"

#include "desktop/Controls.h"
#include "desktop/OverlayPanel.h"

#include "engine/Director.h"

namespace {

// The action's keys, one after the other (gamepad buttons have a line of their own).
std::string keysOf(const Controls& c, Action a) {
    std::string out;
    for (const std::string& k : c.keyNames(a))
        out += (out.empty() ? "" : " ") + k;
    return out;
}

} // namespace

std::vector<std::string> ControlsHelp::lines(const Controls& c) {
    auto k = [&](Action a) { return keysOf(c, a); };
    // For the volume line one key each is enough: by default all keys of volume-up would read "= +
    // Keypad +", the first is just "=".
    auto first = [&](Action a) { return c.firstKeyName(a); };
    return {
        "Walk: " + k(Action::Left) + " / " + k(Action::Right) + "    Jump: " + k(Action::Jump),
        "Menus: arrows move, " + k(Action::Jump) + " press",
        "Retire from a stage: " + k(Action::Retire) + "    Pause: " + k(Action::Pause),
        "Quit: " + k(Action::Back) + " twice    Controls: " + k(Action::Help),
        "Mute: " + k(Action::Mute) + "    Volume: " + first(Action::VolumeDown) + " / " +
            first(Action::VolumeUp) + "    Fullscreen: " + k(Action::Fullscreen),
        "Tilt: " + k(Action::TiltForward) + " " + k(Action::TiltBack) + " " + k(Action::TiltLeft) + " " +
            k(Action::TiltRight) + "    Shake: " + k(Action::Shake) + "    Finger: mouse",
        "Gamepad: d-pad or stick walk, A jump, B quit",
        "Start or Back retire, Start held pause",
    };
}

ControlsHelp::ControlsHelp(engine::Node* overlay) : root_(engine::Node::create()) {
    overlay->addChild(root_);
}

void ControlsHelp::toggle(const Controls& controls) {
    // The flag decides between the two, so one key both opens and closes the box.
    if (shown_) return hide();
    const engine::Size win = engine::Director::getInstance().getWinSize();
    // The text is made anew at each opening and shows the controls as they are then.
    std::vector<std::string> text = lines(controls);
    text.push_back("");
    text.push_back(controls.firstKeyName(Action::Help) + " again: close");
    root_->addChild(overlaypanel::boxAt(text, {win.width * 0.5f, win.height * 0.5f}));
    shown_ = true;
}

// May be called with no box on screen, as the pause does: the root is then empty already.
void ControlsHelp::hide() {
    root_->removeAllChildren();
    shown_ = false;
}

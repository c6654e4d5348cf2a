#pragma once

#include <SDL.h>

#include <string>
#include <vector>

// What a key or a gamepad button does in the desktop host.
enum class Action {
    Left,
    Right,
    Up,
    Down,
    Jump,   // the pad's A; on a screen of buttons, presses the focused one
    Retire, // the pad's S
    Back,   // the device back key
    Pause,
    Help,
    Mute,
    VolumeDown,
    VolumeUp,
    Fullscreen,
    TiltForward,
    TiltBack,
    TiltLeft,
    TiltRight,
    Shake,
    Count
};

// The keys and gamepad buttons of every action, read from the player's controls file.
//
// The file holds one action a line, "ACTION = CONTROL, CONTROL, ...": a control is an SDL key name
// ("Left", "Z", "Space", "Return", "Keypad +") or "pad:" and a gamepad button ("pad:a",
// "pad:dpleft", "pad:start"), which "(held)" after it makes a hold of that button ("pad:start
// (held)": a tap of it is then its other action, when it has one). Blank lines and lines starting with '#'
// are ignored. A line that names an action gives it exactly the controls listed; an action that no line names
// keeps its defaults, and so does one whose line is wrong.
class Controls {
public:
    static constexpr const char* kFileName = "controls.txt";

    Controls(); // the defaults

    // Reads `text`; every bad line is reported in `problems` as "line N: reason" and skipped.
    void parse(const std::string& text, std::vector<std::string>& problems);
    // The controls file in `dir`, written with the defaults when there is none. False with a
    // message in `problems` when it can be neither read nor written (the defaults hold).
    bool loadOrCreate(const std::string& dir, std::vector<std::string>& problems);
    // The whole file for the controls in force, with its explanation.
    std::string format() const;

    // The action of a key or a gamepad button; Action::Count when none.
    Action forKey(SDL_Keycode key) const;
    Action forButton(SDL_GameControllerButton button) const;
    // The action of holding the button; Action::Count when none.
    Action forHeldButton(SDL_GameControllerButton button) const;
    // The controls of `action` as the file writes them ("Z, Space, pad:a").
    std::string describe(Action action) const;
    // Only its keys, by name ("Z", "Space"); "(none)" when it has none.
    std::vector<std::string> keyNames(Action action) const;
    // The first of them, as help texts name the action's key.
    std::string firstKeyName(Action action) const { return keyNames(action).front(); }

    static const char* name(Action action);

private:
    struct Binding {
        std::vector<SDL_Keycode> keys;
        std::vector<SDL_GameControllerButton> buttons;
        std::vector<SDL_GameControllerButton> heldButtons;
    };
    // The first action whose `list` holds `value`; Action::Count when none.
    template <class T>
    Action lookup(std::vector<T> Binding::*list, T value) const;

    Binding bindings_[static_cast<int>(Action::Count)];
};

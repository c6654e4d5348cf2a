/*
 * Keeps the table of which keys and gamepad buttons belong to which action, and reads and writes
 * it as text. The constructor fills the table from the defaults; parse then replaces whole actions
 * line by line, so what a file does not name stays as it was. format and describe write the same
 * syntax that readControls reads, and one table of defaults gives the names, the order of the file
 * and the starting controls. Lookups go the other way, from a control to its action.
 */
#include "desktop/Controls.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kPadPrefix = "pad:";
constexpr const char* kHeldSuffix = "(held)";

// One row of the defaults: the action, its name in the file, and its controls in the file's own
// syntax, so that defaults and player's lines go through the same reader.
struct Default {
    Action action;
    const char* name;
    const char* controls;
};

// The controls a new player gets; also the order of the file.
constexpr Default kDefaults[] = {
    {Action::Left, "left", "Left, pad:dpleft"},
    {Action::Right, "right", "Right, pad:dpright"},
    {Action::Up, "up", "Up, pad:dpup"},
    {Action::Down, "down", "Down, pad:dpdown"},
    {Action::Jump, "jump", "Z, Space, Return, pad:a"},
    {Action::Retire, "retire", "Escape, pad:back, pad:start"},
    {Action::Back, "back", "Backspace, pad:b"},
    {Action::Pause, "pause", "P, pad:start (held)"},
    {Action::Help, "help", "F1"},
    {Action::Mute, "mute", "M"},
    {Action::VolumeDown, "volume-down", "-, Keypad -"},
    {Action::VolumeUp, "volume-up", "=, +, Keypad +"},
    {Action::Fullscreen, "fullscreen", "F11"},
    {Action::TiltForward, "tilt-forward", "I"},
    {Action::TiltBack, "tilt-back", "K"},
    {Action::TiltLeft, "tilt-left", "J"},
    {Action::TiltRight, "tilt-right", "L"},
    {Action::Shake, "shake", "H"},
};
// Stops the build when an action is added without a row here; it compares the counts only, not
// which actions the rows name.
static_assert(std::size(kDefaults) == static_cast<std::size_t>(Action::Count));

constexpr const char* kFileHeader =
    "# Zandel Quest controls: one action a line, ACTION = CONTROL, CONTROL, ...\n"
    "# A control is a key by its SDL name (Left, Z, Space, Return, Escape, F1, Keypad +) or pad: and\n"
    "# a gamepad button (pad:a, pad:b, pad:x, pad:y, pad:back, pad:start, pad:dpleft, pad:dpright,\n"
    "# pad:dpup, pad:dpdown, pad:leftshoulder, pad:rightshoulder); (held) after a gamepad button makes\n"
    "# it a hold of half a second, and a tap of it its other action. The left stick works as the d-pad.\n"
    "# An action left out keeps its default; delete this file to get every default back.\n";

// Takes the carriage return off too, so a file with Windows line ends reads the same.
std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Reads "CONTROL, CONTROL, ..." into keys and buttons; false with the reason on an unknown one.
template <class Binding>
bool readControls(const std::string& list, Binding& out, std::string& reason) {
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) {
        item = trim(item);
        // Empty items are no error: a stray comma does no harm, and "jump =" with nothing after it
        // leaves the action without any control.
        if (item.empty()) continue;
        const bool held = item.ends_with(kHeldSuffix);
        // "pad:start (held)" becomes "pad:start" here, and the prefix check below then leaves
        // "start" as the name for SDL.
        if (held) item = trim(item.substr(0, item.size() - std::string(kHeldSuffix).size()));
        if (item.starts_with(kPadPrefix)) {
            std::string button = item.substr(std::string(kPadPrefix).size());
            SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(button.c_str());
            if (b == SDL_CONTROLLER_BUTTON_INVALID) {
                reason = "unknown gamepad button '" + button + "'";
                return false;
            }
            (held ? out.heldButtons : out.buttons).push_back(b);
            continue;
        }
        if (held) {
            reason = "only a gamepad button can be held: '" + item + " " + kHeldSuffix + "'";
            return false;
        }
        SDL_Keycode k = SDL_GetKeyFromName(item.c_str());
        if (k == SDLK_UNKNOWN) {
            reason = "unknown key '" + item + "'";
            return false;
        }
        out.keys.push_back(k);
    }
    return true;
}

} // namespace

// The table is the program's own text, so the reason for a failure is not looked at.
Controls::Controls() {
    std::string unused;
    for (const Default& d : kDefaults)
        readControls(d.controls, bindings_[static_cast<int>(d.action)], unused);
}

const char* Controls::name(Action action) {
    for (const Default& d : kDefaults)
        if (d.action == action) return d.name;
    return "";
}

void Controls::parse(const std::string& text, std::vector<std::string>& problems) {
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        auto problem = [&](const std::string& reason) {
            problems.push_back("line " + std::to_string(number) + ": " + reason);
        };
        // In "volume-up = =, +" the first '=' ends the name and the second stays in the list as a
        // key.
        std::size_t eq = line.find('=');
        // "=" is a key too: the first '=' with a name before it is the separator.
        if (eq == std::string::npos || eq == 0) {
            problem("expected ACTION = CONTROL, CONTROL, ...");
            continue;
        }
        const std::string action = trim(line.substr(0, eq));
        const Default* found = nullptr;
        for (const Default& d : kDefaults)
            if (action == d.name) found = &d;
        if (!found) {
            problem("unknown action '" + action + "'");
            continue;
        }
        // Read into a fresh binding: a bad control halfway through the list then leaves the
        // action's present controls whole, and the message can still name them.
        Binding read;
        std::string reason;
        if (!readControls(line.substr(eq + 1), read, reason)) {
            problem(reason + " (" + action + " keeps " + describe(found->action) + ")");
            continue;
        }
        // Replaces the binding and adds nothing to it, so when two lines name the same action the
        // later good one holds.
        bindings_[static_cast<int>(found->action)] = read;
    }
}

bool Controls::loadOrCreate(const std::string& dir, std::vector<std::string>& problems) {
    const std::filesystem::path path = std::filesystem::path(dir) / kFileName;
    std::ifstream in(path);
    // A file that opens is left as it is, even with bad lines in it; only when it cannot be opened
    // is one written.
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        std::vector<std::string> found;
        parse(text.str(), found);
        // parse knows only line numbers; the path is put in front here so the player knows which
        // file to mend.
        for (const std::string& p : found)
            problems.push_back(path.string() + ": " + p);
        return true;
    }
    // The error is not checked here: without the folder the file cannot be opened, and the flush
    // below reports that.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::ofstream out(path);
    out << format();
    // The flush forces the text out before the check, so a full disk is noticed too; a stream that
    // never opened fails here as well.
    if (out.flush()) return true;
    problems.push_back(path.string() + ": cannot be written; the default controls hold");
    return false;
}

// Writes keys first, then buttons, then held buttons, whatever their order in the file was:
// "pad:a, Z" comes back as "Z, pad:a".
std::string Controls::describe(Action action) const {
    const Binding& b = bindings_[static_cast<int>(action)];
    std::string out;
    for (SDL_Keycode k : b.keys)
        out += (out.empty() ? "" : ", ") + std::string(SDL_GetKeyName(k));
    for (SDL_GameControllerButton button : b.buttons)
        out += (out.empty() ? "" : ", ") + std::string(kPadPrefix) +
               SDL_GameControllerGetStringForButton(button);
    for (SDL_GameControllerButton button : b.heldButtons)
        out += (out.empty() ? "" : ", ") + std::string(kPadPrefix) +
               SDL_GameControllerGetStringForButton(button) + " " + kHeldSuffix;
    return out;
}

std::vector<std::string> Controls::keyNames(Action action) const {
    std::vector<std::string> out;
    for (SDL_Keycode k : bindings_[static_cast<int>(action)].keys)
        out.push_back(SDL_GetKeyName(k));
    // The list is never empty, which firstKeyName relies on when it takes the front.
    if (out.empty()) out.push_back("(none)");
    return out;
}

std::string Controls::format() const {
    std::string out = kFileHeader;
    for (const Default& d : kDefaults)
        out += std::string(d.name) + " = " + describe(d.action) + "\n";
    return out;
}

// One search for the three lists of a binding; the member pointer says which. Actions are tried in
// the order of the enum, so a control given to two of them works for the earlier one. The lists
// are separate: by default pad:start is Retire in the buttons and Pause in the held buttons.
template <class T>
Action Controls::lookup(std::vector<T> Binding::*list, T value) const {
    for (int a = 0; a < static_cast<int>(Action::Count); ++a) {
        const std::vector<T>& values = bindings_[a].*list;
        if (std::find(values.begin(), values.end(), value) != values.end()) return static_cast<Action>(a);
    }
    return Action::Count;
}

Action Controls::forKey(SDL_Keycode key) const { return lookup(&Binding::keys, key); }

Action Controls::forButton(SDL_GameControllerButton button) const {
    return lookup(&Binding::buttons, button);
}

Action Controls::forHeldButton(SDL_GameControllerButton button) const {
    return lookup(&Binding::heldButtons, button);
}

/*
 * Reads the runner's text input into events sorted by frame, and writes a single event back as a
 * line. load fetches a file's text for parse, which reads each line with parseLine, sorts the
 * events and then parts the taps that begin and end in one frame. eventsAt finds a frame by binary
 * search, so it relies on that order. A failed parse leaves the script empty.
 */
#include "InputScript.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool readButton(std::istringstream& in, char& button) {
    std::string b;
    // The length test refuses a word such as `LR`, whose first letter alone would pass. `button`
    // changes only on success.
    if (!(in >> b) || b.size() != 1 || std::string("LRAS").find(b[0]) == std::string::npos) return false;
    button = b[0];
    return true;
}

bool finite(double v) { return std::isfinite(v); }

// Only for these two kinds does `button` mean anything.
bool isPadEvent(const InputEvent& e) {
    return e.kind == InputEvent::Kind::Press || e.kind == InputEvent::Kind::Release;
}

// Moves each release that follows a press of the same button in its frame to the next frame, where
// it comes before that frame's own events; the button's later events of the frame move with it.
// `events` is sorted by frame.
std::vector<InputEvent> splitTapsInOneFrame(const std::vector<InputEvent>& events) {
    // `carried` holds the events moved out of the frame just handled, all of them set to the frame
    // after it.
    std::vector<InputEvent> out, carried;
    std::size_t next = 0;
    while (next < events.size() || !carried.empty()) {
        // Carried events are due no later than the next unread one, which lies beyond the frame
        // just handled, so they set the frame when there are some.
        const int frame = carried.empty() ? events[next].frame : carried.front().frame;
        std::vector<InputEvent> batch;
        // Puts the carried events at the head of the batch and empties `carried` for this frame's
        // own moves.
        batch.swap(carried);
        for (; next < events.size() && events[next].frame == frame; ++next)
            batch.push_back(events[next]);
        // Both strings are sets of button letters. Take press, release, press, release of A in
        // frame 5: the first press stays and the other three move to frame 6. There the release
        // and the press stay, and the last release moves on to frame 7.
        std::string pressedHere, moved;
        for (InputEvent e : batch) {
            if (isPadEvent(e)) {
                bool pressed = pressedHere.find(e.button) != std::string::npos;
                if (moved.find(e.button) != std::string::npos ||
                    (e.kind == InputEvent::Kind::Release && pressed)) {
                    moved += e.button;
                    e.frame = frame + 1;
                    carried.push_back(e);
                    continue;
                }
                if (e.kind == InputEvent::Kind::Press) pressedHere += e.button;
            }
            // Batches come in rising frame order, so `out` stays sorted without another sort.
            out.push_back(e);
        }
    }
    return out;
}

// Parses one non-blank, non-comment line; the reason on failure.
bool parseLine(const std::string& line, InputEvent& e, std::string& reason) {
    std::istringstream in(line);
    std::string word;
    long frame = 0;
    if (!(in >> frame)) {
        reason = "expected a frame number";
        return false;
    }
    // The bound lies far inside int, so neither the cast below nor the `frame + 1` of a moved
    // release overflows.
    if (frame < 1 || frame > 100000000) {
        reason = "frame must be from 1 to 100000000";
        return false;
    }
    e.frame = static_cast<int>(frame);
    if (!(in >> word)) {
        reason = "expected an event after the frame";
        return false;
    }
    if (word == "press" || word == "release") {
        e.kind = word == "press" ? InputEvent::Kind::Press : InputEvent::Kind::Release;
        if (!readButton(in, e.button)) {
            reason = "expected L, R, A or S after " + word;
            return false;
        }
    } else if (word == "touch") {
        // Stays empty when the line stops after `touch`, and the last branch then refuses it.
        std::string phase;
        in >> phase;
        if (phase == "down") {
            e.kind = InputEvent::Kind::TouchDown;
        } else if (phase == "move") {
            e.kind = InputEvent::Kind::TouchMove;
        } else if (phase == "up") {
            e.kind = InputEvent::Kind::TouchUp;
        } else {
            reason = "expected down, move or up after touch";
            return false;
        }
        // `up` needs a position as well, like the other two phases.
        if (!(in >> e.id >> e.x >> e.y) || !finite(e.x) || !finite(e.y)) {
            reason = "expected ID X Y after touch " + phase;
            return false;
        }
    } else if (word == "tilt") {
        e.kind = InputEvent::Kind::Tilt;
        if (!(in >> e.x >> e.y >> e.z) || !finite(e.x) || !finite(e.y) || !finite(e.z)) {
            reason = "expected X Y Z after tilt";
            return false;
        }
    } else if (word == "back") {
        e.kind = InputEvent::Kind::Back;
    } else {
        reason = "unknown event '" + word + "'";
        return false;
    }
    // Anything left over fails the line, so `4 back now` is an error.
    std::string extra;
    if (in >> extra) {
        reason = "unexpected '" + extra + "' at the end";
        return false;
    }
    return true;
}

} // namespace

bool InputScript::parse(const std::string& text, std::string& error) {
    events_.clear();
    std::istringstream lines(text);
    std::string line;
    // Counts blank and comment lines too, so the number in an error is the one an editor shows.
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Files with CRLF line ends leave a carriage return on each line; a blank line would
        // otherwise count as an event.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        // A fresh event for each line, so fields that its kind does not set keep their defaults.
        InputEvent e;
        std::string reason;
        if (!parseLine(line, e, reason)) {
            error = "line " + std::to_string(number) + ": " + reason;
            events_.clear();
            return false;
        }
        events_.push_back(e);
    }
    // The sort is stable to keep the file order within a frame, and comes first because the split
    // needs its events sorted by frame.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    events_ = splitTapsInOneFrame(events_);
    return true;
}

bool InputScript::load(const std::string& path, std::string& error) {
    std::error_code ec;
    // A directory gets its own message, since some systems let a stream open one. A path that does
    // not exist passes here and fails at the open below.
    if (fs::is_directory(path, ec)) {
        error = path + ": is a directory, not an input file";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream read;
    read << file.rdbuf();
    std::string text = read.str();
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Left in place, the mark would stand before the first frame number and fail that line.
    if (text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    if (!parse(text, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Returns copies, and an empty list for a frame without events.
std::vector<InputEvent> InputScript::eventsAt(int frame) const {
    auto lo = std::lower_bound(events_.begin(), events_.end(), frame,
                               [](const InputEvent& e, int f) { return e.frame < f; });
    std::vector<InputEvent> out;
    for (auto it = lo; it != events_.end() && it->frame == frame; ++it)
        out.push_back(*it);
    return out;
}

std::string InputScript::format(const InputEvent& e) {
    std::ostringstream out;
    // Nine significant digits: 0.1234567891 is written as 0.123456789.
    out.precision(9);
    out << e.frame << ' ';
    switch (e.kind) {
    case InputEvent::Kind::Press:
        out << "press " << e.button;
        break;
    case InputEvent::Kind::Release:
        out << "release " << e.button;
        break;
    case InputEvent::Kind::TouchDown:
        out << "touch down " << e.id << ' ' << e.x << ' ' << e.y;
        break;
    case InputEvent::Kind::TouchMove:
        out << "touch move " << e.id << ' ' << e.x << ' ' << e.y;
        break;
    case InputEvent::Kind::TouchUp:
        out << "touch up " << e.id << ' ' << e.x << ' ' << e.y;
        break;
    case InputEvent::Kind::Tilt:
        out << "tilt " << e.x << ' ' << e.y << ' ' << e.z;
        break;
    case InputEvent::Kind::Back:
        out << "back";
        break;
    }
    return out.str();
}

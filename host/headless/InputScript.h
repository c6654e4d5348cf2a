#pragma once

#include <string>
#include <vector>

// The headless runner's input file: one event per line, "FRAME EVENT ...", applied before that
// frame's step (frames count from 1). Blank lines and lines starting with '#' are ignored.
//   F press L|R|A|S / F release L|R|A|S   a touch down / up at the centre of that pad button
//   F touch down|move|up ID X Y            a raw touch in design points
//   F tilt X Y Z                           an accelerometer sample
//   F back                                 the device back key
// A press and a release of the same button in one frame would be a touch that starts and ends
// before the game looks: the release is moved to the next frame, so the tap is seen.
struct InputEvent {
    enum class Kind { Press, Release, TouchDown, TouchMove, TouchUp, Tilt, Back };
    int frame = 0;
    Kind kind = Kind::Back;
    char button = 0; // 'L', 'R', 'A' or 'S' for Press and Release
    int id = 0;
    double x = 0, y = 0, z = 0;
};

class InputScript {
public:
    // Parses the text; false with `error` ("line N: reason") on the first bad line.
    bool parse(const std::string& text, std::string& error);
    bool load(const std::string& path, std::string& error);
    // Events of one frame, in file order.
    std::vector<InputEvent> eventsAt(int frame) const;
    const std::vector<InputEvent>& events() const { return events_; }
    int lastFrame() const { return events_.empty() ? 0 : events_.back().frame; }

    // The line that writes `e` back in this format.
    static std::string format(const InputEvent& e);

private:
    std::vector<InputEvent> events_; // sorted by frame, stable
};

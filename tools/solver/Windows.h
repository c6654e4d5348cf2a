#pragma once

#include "Playback.h"

#include <vector>

namespace solver {

// One event of a clear with the unbroken run of frames around its own to which it alone can move,
// everything else unchanged, with the stage still won.
struct EventWindow {
    InputEvent event;
    int earliest = 0;
    int latest = 0;
    int width() const { return latest - earliest + 1; }
};

// Measures the windows of a clear by moving each event one frame at a time, each way, until the
// stage is no longer won. An event never moves past the next or last event of the same control
// (a button, a finger, the tilt), before frame 1 or past the frame the stage ends in, nor further
// than kReach frames: a window that wide asks nothing of the player.
class WindowMeter {
public:
    static constexpr int kReach = 30;

    // `lastFrame`: how long a moved clear may take to end.
    WindowMeter(StageRun& run, int endFrame, int lastFrame);
    // The windows of every event in order. Gives up (false) as soon as one window is no wider
    // than `mustBeat`, for the search of a clear more forgiving than one already known.
    bool measure(const std::vector<InputEvent>& events, int mustBeat, std::vector<EventWindow>& out);

private:
    bool winsWith(std::vector<InputEvent> events, std::size_t moved, int frame);
    int edge(const std::vector<InputEvent>& events, std::size_t i, int step, int bound);

    StageRun& run_;
    int endFrame_;
    int lastFrame_;
};

// The smallest window of a clear.
int tightest(const std::vector<EventWindow>& windows);

} // namespace solver

#pragma once

#include "Playback.h"

#include <vector>

namespace solver {

// One event of a clear with the unbroken run of frames around its own to which it can move with
// the stage still won (see `WindowMeter` for the ways it may move).
struct EventWindow {
    InputEvent event;
    int earliest = 0;
    int latest = 0;
    int width() const { return latest - earliest + 1; }
};

// Measures the windows of a clear by moving each event one frame at a time, each way, until the
// stage is no longer won. An event never moves before frame 1, past or onto another event of the
// same control (a button, a finger, the tilt), nor further than kReach frames: a window that wide
// asks nothing of the player.
//
// First each event moves alone, everything else as it stands and within the clear's frames. A
// window narrower than kWidenBelow then becomes the widest of the windows the event has when what
// a player does with it comes along, one way at a time:
// - the events of its frame and of every later one moved as far: a player late with one input is
//   late with those that follow, and a turn is one move of the thumb, so a route whose later
//   events hang on one frame of an earlier one asks no more of it than they do;
// - the next event of its own control moved as far: a press and its release are one tap or hold;
// - the first event of a later frame moved as far the other way: a step back taken a frame long
//   is made up by going on a frame sooner.
class WindowMeter {
public:
    static constexpr int kReach = 30;
    // The windows this narrow are widened by the ways an event is carried: wider ones ask little
    // of a player either way, and each frame tried costs a replay.
    static constexpr int kWidenBelow = 8;

    // `lastFrame`: how long a moved clear may take to end.
    WindowMeter(StageRun& run, int endFrame, int lastFrame);
    // The windows of every event in order, each event moved alone. Gives up (false) as soon as one
    // window is no wider than `mustBeat`, for the search of a clear more forgiving than one
    // already known.
    bool measure(const std::vector<InputEvent>& events, int mustBeat, std::vector<EventWindow>& out);
    // Makes each window narrower than kWidenBelow the widest of its event's windows when carried.
    void widenNarrow(std::vector<EventWindow>& windows);
    // The window of event `i` alone, the others as they stand (in any order of frames).
    EventWindow windowOf(const std::vector<InputEvent>& events, std::size_t i);

private:
    enum class Carry { Alone, Followers, Pair, MadeUp };
    EventWindow windowOf(const std::vector<InputEvent>& events, std::size_t i, Carry carry);
    bool winsWith(const std::vector<InputEvent>& events, std::size_t i, int frame, Carry carry);

    StageRun& run_;
    int endFrame_;
    int lastFrame_;
};

// The smallest window of a clear.
int tightest(const std::vector<EventWindow>& windows);

} // namespace solver

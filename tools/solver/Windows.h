#pragma once

#include "Playback.h"

#include <vector>

namespace solver {

// One event of a clear with the unbroken run of frames around its own to which it can move with
// the stage still won: alone, everything else unchanged, or with the events of its frame and of
// every later one moved as far (a player who is late with one input is as late with those that
// follow, and a turn is one move of the thumb; a route whose later events hang on one frame of an
// earlier one asks no more of that one than the later ones do).
struct EventWindow {
    InputEvent event;
    int earliest = 0;
    int latest = 0;
    int width() const { return latest - earliest + 1; }
};

// Measures the windows of a clear by moving each event one frame at a time, each way, until the
// stage is no longer won: alone, and then for the narrow ones with the events after it. An event never moves
// past the event of the same control (a button, a finger, the tilt) that stays, before frame 1, alone past
// the frame the stage ends in, nor further than kReach frames: a window that wide asks nothing of the player.
class WindowMeter {
public:
    static constexpr int kReach = 30;
    // Only a window narrower than this is widened with the events after the event moved as well:
    // the wider ones ask little of a player either way, and each frame tried costs a replay.
    static constexpr int kFollowBelow = 8;

    // `lastFrame`: how long a moved clear may take to end.
    WindowMeter(StageRun& run, int endFrame, int lastFrame);
    // The windows of every event in order, each event moved alone. Gives up (false) as soon as one
    // window is no wider than `mustBeat`, for the search of a clear more forgiving than one
    // already known.
    bool measure(const std::vector<InputEvent>& events, int mustBeat, std::vector<EventWindow>& out);
    // Each window narrower than kFollowBelow also takes in the frames its event can move to with
    // the other events of its frame and every later one moved as far.
    void widenWithFollowers(std::vector<EventWindow>& windows);
    // The window of event `i` alone, the others as they stand (in any order of frames).
    EventWindow windowOf(const std::vector<InputEvent>& events, std::size_t i);
    // The window of event `i` moved with the others of its frame and every later one.
    EventWindow followedWindowOf(const std::vector<InputEvent>& events, std::size_t i);

private:
    bool winsWith(std::vector<InputEvent> events, std::size_t moved, int frame, bool followed);
    int edge(const std::vector<InputEvent>& events, std::size_t i, int step, int bound, bool followed);

    StageRun& run_;
    int endFrame_;
    int lastFrame_;
};

// The smallest window of a clear.
int tightest(const std::vector<EventWindow>& windows);

} // namespace solver

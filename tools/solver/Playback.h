#pragma once

#include "headless/StageRun.h"

#include <cstddef>
#include <vector>

namespace solver {

// Where a play of some input stopped: the stage's ending (None when it still runs) and the frame.
struct Outcome {
    StageRun::Ending ending = StageRun::Ending::None;
    int frame = 0;
    bool won() const { return ending == StageRun::Ending::Cleared || ending == StageRun::Ending::Warped; }
};

// Plays `events` (sorted by frame, frames from the stage's start) on from the run's current frame,
// starting with events[next], up to frame `lastFrame` or the frame in which the stage ends.
Outcome playOn(StageRun& run, const std::vector<InputEvent>& events, std::size_t& next, int lastFrame);
// The stage from its start with `events`, as the runner plays an input file.
Outcome replay(StageRun& run, const std::vector<InputEvent>& events, int lastFrame);

} // namespace solver

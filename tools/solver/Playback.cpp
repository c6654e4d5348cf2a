/*
 * Steps a stage frame by frame and hands it each event just before the step of its frame; a replay
 * is the same loop from a restarted stage.
 */
#include "Playback.h"

namespace solver {

Outcome playOn(StageRun& run, const std::vector<InputEvent>& events, std::size_t& next, int lastFrame) {
    while (run.frame() < lastFrame) {
        const int frame = run.frame() + 1;
        // An event whose frame has already passed is applied now, not dropped.
        while (next < events.size() && events[next].frame <= frame)
            run.apply(events[next++]);
        run.step();
        const StageRun::Ending ending = run.ending();
        if (ending != StageRun::Ending::None) return {ending, frame};
    }
    return {StageRun::Ending::None, run.frame()};
}

Outcome replay(StageRun& run, const std::vector<InputEvent>& events, int lastFrame) {
    run.restart();
    std::size_t next = 0;
    return playOn(run, events, next, lastFrame);
}

} // namespace solver

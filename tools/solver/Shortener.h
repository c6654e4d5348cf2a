#pragma once

#include "Playback.h"

#include <vector>

namespace solver {

// Plays a clear sooner, greedily: cuts the stretches between its events (every later event moved
// earlier by the largest shift that still wins sooner, idle stretches first, the longest first),
// then drops the presses and turns the walks there and back that the clear does without into waits
// (`withoutNeedless`), and cuts again while that ends the clear sooner. Keeps the earliest-ending
// clear it plays. Deterministic, and bounded by a budget of frames simulated.
class Shortener {
public:
    // About two seconds of frame steps on a desktop machine.
    static constexpr long long kFrameBudget = 4'000'000;
    // How many times dropping what the clear does without, then cutting again, is tried at most
    // (it stops sooner when dropping changes nothing).
    static constexpr int kRounds = 8;

    explicit Shortener(StageRun& run, long long frameBudget = kFrameBudget);
    // `events` win in `outcome`; returns the earliest-ending clear found from them, and its outcome
    // in `outcome` (never later than it was).
    std::vector<InputEvent> shorten(std::vector<InputEvent> events, Outcome& outcome);

private:
    // One pass over the stretches between events; true when any was cut.
    bool cutStretches(std::vector<InputEvent>& events, Outcome& outcome);
    // The clear with every event from frame `from` on moved `shift` frames earlier, when it wins
    // before `outcome.frame`.
    bool winsSooner(const std::vector<InputEvent>& events, int from, int shift,
                    std::vector<InputEvent>& moved, Outcome& outcome);
    bool spent() const;

    StageRun& run_;
    long long budgetEnd_;
};

} // namespace solver

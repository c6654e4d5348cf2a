#pragma once

#include "Windows.h"

#include "headless/StageRun.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace solver {

class NearMisses;

struct SolveSettings {
    double seconds = 20; // the whole budget
    // With a number of tries, the search counts its budget and its patience in tries, not time: the
    // same seed then gives the same result on any machine and in any build.
    long long tries = 0;
    std::uint64_t seed = 1; // the search's random choices
    // Called now and then with a line on the search's progress.
    std::function<void(const std::string&)> progress;
    // When given, told of every try that dies; the search goes exactly as without it.
    NearMisses* nearMisses = nullptr;
    // Clears known beforehand (recorded inputs, frames from the stage's start): measured after the
    // search like its own clears, and kept when more forgiving.
    std::vector<std::vector<InputEvent>> known;
};

struct SolveResult {
    std::string stage;
    bool easy = false;
    bool cleared = false;
    StageRun::Ending ending = StageRun::Ending::None; // Cleared or Warped when cleared
    int endFrame = 0;
    std::vector<EventWindow> events; // the most forgiving clear found, its events in order
    int tightestWindow = 0;
    int fastestEndFrame = 0;
    std::vector<InputEvent> fastest; // the earliest-ending clear found, shortened: it ends in fastestEndFrame
    int clearsFound = 0;
    int knownClears = 0;    // how many of the known clears given still clear the stage
    bool fromKnown = false; // the most forgiving clear is one of them, or made from one
    long long framesSimulated = 0;
    double seconds = 0;
    std::size_t situations = 0;
    std::vector<std::string> gestures; // who reads touch or tilt on the stage, and what was offered
    std::string message;               // why there is no clear
    std::vector<InputEvent> input() const;
};

// Searches a stage for its clears through the game's own frame step, and reports the most
// forgiving one found (the widest tightest window) and the fastest one. After the first clear it
// goes on looking for a wider one until the budget is spent or it has gone as long as it took to find the
// first (at least kPatienceSeconds, or kPatienceTries with a budget of tries) without finding one.
// Then a race (a search that ranks a situation by when the hero would reach the goal from it)
// looks for a sooner clear, and the earliest-ending clear of all is played as soon as it still
// clears (`Shortener`): that is the fastest clear. Neither changes the most forgiving clear.
class Solver {
public:
    static constexpr double kPatienceSeconds = 3;
    static constexpr long long kPatienceTries = 300;
    // How many times a clear's events are moved to the middles of their windows, while that widens
    // its tightest window.
    static constexpr int kCentringRounds = 3;
    // How long a clear whose events were moved may take to end, beyond its own ending.
    static constexpr int kSlackFrames = 300;
    // The tries of the race for a sooner clear, once a clear is found.
    static constexpr long long kRaceTries = 3000;
    // How long a known clear is played past its last input for the stage to end.
    static constexpr int kKnownTail = 3600;

    static SolveResult solve(StageRun& run, const SolveSettings& settings);
};

// Moves every event of a clear to the middle of its window, and keeps the moved clear (windows and
// outcome) while that makes its tightest window wider.
void centreInWindows(StageRun& run, std::vector<EventWindow>& windows, Outcome& outcome);
// Moves the events of a clear to the middles of their windows one at a time, from the last back,
// each window measured with the events after it already moved: an early event is then no longer
// held to a frame by a later one that sits on the edge of its own window. Keeps the moved clear
// while that makes its tightest window wider.
void centreOneByOne(StageRun& run, std::vector<EventWindow>& windows, Outcome& outcome);
// A clear without the events it does not need: each press with its release, each gesture, left
// out in turn, kept out when the stage is still won.
// With `waits`, a walk there and back is also tried as a wait.
std::vector<InputEvent> withoutNeedless(StageRun& run, std::vector<InputEvent> events, Outcome& outcome,
                                        bool waits);

} // namespace solver

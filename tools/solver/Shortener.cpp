#include "Shortener.h"

#include "Route.h"
#include "Solver.h"

#include <algorithm>

namespace solver {

namespace {

bool isPad(const InputEvent& e) {
    return e.kind == InputEvent::Kind::Press || e.kind == InputEvent::Kind::Release;
}

// The frames in which a clear has events, each once, in order.
std::vector<int> framesOf(const std::vector<InputEvent>& events) {
    std::vector<int> frames;
    for (const InputEvent& e : events)
        if (frames.empty() || frames.back() != e.frame) frames.push_back(e.frame);
    return frames;
}

// The stretch of frames before the `index`th frame with events (counted from 0; the first one
// stands from frame 1 on).
struct Stretch {
    std::size_t index;
    int frames;
    bool idle; // nothing held on the pad
};

std::vector<Stretch> stretchesOf(const std::vector<InputEvent>& events) {
    std::vector<Stretch> out;
    int last = 0, held = 0;
    std::size_t i = 0;
    for (const int frame : framesOf(events)) {
        out.push_back({out.size(), frame - last, held == 0});
        for (; i < events.size() && events[i].frame == frame; ++i)
            if (isPad(events[i])) held += events[i].kind == InputEvent::Kind::Press ? 1 : -1;
        last = frame;
    }
    // Idle stretches first, the longest first; among equals, in the clear's order.
    std::stable_sort(out.begin(), out.end(), [](const Stretch& a, const Stretch& b) {
        if (a.idle != b.idle) return a.idle;
        return a.frames > b.frames;
    });
    return out;
}

} // namespace

Shortener::Shortener(StageRun& run, long long frameBudget)
    : run_(run), budgetEnd_(run.framesSimulated() + frameBudget) {}

bool Shortener::spent() const { return run_.framesSimulated() >= budgetEnd_; }

bool Shortener::winsSooner(const std::vector<InputEvent>& events, int from, int shift,
                           std::vector<InputEvent>& moved, Outcome& outcome) {
    moved = events;
    for (InputEvent& e : moved)
        if (e.frame >= from) e.frame -= shift;
    // Played no further than the frame before the clear's own ending: only a sooner win counts.
    const Outcome o = replay(run_, moved, outcome.frame - 1);
    if (!o.won()) return false;
    outcome = o;
    return true;
}

bool Shortener::cutStretches(std::vector<InputEvent>& events, Outcome& outcome) {
    bool cut = false;
    // Every later event moves with a cut, so the other stretches keep their lengths; a stretch
    // keeps at least one frame, so that no two events change places and the list stays true.
    for (const Stretch& s : stretchesOf(events)) {
        const int longest = s.frames - 1;
        if (longest < 1 || spent()) continue;
        const int from = framesOf(events)[s.index];
        std::vector<InputEvent> best, moved;
        Outcome bestOutcome = outcome;
        auto wins = [&](int shift) {
            Outcome o = outcome;
            if (!winsSooner(events, from, shift, moved, o)) return false;
            best = std::move(moved);
            bestOutcome = o;
            return true;
        };
        // The largest shift that wins sooner: all of it; else none when one frame does not; else
        // the largest between, searched by halves.
        if (!wins(longest)) {
            if (longest == 1 || !wins(1)) continue;
            for (int works = 1, fails = longest; works + 1 < fails && !spent();) {
                const int middle = (works + fails) / 2;
                (wins(middle) ? works : fails) = middle;
            }
        }
        events = std::move(best);
        outcome = bestOutcome;
        cut = true;
    }
    return cut;
}

std::vector<InputEvent> Shortener::shorten(std::vector<InputEvent> events, Outcome& outcome) {
    sortByFrame(events);
    std::vector<InputEvent> best = events;
    Outcome bestOutcome = outcome;
    for (int round = 0; round < kRounds && !spent(); ++round) {
        cutStretches(events, outcome);
        if (outcome.frame < bestOutcome.frame) {
            best = events;
            bestOutcome = outcome;
        }
        if (spent()) break;
        // Without what it does not need the clear may end later, and then have more to cut.
        Outcome simpler = outcome;
        std::vector<InputEvent> without = withoutNeedless(run_, events, simpler, true);
        sortByFrame(without);
        if (inputText(without, "") == inputText(events, "")) break;
        events = std::move(without);
        outcome = simpler;
        if (outcome.frame < bestOutcome.frame) {
            best = events;
            bestOutcome = outcome;
        }
    }
    outcome = bestOutcome;
    return best;
}

} // namespace solver

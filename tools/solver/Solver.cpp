#include "Solver.h"

#include "Explorer.h"
#include "Gestures.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <set>

namespace solver {

namespace {

using Clock = std::chrono::steady_clock;

// How often the search says how it is doing, in seconds.
constexpr double kProgressEvery = 2;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The event that ends what events[i] starts (a press's release, a touch's lift), if any.
std::size_t endOf(const std::vector<InputEvent>& events, std::size_t i) {
    using K = InputEvent::Kind;
    const InputEvent& e = events[i];
    for (std::size_t j = i + 1; j < events.size(); ++j) {
        const InputEvent& f = events[j];
        if (e.kind == K::Press && f.kind == K::Release && f.button == e.button) return j;
        if (e.kind == K::TouchDown && f.kind == K::TouchUp && f.id == e.id) return j;
    }
    return events.size();
}

// The next press of the button that events[i] releases; events.size() + 1 when there is none.
std::size_t nextPress(const std::vector<InputEvent>& events, std::size_t i) {
    for (std::size_t j = i + 1; j < events.size(); ++j)
        if (events[j].kind == InputEvent::Kind::Press && events[j].button == events[i].button) return j;
    return events.size() + 1;
}

bool startsSomething(const InputEvent& e) {
    return e.kind == InputEvent::Kind::Press || e.kind == InputEvent::Kind::TouchDown ||
           e.kind == InputEvent::Kind::Tilt;
}

std::string describeRoute(const std::vector<InputEvent>& events) {
    std::string text;
    for (const InputEvent& e : events)
        text += InputScript::format(e) + "\n";
    return text;
}

} // namespace

std::vector<InputEvent> SolveResult::input() const {
    std::vector<InputEvent> out;
    for (const EventWindow& w : events)
        out.push_back(w.event);
    return out;
}

std::vector<InputEvent> withoutNeedless(StageRun& run, std::vector<InputEvent> events, Outcome& outcome) {
    auto tryWithout = [&](std::size_t a, std::size_t b) {
        std::vector<InputEvent> fewer;
        for (std::size_t j = 0; j < events.size(); ++j)
            if (j != a && j != b) fewer.push_back(events[j]);
        const Outcome without = replay(run, fewer, outcome.frame + Solver::kSlackFrames);
        if (!without.won()) return false;
        events = std::move(fewer);
        outcome = without;
        return true;
    };
    for (bool shorter = true; shorter;) {
        shorter = false;
        for (std::size_t i = 0; i < events.size();) {
            // A press with its release, a touch with its lift, a tilt; or a release with the next
            // press of that button (the button then stays held).
            std::size_t pair = events.size() + 1;
            if (startsSomething(events[i]))
                pair = events[i].kind == InputEvent::Kind::Tilt ? events.size() : endOf(events, i);
            else if (events[i].kind == InputEvent::Kind::Release)
                pair = nextPress(events, i);
            if (pair <= events.size() && tryWithout(i, pair)) {
                shorter = true;
            } else {
                ++i;
            }
        }
    }
    std::erase_if(events, [&](const InputEvent& e) { return e.frame > outcome.frame; });
    return events;
}

SolveResult Solver::solve(StageRun& run, const SolveSettings& settings) {
    const Clock::time_point start = Clock::now();
    const long long framesBefore = run.framesSimulated();
    SolveResult result;
    result.stage = run.stageName();
    result.easy = run.easy();
    GestureSet gestures = gesturesFor(run);
    result.gestures = gestures.readers;
    Explorer explorer(run, std::move(gestures.gestures), settings.seed);

    double firstClearAt = 0, lastBetterAt = 0, saidAt = 0;
    std::set<std::string> measured;
    int fastest = INT_MAX;
    while (since(start) < settings.seconds) {
        const double now = since(start);
        if (result.cleared && now - lastBetterAt > std::max(kPatienceSeconds, firstClearAt)) break;
        if (settings.progress && now - saidAt >= kProgressEvery) {
            saidAt = now;
            char line[160];
            std::snprintf(line, sizeof line, "%.0f s: %zu situations, %lld frames, %d clears, closest %.0f points",
                          now, explorer.situations(), run.framesSimulated() - framesBefore, result.clearsFound,
                          explorer.closest());
            settings.progress(line);
        }
        std::optional<Found> found = explorer.tryOnce();
        if (!found) continue;
        ++result.clearsFound;
        Outcome outcome = found->outcome;
        std::vector<InputEvent> events;
        for (const InputEvent& e : found->route.events())
            if (e.frame <= outcome.frame) events.push_back(e);
        fastest = std::min(fastest, outcome.frame);
        events = withoutNeedless(run, std::move(events), outcome);
        fastest = std::min(fastest, outcome.frame);
        if (!measured.insert(describeRoute(events)).second) continue;

        WindowMeter meter(run, outcome.frame, outcome.frame + kSlackFrames);
        std::vector<EventWindow> windows;
        if (!meter.measure(events, result.cleared ? result.tightestWindow : 0, windows)) continue;
        if (!result.cleared) firstClearAt = since(start);
        lastBetterAt = since(start);
        result.cleared = true;
        result.ending = outcome.ending;
        result.endFrame = outcome.frame;
        result.events = std::move(windows);
        result.tightestWindow = tightest(result.events);
    }
    result.fastestEndFrame = result.cleared ? fastest : 0;
    result.situations = explorer.situations();
    result.framesSimulated = run.framesSimulated() - framesBefore;
    result.seconds = since(start);
    if (!result.cleared) {
        const engine::Vec2 at = explorer.closestAt();
        char text[320];
        std::snprintf(text, sizeof text,
                      "no clear found in %.0f s: %zu situations reached over %lld frames of pad input%s; the "
                      "closest the hero came to the goal was %.0f points, at (%.0f, %.0f)",
                      result.seconds, result.situations, result.framesSimulated,
                      result.gestures.empty() ? "" : " and gestures", explorer.closest(), at.x, at.y);
        result.message = text;
    }
    return result;
}

} // namespace solver

#include "Solver.h"

#include "Explorer.h"
#include "Gestures.h"
#include "Route.h"
#include "Shortener.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <set>

namespace solver {

namespace {

using Clock = std::chrono::steady_clock;

// The searches that take turns, by how often (in percent) their tries go away from the goal.
constexpr int kTempers[] = {0, 20, 20, 40};
// How often the search says how it is doing, in seconds.
constexpr double kProgressEvery = 2;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// How many neighbouring stretches of held buttons the smoothing of a clear gives over at once.
constexpr int kLongestSmoothing = 4;

// A clear as stretches of held pad buttons (from a frame on) and its other events.
struct Timeline {
    struct Stretch {
        int frame;
        unsigned held;
    };
    std::vector<Stretch> stretches; // the first one is nothing held from frame 1
    std::vector<InputEvent> others;

    static Timeline of(const std::vector<InputEvent>& events) {
        Timeline t;
        t.stretches.push_back({1, 0});
        for (const InputEvent& e : events) {
            const bool pad = e.kind == InputEvent::Kind::Press || e.kind == InputEvent::Kind::Release;
            if (!pad) {
                t.others.push_back(e);
                continue;
            }
            const unsigned bit = e.button == 'L' ? kLeft : e.button == 'R' ? kRight : kJump;
            unsigned held = t.stretches.back().held;
            held = e.kind == InputEvent::Kind::Press ? held | bit : held & ~bit;
            if (t.stretches.back().frame == e.frame)
                t.stretches.back().held = held;
            else
                t.stretches.push_back({e.frame, held});
        }
        t.tidy();
        return t;
    }
    // Stretches holding what the one before holds are part of it.
    void tidy() {
        std::vector<Stretch> kept;
        for (const Stretch& s : stretches)
            if (kept.empty() || kept.back().held != s.held) kept.push_back(s);
        stretches = kept;
    }
    std::vector<InputEvent> events() const {
        std::vector<Move> moves;
        for (std::size_t i = 0; i < stretches.size(); ++i) {
            Move m;
            m.held = stretches[i].held;
            m.frames = (i + 1 < stretches.size() ? stretches[i + 1].frame : stretches[i].frame + 1) -
                       stretches[i].frame;
            moves.push_back(m);
        }
        std::vector<InputEvent> out;
        unsigned held = 0;
        for (std::size_t i = 0; i < moves.size(); ++i) {
            for (const InputEvent& e : moveEvents(held, moves[i], stretches[i].frame))
                out.push_back(e);
            held = moves[i].held;
        }
        for (const InputEvent& e : others)
            out.push_back(e);
        std::stable_sort(out.begin(), out.end(),
                         [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
        return out;
    }
};

// Which way held buttons walk the hero: both arrows cancel out.
int walkOf(unsigned held) { return ((held & kRight) ? 1 : 0) - ((held & kLeft) ? 1 : 0); }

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

std::vector<InputEvent> withoutNeedless(StageRun& run, std::vector<InputEvent> events, Outcome& outcome,
                                        bool waits) {
    Timeline timeline = Timeline::of(events);
    auto wins = [&](const Timeline& candidate) {
        const Outcome o = replay(run, candidate.events(), outcome.frame + Solver::kSlackFrames);
        if (!o.won()) return false;
        timeline = candidate;
        outcome = o;
        return true;
    };
    for (bool simpler = true; simpler;) {
        simpler = false;
        // A walk there and back as the walk that remains and then a wait as long as the rest: the
        // hero stands where and when the turn back left him, so the rest of the clear plays as it did.
        for (std::size_t i = 0; waits && i + 2 < timeline.stretches.size(); ++i) {
            const unsigned there = timeline.stretches[i].held, back = timeline.stretches[i + 1].held;
            if ((there | back) & kJump || walkOf(there) == 0 || walkOf(there) != -walkOf(back)) continue;
            const int from = timeline.stretches[i].frame;
            const int forth = timeline.stretches[i + 1].frame - from;
            const int away = timeline.stretches[i + 2].frame - timeline.stretches[i + 1].frame;
            Timeline candidate = timeline;
            candidate.stretches[i] = {from, forth == away ? 0u : forth > away ? there : back};
            candidate.stretches[i + 1] = {from + std::abs(forth - away), 0u};
            candidate.tidy();
            if (wins(candidate)) simpler = true;
        }
        // A few stretches held as the one before or the one after them: a stop, a step back or a
        // hop that the clear does without.
        for (std::size_t i = 1; i < timeline.stretches.size(); ++i) {
            for (std::size_t n = 1; n <= kLongestSmoothing && i + n <= timeline.stretches.size(); ++n) {
                bool done = false;
                for (int side = 0; side < 2 && !done; ++side) {
                    if (side == 1 && i + n == timeline.stretches.size()) continue;
                    Timeline candidate = timeline;
                    const unsigned held = candidate.stretches[side == 0 ? i - 1 : i + n].held;
                    for (std::size_t k = i; k < i + n; ++k)
                        candidate.stretches[k].held = held;
                    candidate.tidy();
                    done = wins(candidate);
                }
                if (done) {
                    simpler = true;
                    break;
                }
            }
        }
        // Gestures the clear does without: a tilt, or a touch with its lift.
        for (std::size_t i = 0; i < timeline.others.size(); ++i) {
            const InputEvent& e = timeline.others[i];
            if (e.kind != InputEvent::Kind::Tilt && e.kind != InputEvent::Kind::TouchDown) continue;
            Timeline candidate = timeline;
            candidate.others.erase(candidate.others.begin() + static_cast<std::ptrdiff_t>(i));
            if (e.kind == InputEvent::Kind::TouchDown)
                std::erase_if(candidate.others, [&](const InputEvent& f) {
                    return f.kind == InputEvent::Kind::TouchUp && f.id == e.id && f.frame == e.frame + 1;
                });
            if (wins(candidate)) {
                simpler = true;
                --i;
            }
        }
    }
    std::vector<InputEvent> out = timeline.events();
    std::erase_if(out, [&](const InputEvent& e) { return e.frame > outcome.frame; });
    return out;
}

namespace {

// Takes the events of a clear, moved, in place of the clear of `windows` when they still win with
// a wider tightest window.
bool keepIfWider(StageRun& run, std::vector<InputEvent> events, std::vector<EventWindow>& windows,
                 Outcome& outcome) {
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    const Outcome o = replay(run, events, outcome.frame + Solver::kSlackFrames);
    if (!o.won()) return false;
    WindowMeter meter(run, o.frame, o.frame + Solver::kSlackFrames);
    std::vector<EventWindow> wider;
    if (!meter.measure(events, tightest(windows), wider)) return false;
    windows = std::move(wider);
    outcome = o;
    return true;
}

// Measures the windows of a clear and makes it the result's most forgiving one when its tightest
// window is wider than the result's (or the result has none).
bool takeIfWider(StageRun& run, const std::vector<InputEvent>& clear, Outcome outcome, SolveResult& result) {
    WindowMeter meter(run, outcome.frame, outcome.frame + Solver::kSlackFrames);
    std::vector<EventWindow> windows;
    if (!meter.measure(clear, result.cleared ? result.tightestWindow : 0, windows)) return false;
    centreInWindows(run, windows, outcome);
    result.cleared = true;
    result.ending = outcome.ending;
    result.endFrame = outcome.frame;
    result.events = std::move(windows);
    result.tightestWindow = tightest(result.events);
    return true;
}

} // namespace

void centreInWindows(StageRun& run, std::vector<EventWindow>& windows, Outcome& outcome) {
    for (int round = 0; round < Solver::kCentringRounds; ++round) {
        std::vector<InputEvent> centred;
        bool moved = false;
        for (const EventWindow& w : windows) {
            InputEvent e = w.event;
            e.frame = (w.earliest + w.latest) / 2;
            moved = moved || e.frame != w.event.frame;
            centred.push_back(e);
        }
        if (!moved || !keepIfWider(run, std::move(centred), windows, outcome)) return;
    }
}

void centreOneByOne(StageRun& run, std::vector<EventWindow>& windows, Outcome& outcome) {
    for (int round = 0; round < Solver::kCentringRounds; ++round) {
        std::vector<InputEvent> events;
        for (const EventWindow& w : windows)
            events.push_back(w.event);
        WindowMeter meter(run, outcome.frame, outcome.frame + Solver::kSlackFrames);
        bool moved = false;
        for (std::size_t i = events.size(); i-- > 0;) {
            const EventWindow w = meter.windowOf(events, i);
            const int middle = (w.earliest + w.latest) / 2;
            moved = moved || middle != events[i].frame;
            events[i].frame = middle;
        }
        if (!moved || !keepIfWider(run, std::move(events), windows, outcome)) return;
    }
}

SolveResult Solver::solve(StageRun& run, const SolveSettings& settings) {
    const Clock::time_point start = Clock::now();
    const long long framesBefore = run.framesSimulated();
    SolveResult result;
    result.stage = run.stageName();
    result.easy = run.easy();
    GestureSet gestures = gesturesFor(run);
    result.gestures = gestures.readers;
    run.restart();
    if (run.ending() != StageRun::Ending::None) {
        // Nothing to search: the stage is over before its first frame (a map without a start).
        result.message = std::string("the stage ends as it starts (") + StageRun::endingName(run.ending()) +
                         ")" + (run.buildLog().empty() ? std::string() : ": " + run.buildLog());
        return result;
    }
    // Searches of different seeds and tempers take turns: one that went astray early does not
    // hold the whole budget.
    std::vector<Explorer> explorers;
    for (std::size_t i = 0; i < std::size(kTempers); ++i)
        explorers.emplace_back(run, gestures.gestures, settings.seed + i, kTempers[i], settings.nearMisses);

    auto situations = [&] {
        std::size_t n = 0;
        for (const Explorer& e : explorers)
            n += e.situations();
        return n;
    };
    auto closest = [&]() -> const Explorer& {
        return *std::min_element(
            explorers.begin(), explorers.end(),
            [](const Explorer& a, const Explorer& b) { return a.closest() < b.closest(); });
    };
    double firstClearAt = 0, lastBetterAt = 0, saidAt = 0;
    std::set<std::string> measured, seen;
    // The earliest-ending clear found, to be shortened at the end.
    std::vector<InputEvent> fastestEvents;
    Outcome fastest{StageRun::Ending::None, INT_MAX};
    auto faster = [&](const std::vector<InputEvent>& clear, const Outcome& o) {
        if (o.frame >= fastest.frame) return;
        fastestEvents = clear;
        fastest = o;
    };
    long long firstClearTry = 0, lastBetterTry = 0, measuringFrames = 0;
    for (long long tries = 0; settings.tries > 0 ? tries < settings.tries : since(start) < settings.seconds;
         ++tries) {
        const double now = since(start);
        // Patience, counted in tries when the budget is (so that the search stays repeatable).
        if (result.cleared &&
            (settings.tries > 0 ? tries - lastBetterTry > std::max(kPatienceTries, firstClearTry)
                                : now - lastBetterAt > std::max(kPatienceSeconds, firstClearAt)))
            break;
        if (settings.progress && now - saidAt >= kProgressEvery) {
            saidAt = now;
            char line[160];
            std::snprintf(
                line, sizeof line, "%.0f s: %zu situations, %lld frames, %d clears, closest %.0f points", now,
                situations(), run.framesSimulated() - framesBefore, result.clearsFound, closest().closest());
            settings.progress(line);
        }
        std::optional<Found> found = explorers[static_cast<std::size_t>(tries) % explorers.size()].tryOnce();
        if (!found) continue;
        ++result.clearsFound;
        Outcome outcome = found->outcome;
        std::vector<InputEvent> events;
        for (const InputEvent& e : found->route.events())
            if (e.frame <= outcome.frame) events.push_back(e);
        faster(events, outcome);
        // The same way found again is not worth smoothing and measuring again; nor is any, while
        // measuring has taken more frames than searching.
        const long long searched = run.framesSimulated() - framesBefore - measuringFrames;
        if (result.cleared && measuringFrames > searched) continue;
        if (!seen.insert(describeRoute(events)).second) continue;
        const long long measuringFrom = run.framesSimulated();
        struct Count {
            StageRun& run;
            long long from;
            long long& total;
            ~Count() { total += run.framesSimulated() - from; }
        } count{run, measuringFrom, measuringFrames};
        // Smoothed with the walks there and back made waits and without: either may leave the wider
        // window.
        for (const bool waits : {true, false}) {
            Outcome smoothed = outcome;
            const std::vector<InputEvent> clear = withoutNeedless(run, events, smoothed, waits);
            faster(clear, smoothed);
            if (!measured.insert(describeRoute(clear)).second) continue;

            const bool first = !result.cleared;
            if (!takeIfWider(run, clear, smoothed, result)) continue;
            if (first) {
                firstClearAt = since(start);
                firstClearTry = tries;
            }
            lastBetterAt = since(start);
            lastBetterTry = tries;
        }
    }
    // Clears known beforehand (a recorded input) are measured as the search's own are, as given and
    // smoothed, once the search is over: it goes as it would without them.
    const SolveResult searched = result;
    for (const std::vector<InputEvent>& known : settings.known) {
        const int last = known.empty() ? 0 : known.back().frame;
        const Outcome outcome = replay(run, known, last + kKnownTail);
        if (!outcome.won()) continue;
        ++result.knownClears;
        std::vector<InputEvent> events;
        for (const InputEvent& e : known)
            if (e.frame <= outcome.frame) events.push_back(e);
        faster(events, outcome);
        if (takeIfWider(run, events, outcome, result)) result.fromKnown = true;
        for (const bool waits : {true, false}) {
            Outcome smoothed = outcome;
            const std::vector<InputEvent> clear = withoutNeedless(run, events, smoothed, waits);
            faster(clear, smoothed);
            if (takeIfWider(run, clear, smoothed, result)) result.fromKnown = true;
        }
    }
    if (result.cleared) {
        // A race for a sooner clear, after the search and apart from it: the clear measured above
        // stays as it is.
        Explorer racer(run, gestures.gestures, settings.seed + std::size(kTempers), 0, nullptr, true);
        for (long long t = 0; t < kRaceTries; ++t) {
            const std::optional<Found> found = racer.tryOnce();
            if (!found) continue;
            std::vector<InputEvent> events;
            for (const InputEvent& e : found->route.events())
                if (e.frame <= found->outcome.frame) events.push_back(e);
            faster(events, found->outcome);
        }
        // Centred one by one and its narrow windows widened; a known clear that was more forgiving
        // than the search's, its events moved alone, is kept only while it still is.
        auto finish = [&](SolveResult& r) {
            Outcome o{r.ending, r.endFrame};
            centreOneByOne(run, r.events, o);
            r.endFrame = o.frame;
            WindowMeter(run, o.frame, o.frame + kSlackFrames).widenNarrow(r.events);
            r.tightestWindow = tightest(r.events);
            faster(r.input(), o);
        };
        finish(result);
        if (result.fromKnown && searched.cleared) {
            SolveResult own = searched;
            finish(own);
            if (own.tightestWindow > result.tightestWindow) {
                result.ending = own.ending;
                result.endFrame = own.endFrame;
                result.events = std::move(own.events);
                result.tightestWindow = own.tightestWindow;
                result.fromKnown = false;
            }
        }
        result.fastest = Shortener(run).shorten(fastestEvents, fastest);
        result.fastestEndFrame = fastest.frame;
    }
    result.situations = situations();
    result.framesSimulated = run.framesSimulated() - framesBefore;
    result.seconds = since(start);
    if (!result.cleared) {
        const engine::Vec2 at = closest().closestAt();
        char text[320];
        std::snprintf(text, sizeof text,
                      "no clear found in %.0f s: %zu situations reached over %lld frames of pad input%s; the "
                      "closest the hero came to the goal was %.0f points, at (%.0f, %.0f)",
                      result.seconds, result.situations, result.framesSimulated,
                      result.gestures.empty() ? "" : " and gestures", closest().closest(), at.x, at.y);
        result.message = text;
    }
    return result;
}

} // namespace solver

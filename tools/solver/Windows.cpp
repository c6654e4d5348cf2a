/*
 * Finds how far an input event of a clear can shift by replaying the stage once for each frame
 * tried. `measure` and `widenNarrow` both go through `windowOf`, which walks outward from the
 * event's own frame and asks `winsWith` about the next one. `winsWith` edits a copy of the events,
 * refuses it when a control's order would break, and otherwise replays it on the shared
 * `StageRun`. `widenNarrow` starts from windows already measured, so it comes after `measure`.
 */
#include "Windows.h"

#include "Route.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace solver {

namespace {

// Events of one control cannot pass each other: a press stays before its release.
bool sameControl(const InputEvent& a, const InputEvent& b) {
    using K = InputEvent::Kind;
    const bool padA = a.kind == K::Press || a.kind == K::Release;
    const bool padB = b.kind == K::Press || b.kind == K::Release;
    // A button event matches only a press or release of the same button, and a touch only one with
    // the same finger id; what is left is compared by kind.
    if (padA || padB) return padA && padB && a.button == b.button;
    const bool touchA = a.kind == K::TouchDown || a.kind == K::TouchMove || a.kind == K::TouchUp;
    const bool touchB = b.kind == K::TouchDown || b.kind == K::TouchMove || b.kind == K::TouchUp;
    if (touchA || touchB) return touchA && touchB && a.id == b.id;
    return a.kind == b.kind;
}

} // namespace

WindowMeter::WindowMeter(StageRun& run, int endFrame, int lastFrame)
    : run_(run), endFrame_(endFrame), lastFrame_(lastFrame) {}

bool WindowMeter::winsWith(const std::vector<InputEvent>& events, std::size_t i, int frame, Carry carry) {
    std::vector<InputEvent> moved = events;
    const int own = events[i].frame, by = frame - own;
    // Chosen by frame and not by place in the list, so events sharing the frame go along even when
    // listed earlier.
    if (carry == Carry::Followers) {
        for (InputEvent& e : moved)
            if (e.frame >= own) e.frame += by;
    } else if (carry == Carry::Pair) {
        std::size_t partner = i + 1;
        while (partner < events.size() && !sameControl(events[i], events[partner]))
            ++partner;
        // With no partner every frame fails, which leaves a window one frame wide that cannot
        // replace the one measured alone.
        if (partner == events.size()) return false;
        moved[partner].frame += by;
    } else if (carry == Carry::MadeUp) {
        std::size_t next = i + 1;
        while (next < events.size() && events[next].frame <= own)
            ++next;
        if (next == events.size()) return false;
        // An event moved from 50 to 52 takes a next event at 60 back to 58.
        moved[next].frame -= by;
    }
    moved[i].frame = frame;
    // No event of a control passes or meets another of its own.
    for (std::size_t a = 0; a < events.size(); ++a) {
        if (moved[a].frame == events[a].frame) continue;
        for (std::size_t b = 0; b < events.size(); ++b) {
            if (b == a || events[b].frame == events[a].frame || !sameControl(events[a], events[b])) continue;
            // With a press at 10 and its release at 14, the press may go to 13 but not to 14.
            // Pairs that shared a frame from the start are skipped above.
            if ((events[a].frame < events[b].frame) != (moved[a].frame < moved[b].frame) ||
                moved[a].frame == moved[b].frame)
                return false;
        }
    }
    sortByFrame(moved);
    return replay(run_, moved, lastFrame_).won();
}

EventWindow WindowMeter::windowOf(const std::vector<InputEvent>& events, std::size_t i, Carry carry) {
    const int own = events[i].frame;
    // Alone, an event stays within the clear's frames; carried, the rest may end later.
    const int last = carry == Carry::Alone ? endFrame_ : INT_MAX;
    auto edge = [&](int step) {
        int frame = own;
        // The event's own frame counts as won without a replay. The walk ends at the first loss,
        // so winning frames beyond a gap are left out: wins from 98 to 103 around 100 give a width
        // of 6.
        for (int next = own + step; next >= 1 && next <= last && std::abs(next - own) <= kReach;
             next += step) {
            if (!winsWith(events, i, next, carry)) break;
            frame = next;
        }
        return frame;
    };
    EventWindow w;
    w.event = events[i];
    w.earliest = edge(-1);
    w.latest = edge(+1);
    return w;
}

EventWindow WindowMeter::windowOf(const std::vector<InputEvent>& events, std::size_t i) {
    return windowOf(events, i, Carry::Alone);
}

bool WindowMeter::measure(const std::vector<InputEvent>& events, int mustBeat,
                          std::vector<EventWindow>& out) {
    out.clear();
    for (std::size_t i = 0; i < events.size(); ++i) {
        out.push_back(windowOf(events, i));
        // On giving up, `out` still holds the windows so far, the narrow one last.
        if (out.back().width() <= mustBeat) return false;
    }
    return true;
}

void WindowMeter::widenNarrow(std::vector<EventWindow>& windows) {
    std::vector<InputEvent> events;
    for (const EventWindow& w : windows)
        events.push_back(w.event);
    // `events` keeps the clear's own frames throughout, so widening one window does not affect how
    // the next is measured.
    for (std::size_t i = 0; i < windows.size(); ++i) {
        for (const Carry carry : {Carry::Followers, Carry::Pair, Carry::MadeUp}) {
            if (windows[i].width() >= kWidenBelow) break;
            // The widest window of one way: a player carries an input one way at a time, so the
            // ways' windows are not joined.
            const EventWindow carried = windowOf(events, i, carry);
            if (carried.width() > windows[i].width()) {
                windows[i].earliest = carried.earliest;
                windows[i].latest = carried.latest;
            }
        }
    }
}

int tightest(const std::vector<EventWindow>& windows) {
    int best = INT_MAX;
    for (const EventWindow& w : windows)
        best = std::min(best, w.width());
    // Without this an empty clear would report INT_MAX, the widest window of all.
    return windows.empty() ? 0 : best;
}

} // namespace solver

#include "Windows.h"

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
    if (padA || padB) return padA && padB && a.button == b.button;
    const bool touchA = a.kind == K::TouchDown || a.kind == K::TouchMove || a.kind == K::TouchUp;
    const bool touchB = b.kind == K::TouchDown || b.kind == K::TouchMove || b.kind == K::TouchUp;
    if (touchA || touchB) return touchA && touchB && a.id == b.id;
    return a.kind == b.kind;
}

} // namespace

WindowMeter::WindowMeter(StageRun& run, int endFrame, int lastFrame)
    : run_(run), endFrame_(endFrame), lastFrame_(lastFrame) {}

bool WindowMeter::winsWith(std::vector<InputEvent> events, std::size_t moved, int frame, bool followed) {
    const int own = events[moved].frame;
    for (std::size_t j = 0; followed && j < events.size(); ++j)
        if (events[j].frame >= own && j != moved) events[j].frame += frame - own;
    events[moved].frame = frame;
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return replay(run_, events, lastFrame_).won();
}

int WindowMeter::edge(const std::vector<InputEvent>& events, std::size_t i, int step, int bound,
                      bool followed) {
    const int own = events[i].frame;
    int frame = own;
    for (;;) {
        const int next = frame + step;
        if ((step < 0 ? next < bound : next > bound) || std::abs(next - own) > kReach) break;
        if (!winsWith(events, i, next, followed)) break;
        frame = next;
    }
    return frame;
}

EventWindow WindowMeter::windowOf(const std::vector<InputEvent>& events, std::size_t i) {
    int low = 1, high = endFrame_;
    for (std::size_t j = 0; j < events.size(); ++j) {
        if (j == i || !sameControl(events[i], events[j])) continue;
        if (events[j].frame < events[i].frame || (events[j].frame == events[i].frame && j < i))
            low = std::max(low, events[j].frame + 1);
        else
            high = std::min(high, events[j].frame - 1);
    }
    EventWindow w;
    w.event = events[i];
    w.earliest = edge(events, i, -1, low, false);
    w.latest = edge(events, i, +1, high, false);
    return w;
}

EventWindow WindowMeter::followedWindowOf(const std::vector<InputEvent>& events, std::size_t i) {
    // Only the events of earlier frames stay: it never passes the one of its own control there.
    int low = 1;
    for (const InputEvent& e : events)
        if (e.frame < events[i].frame && sameControl(events[i], e)) low = std::max(low, e.frame + 1);
    EventWindow w;
    w.event = events[i];
    w.earliest = edge(events, i, -1, low, true);
    w.latest = edge(events, i, +1, events[i].frame + kReach, true);
    return w;
}

bool WindowMeter::measure(const std::vector<InputEvent>& events, int mustBeat,
                          std::vector<EventWindow>& out) {
    out.clear();
    for (std::size_t i = 0; i < events.size(); ++i) {
        out.push_back(windowOf(events, i));
        if (out.back().width() <= mustBeat) return false;
    }
    return true;
}

void WindowMeter::widenWithFollowers(std::vector<EventWindow>& windows) {
    std::vector<InputEvent> events;
    for (const EventWindow& w : windows)
        events.push_back(w.event);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (windows[i].width() >= kFollowBelow) continue;
        const EventWindow followed = followedWindowOf(events, i);
        windows[i].earliest = std::min(windows[i].earliest, followed.earliest);
        windows[i].latest = std::max(windows[i].latest, followed.latest);
    }
}

int tightest(const std::vector<EventWindow>& windows) {
    int best = INT_MAX;
    for (const EventWindow& w : windows)
        best = std::min(best, w.width());
    return windows.empty() ? 0 : best;
}

} // namespace solver

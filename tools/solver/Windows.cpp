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

bool WindowMeter::winsWith(std::vector<InputEvent> events, std::size_t moved, int frame) {
    events[moved].frame = frame;
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    return replay(run_, events, lastFrame_).won();
}

int WindowMeter::edge(const std::vector<InputEvent>& events, std::size_t i, int step, int bound) {
    const int own = events[i].frame;
    int frame = own;
    for (;;) {
        const int next = frame + step;
        if ((step < 0 ? next < bound : next > bound) || std::abs(next - own) > kReach) break;
        if (!winsWith(events, i, next)) break;
        frame = next;
    }
    return frame;
}

bool WindowMeter::measure(const std::vector<InputEvent>& events, int mustBeat,
                          std::vector<EventWindow>& out) {
    out.clear();
    for (std::size_t i = 0; i < events.size(); ++i) {
        int low = 1, high = endFrame_;
        for (std::size_t j = 0; j < events.size(); ++j) {
            if (j == i || !sameControl(events[i], events[j])) continue;
            if (j < i) low = std::max(low, events[j].frame + 1);
            if (j > i) high = std::min(high, events[j].frame - 1);
        }
        EventWindow w;
        w.event = events[i];
        w.earliest = edge(events, i, -1, low);
        w.latest = edge(events, i, +1, high);
        out.push_back(w);
        if (w.width() <= mustBeat) return false;
    }
    return true;
}

int tightest(const std::vector<EventWindow>& windows) {
    int best = INT_MAX;
    for (const EventWindow& w : windows)
        best = std::min(best, w.width());
    return windows.empty() ? 0 : best;
}

} // namespace solver

/*
 * Shows a solver result as a picture of its stage with the hero's way drawn over it. The work has
 * two steps: the route is played once more to note the hero's points, which restarts the run and
 * moves it on, and then those points are drawn. The drawing takes only the stage's name,
 * difficulty and assets folder from the run. Both steps must be given the same result, or path,
 * marks and legend tell of different routes.
 */
#include "RoutePicture.h"

#include "Route.h"

#include "headless/StagePicture.h"

#include "Zandel.h"

#include <cstdio>

namespace solver {

namespace {

// The legend names these colours in words, so a change here needs one there.
constexpr engine::Color4B kPathColour{255, 230, 40, 230};
constexpr engine::Color4B kJumpColour{255, 80, 40, 255};
constexpr engine::Color4B kGestureColour{60, 200, 255, 255};
constexpr engine::Color4B kTightestColour{255, 0, 200, 255};
constexpr engine::Color4B kLegendColour{255, 255, 255, 255};
constexpr float kPathWidth = 3;
constexpr float kJumpRadius = 6;
constexpr float kGestureSize = 14;
constexpr float kTightestSize = 24;
constexpr int kLegendMargin = 8;

} // namespace

RouteTrace traceRoute(StageRun& run, const SolveResult& result) {
    RouteTrace trace;
    const std::vector<InputEvent> events = result.input();
    // The index found in result.events is compared below with positions in result.input(), so both
    // lists have to run in the same order. When several events share the tightest window, the
    // first counts.
    const std::size_t tightest = [&] {
        for (std::size_t i = 0; i < result.events.size(); ++i)
            if (result.events[i].width() == result.tightestWindow) return i;
        return result.events.size();
    }();
    run.restart();
    std::size_t next = 0;
    // The same order of events and step as in playOn, written out here because the hero's place is
    // needed at each event.
    while (run.frame() < result.endFrame) {
        const int frame = run.frame() + 1;
        for (; next < events.size() && events[next].frame <= frame; ++next) {
            const InputEvent& e = events[next];
            // Read before the event and the step, this is where the hero stood at the end of the
            // frame before: the spot a jump starts from, not its first point in the air.
            const engine::Vec2 at = run.hero()->mapPos;
            if (e.kind == InputEvent::Kind::Press && e.button == 'A') trace.jumps.push_back(at);
            if (e.kind == InputEvent::Kind::TouchDown || e.kind == InputEvent::Kind::Tilt)
                trace.gestures.push_back(at);
            if (next == tightest) trace.tightest = at;
            run.apply(e);
        }
        run.step();
        // One point for each frame played, the ending one included, so path[0] is the hero after
        // frame 1 and not its starting place.
        trace.path.push_back(run.hero()->mapPos);
        if (run.ending() != StageRun::Ending::None) break;
    }
    return trace;
}

bool drawRoutePicture(const StageRun& run, const SolveResult& result, const RouteTrace& trace,
                      const std::string& file, std::string& error) {
    // The stage is drawn from its name and settings, not from the state the trace left the run in.
    std::unique_ptr<StagePicture> picture =
        StagePicture::draw({run.stageName(), run.easy(), run.assetsDir()}, error);
    if (!picture) return false;
    // Each segment needs the point before it, so a path of fewer than two points draws no line.
    for (std::size_t i = 1; i < trace.path.size(); ++i)
        picture->drawLine(trace.path[i - 1].x, trace.path[i - 1].y, trace.path[i].x, trace.path[i].y,
                          kPathColour, kPathWidth);
    for (const engine::Vec2& p : trace.jumps)
        picture->drawDisc(p.x, p.y, kJumpRadius, kJumpColour);
    for (const engine::Vec2& p : trace.gestures)
        picture->drawCross(p.x, p.y, kGestureSize, kGestureColour);
    if (result.cleared) {
        const engine::Vec2 t = trace.tightest;
        picture->drawCross(t.x, t.y, kTightestSize, kTightestColour);
    }
    std::string tightestEvent;
    // Takes the first match, as traceRoute does, so the event named in the legend is the one
    // marked by the cross.
    for (const EventWindow& w : result.events)
        if (w.width() == result.tightestWindow) {
            tightestEvent = eventText(w.event) + " in frame " + std::to_string(w.event.frame);
            break;
        }
    // snprintf cuts the text to what fits, 319 characters and the closing zero, so a very long
    // stage name costs the end of the legend.
    char legend[320];
    if (!result.cleared)
        std::snprintf(legend, sizeof legend, "%s %s: not cleared", result.stage.c_str(),
                      result.easy ? "easy" : "normal");
    else
        std::snprintf(
            legend, sizeof legend,
            "%s %s: %s in frame %d, tightest window %d frames (%s)\n"
            "yellow: the hero's path, red discs: jumps, blue crosses: touches and tilts, magenta: the "
            "tightest",
            result.stage.c_str(), result.easy ? "easy" : "normal",
            result.ending == StageRun::Ending::Warped ? "warp" : "clear", result.endFrame,
            result.tightestWindow, tightestEvent.c_str());
    picture->drawText(kLegendMargin, kLegendMargin, legend, kLegendColour);
    return picture->savePng(file, error);
}

} // namespace solver

#pragma once

#include "Solver.h"

#include "headless/StageRun.h"

#include <string>
#include <vector>

namespace solver {

// Where the hero went on a clear, frame by frame, and where it was when each press of A, touch or
// tilt was made, played on the run itself.
struct RouteTrace {
    std::vector<engine::Vec2> path;  // the hero's map point after each frame, from frame 1
    std::vector<engine::Vec2> jumps; // at each press of A
    std::vector<engine::Vec2> gestures;
    engine::Vec2 tightest; // at the event of the tightest window
};
RouteTrace traceRoute(StageRun& run, const SolveResult& result);

// The whole stage as its screen draws it, with the route of the clear over it: the hero's path, a
// disc at each jump, a cross at each touch or tilt, the tightest event ringed, and a legend. False
// with a message when the picture cannot be drawn or written.
bool drawRoutePicture(const StageRun& run, const SolveResult& result, const RouteTrace& trace,
                      const std::string& file, std::string& error);

} // namespace solver

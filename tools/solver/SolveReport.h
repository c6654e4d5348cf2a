#pragma once

#include "Solver.h"

#include <string>

namespace solver {

// The result as one JSON object: "stage", "easy", "cleared", "ending", "endFrame", "events" (each
// {"frame", "event", "earliest", "latest"}), "tightestWindow", "fastestEndFrame", "clearsFound",
// "framesSimulated", "seconds", "situations", "gestures" and, without a clear, "message".
std::string toJson(const SolveResult& result);
// A short table for people: the stage's line, then each event with its window, the tightest marked.
std::string toTable(const SolveResult& result);

} // namespace solver

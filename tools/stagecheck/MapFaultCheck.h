#pragma once

#include "StageChecker.h"

#include <string>
#include <vector>

namespace stagecheck {

// The faults of a badly made map that would lock the game without a word (the game's MapFaults):
// a start outside the map, a warp onto its own stage whose area holds the start, and tile layers
// smaller than the map declares. Every breach of one map file (a full path); a map that does not
// load is left to StageChecker, which says why.
std::vector<Breach> checkMapFaults(const std::string& mapPath);

} // namespace stagecheck

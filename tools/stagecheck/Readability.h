#pragma once

#include "StageChecker.h"

#include <string>
#include <vector>

// Readability: whether a player sees what a stage does to him.
namespace stagecheck {

// What the map alone shows: an object's easy-mode flags are the two the game reads ("noeasy",
// "oneasy"; a flag spelt otherwise is silently ignored) and never both (it would exist in neither
// mode).
std::vector<Breach> checkEasyFlags(const std::string& mapPath);

// Plays a route (an input file in the headless runner's format) on a stage of the pack and reports
// where the play hides behind the pad: the hero standing on the ground under a pad button (the
// start included), or something that can kill coming into view behind one. `stage` is a stage
// name of the pack or a map file (NAME.tmx).
std::vector<Breach> checkRoute(const std::string& packDir, const std::string& stage, bool easy,
                               const std::string& inputPath);

} // namespace stagecheck

#pragma once

#include "headless/StageRun.h"

#include <functional>
#include <string>
#include <vector>

namespace solver {

// A touch or tilt the solver may make, worked out at the moment it is made (a block is placed
// where the hero is then). Event frames are relative to that moment.
struct Gesture {
    std::string name;
    std::function<std::vector<InputEvent>(const StageRun& run, int forward)> make;
};

// What the stage's readers of touch and tilt are offered: the hero and the objects of the built
// stage looked up by class in the solver's table. `readers` names each reader found, with what it
// is offered, for the report.
struct GestureSet {
    std::vector<Gesture> gestures;
    std::vector<std::string> readers;
};

GestureSet gesturesFor(const StageRun& run);

} // namespace solver

#pragma once

#include "StageChecker.h"

#include <string>
#include <vector>

namespace stagecheck {

// What a stage author sees of the checker's findings in the editor: each finding about an object
// ends with where the editor shows it, and a map the author made gets the checks of the editor's
// own pitfalls.
class EditorFindings {
public:
    explicit EditorFindings(std::string mapPath);

    // The finding's line, with " (at x X, y Y: cell C, R)" for an object of the map.
    std::string describe(const Breach& breach) const;

    // Flags of stage objects ("noeasy", "oneasy", "lift", "collision") set to false or 0: the game
    // counts a flag by its being there, so such a flag is on.
    std::vector<Breach> flagsSetOff() const;

private:
    std::string mapPath_;
};

} // namespace stagecheck

#pragma once

#include "engine/Types.h"

#include <vector>

class Zandel;

namespace solver {

// Where a stage is won: its clear and warp areas, read from the map's events as the hero reads
// them. A stage without either (the final opponent carries the hero away) is won toward the map's
// right end.
class StageGoal {
public:
    explicit StageGoal(const Zandel& hero, float mapWidth);
    // How far the hero's centre is from the nearest area, in map points (0 inside one); height
    // counts for half.
    float distance(const engine::Vec2& hero) const;
    // +1 when the nearest area lies to the right of `hero`, -1 when to the left.
    int direction(const engine::Vec2& hero) const;
    const std::vector<engine::Rect>& areas() const { return areas_; }

private:
    std::vector<engine::Rect> areas_;
};

} // namespace solver

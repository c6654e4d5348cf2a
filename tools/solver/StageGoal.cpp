#include "StageGoal.h"

#include "Zandel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace solver {

namespace {

// Climbing is worth less than going across: most stages are won by going right.
constexpr float kHeightWeight = 0.5f;
// The stand-in area of a stage without one: the last two columns of the map.
constexpr float kEndWidth = 50;

float gap(float v, float lo, float hi) { return v < lo ? lo - v : (v > hi ? v - hi : 0); }

} // namespace

StageGoal::StageGoal(const Zandel& hero, float mapWidth) {
    using Kind = Zandel::StageEvent::Kind;
    for (const Zandel::StageEvent& e : hero.events)
        if (e.kind == Kind::Clear || e.kind == Kind::Warp) areas_.push_back(e.area);
    if (areas_.empty()) areas_.push_back({mapWidth - kEndWidth, 0, kEndWidth, 1000});
}

float StageGoal::distance(const engine::Vec2& p) const {
    float best = std::numeric_limits<float>::max();
    for (const engine::Rect& r : areas_) {
        const float dx = gap(p.x, r.minX(), r.maxX());
        const float dy = gap(p.y, r.minY(), r.maxY());
        best = std::min(best, dx + kHeightWeight * dy);
    }
    return best;
}

int StageGoal::direction(const engine::Vec2& p) const {
    float best = std::numeric_limits<float>::max();
    int dir = 1;
    for (const engine::Rect& r : areas_) {
        const float dx = r.midX() - p.x;
        if (std::fabs(dx) < best) {
            best = std::fabs(dx);
            dir = dx < 0 ? -1 : 1;
        }
    }
    return dir;
}

} // namespace solver

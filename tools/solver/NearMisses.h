#pragma once

#include "Route.h"

#include "engine/Types.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace solver {

// A try of the search that died: its route from the stage's start, the frame it died in and where.
struct NearMiss {
    Route route;
    int frame = 0;
    engine::Vec2 at;
    // The route as a runner input that dies as the try did: its events up to the death.
    std::vector<InputEvent> input() const;
};

// The deaths of a search, kept as a stage designer wants them shown: the latest death at each
// place (the try that got furthest before it died there), and at the end a handful of them, those
// nearest the clear first, no two at one spot. It keeps one route (a shared chain) a place.
class NearMisses {
public:
    // The most near misses chosen for a stage.
    static constexpr std::size_t kMostChosen = 20;
    // Deaths in one square of this size (map points) are one place.
    static constexpr float kPlaceSize = 50;
    // Two chosen deaths lie at least this far apart (map points).
    static constexpr float kSpread = 100;

    // A try that died in `frame` with the hero at `at`.
    void died(const Route& route, int frame, engine::Vec2 at);
    std::size_t places() const { return byPlace_.size(); }
    // At most kMostChosen deaths, nearest `path` (the hero's points on the clear) first and the
    // later of two as near; without a path, the latest first.
    std::vector<NearMiss> chosen(const std::vector<engine::Vec2>& path) const;

private:
    std::unordered_map<std::uint64_t, NearMiss> byPlace_;
};

} // namespace solver

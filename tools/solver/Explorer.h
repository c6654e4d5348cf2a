#pragma once

#include "Gestures.h"
#include "NearMisses.h"
#include "Playback.h"
#include "Route.h"
#include "StageGoal.h"

#include <cstdint>
#include <optional>
#include <random>
#include <unordered_map>
#include <vector>

namespace solver {

// A clear (or warp) found by the search: the route and where it ended.
struct Found {
    Route route;
    Outcome outcome;
};

// The search: an archive of the distinct situations reached so far (the hero's place, speed and
// state, what it holds on the pad, and the states of the objects around it), each with the
// earliest route found to it, grouped by place (the hero's cell and the number of objects dealt
// with). A try picks a place, favouring those nearer the stage's goal by rank and those whose tries
// found something new, then a situation there; it goes back to it (the stage started again and the
// route replayed) and goes on with a few random moves of the pad (and the stage's gestures); every
// new situation on the way joins the archive. A try ends at a death, at the stage's end, or after
// its moves.
class Explorer {
public:
    // `backwardPercent`: how often a try treats the way away from the goal as forward (some objects
    // must be dealt with behind the hero; a chase forgives no step back).
    // `nearMisses`, when given, is told of every try that dies.
    // `racing`: a search for a sooner clear, which ranks no situation nearer for the objects dealt
    // with on the way (a detour that sets something off is no shortcut) and goes on mostly from the
    // situations of a place reached soonest.
    Explorer(StageRun& run, std::vector<Gesture> gestures, std::uint64_t seed, int backwardPercent,
             NearMisses* nearMisses = nullptr, bool racing = false);

    // One try; the clear it ran into, if any.
    std::optional<Found> tryOnce();
    std::size_t situations() const { return cells_.size(); }
    // The smallest distance to the goal reached so far (map points), and where.
    float closest() const { return closest_; }
    engine::Vec2 closestAt() const { return closestAt_; }

private:
    struct Cell {
        Route route;
        int frame = 0;
        unsigned held = 0;
        std::size_t place = 0;
        int chosen = 0;
        int fruitless = 0; // tries from here that found no new situation
        int won = 0;       // tries from here that ended in a clear
    };

    // Where the hero is (a cell of the map), with how many objects have been dealt with.
    struct Place {
        std::vector<std::size_t> cells;
        int fruitless = 0;
    };

    std::uint64_t situationKey(unsigned held) const;
    void record(const Route& route, unsigned held);
    std::size_t pick();
    Move randomMove(unsigned held);

    StageRun& run_;
    StageGoal goal_;
    std::vector<Gesture> gestures_;
    std::mt19937_64 random_;
    int backwardPercent_;
    NearMisses* nearMisses_;
    std::vector<Cell> cells_;
    std::unordered_map<std::uint64_t, std::size_t> index_;
    std::vector<double> weights_;
    float closest_;
    engine::Vec2 closestAt_;
    std::vector<Place> places_;
    std::unordered_map<std::uint64_t, std::size_t> placeIndex_;
    // Every place by its nearness to the goal, nearest first, as (rank distance, index).
    std::vector<std::pair<float, std::size_t>> ranked_;
    bool fresh_ = false; // the try under way found a new situation
    std::size_t objectsAtStart_ = 0;
    int forwardSign_ = 1; // -1: this try's forward is away from the goal
    bool racing_ = false;
};

} // namespace solver

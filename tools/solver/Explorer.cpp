#include "Explorer.h"

#include "EnemyData/Enemy.h"
#include "GameSceneLayer.h"
#include "RevZandel.h"
#include "Zandel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace solver {

namespace {

// --- what makes two situations the same
constexpr float kHeroGrid = 5;    // map points: two frames of walking
constexpr float kSpeedGrid = 2;   // map points a frame
constexpr float kObjectGrid = 25; // a cell, for the awake objects' places
// --- how a try goes on from its situation
constexpr int kMovesPerTry = 10;
// How long a hero whose input is frozen (carried off by a beaten opponent) is waited for in one
// move: longer than any such sequence of the game, short of a stage that froze for good.
constexpr int kFrozenWaitFrames = 1800;
// Frames a move holds its buttons: short ones for exact jumps, long ones to get somewhere.
constexpr int kMoveFrames[] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 20, 24, 32};
// How often a move keeps the buttons of the one before (for one longer run), in percent.
constexpr int kKeepHeldPercent = 25;
// How often a move also makes one of the stage's gestures, in percent.
constexpr int kGesturePercent = 15;
// Choosing where to go on from: first a place (the hero's cell, with the number of objects dealt
// with), by its rank in nearness to the goal: one this many places nearer weighs e times as much
// (ranks, not distances: one far-flung dead end must not starve everything behind it), and only
// this many times as many places are looked at; then one of the situations reached there.
constexpr double kFrontierPlaces = 40;
constexpr std::size_t kFrontierReach = 8;
constexpr float kPlaceGrid = 25;
// A racing search weighs a situation of a place reached this many frames later than the soonest
// one there e times less.
constexpr double kRaceFrames = 30;
// Each clear found from a situation divides its weight by this much more.
constexpr double kWonFromWeight = 10;
// An object dealt with (gone from the stage, or out of its first state) ranks a situation as this
// many map points nearer the goal: some stages open only once their objects are dealt with.
constexpr float kObjectDealtWith = 200;

// The pad's choices, by weight, with "forward" the goal's side.
struct Choice {
    bool forward, back, jump;
    int weight;
};
constexpr Choice kChoices[] = {
    {true, false, false, 30}, {true, false, true, 25}, {false, false, false, 12},
    {false, false, true, 8},  {false, true, false, 4}, {false, true, true, 3},
};

std::uint64_t mix(std::uint64_t h, std::int64_t v) {
    h ^= static_cast<std::uint64_t>(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

std::int64_t grid(float v, float step) { return static_cast<std::int64_t>(std::floor(v / step)); }

} // namespace

Explorer::Explorer(StageRun& run, std::vector<Gesture> gestures, std::uint64_t seed, int backwardPercent,
                   NearMisses* nearMisses, bool racing)
    : run_(run), goal_(*run.hero(), run.stage()->tileMap->getContentSize().width),
      gestures_(std::move(gestures)), random_(seed), backwardPercent_(backwardPercent),
      nearMisses_(nearMisses), closest_(std::numeric_limits<float>::max()), racing_(racing) {
    run_.restart();
    objectsAtStart_ = run_.stage()->objects->count();
    record(Route(), 0);
}

std::uint64_t Explorer::situationKey(unsigned held) const {
    const Zandel* hero = run_.hero();
    std::uint64_t h = held;
    h = mix(h, grid(hero->mapPos.x, kHeroGrid));
    h = mix(h, grid(hero->mapPos.y, kHeroGrid));
    h = mix(h, grid(hero->speedY, kSpeedGrid));
    h = mix(h, hero->state);
    h = mix(h, hero->ability);
    h = mix(h, hero->airActionUsed);
    h = mix(h, hero->hoverFrames > 0);
    h = mix(h, hero->invincibleFrames > 0);
    if (auto* reversible = dynamic_cast<const RevZandel*>(hero)) h = mix(h, reversible->upsideDown);
    const GameSceneLayer* stage = run_.stage();
    h = mix(h, static_cast<std::int64_t>(stage->objects->count()));
    for (const auto& entry : *stage->objects) {
        const auto* object = static_cast<const Enemy*>(entry.get());
        h = mix(h, object->state);
        h = mix(h, object->isActive);
        if (object->isActive) {
            h = mix(h, grid(object->mapPos.x, kObjectGrid));
            h = mix(h, grid(object->mapPos.y, kObjectGrid));
            // The picture it shows, when no animation runs on it: a block that changed colour, a
            // switch that was thrown.
            if (object->getNumberOfRunningActions() == 0)
                h = mix(h, static_cast<std::int64_t>(
                               reinterpret_cast<std::uintptr_t>(object->getDisplayFrame())));
        }
    }
    return h;
}

void Explorer::record(const Route& route, unsigned held) {
    const std::uint64_t key = situationKey(held);
    const engine::Vec2 at = run_.hero()->mapPos;
    const float distance = goal_.distance(at);
    if (distance < closest_) {
        closest_ = distance;
        closestAt_ = at;
    }
    auto [it, added] = index_.try_emplace(key, cells_.size());
    if (added) {
        fresh_ = true;
        const GameSceneLayer* stage = run_.stage();
        int dealtWith = static_cast<int>(objectsAtStart_) - static_cast<int>(stage->objects->count());
        for (const auto& entry : *stage->objects)
            if (static_cast<const Enemy*>(entry.get())->state != Enemy::kAlive) ++dealtWith;
        dealtWith = std::max(dealtWith, 0);
        const std::uint64_t placeKey =
            mix(mix(static_cast<std::uint64_t>(dealtWith), grid(at.x, kPlaceGrid)), grid(at.y, kPlaceGrid));
        auto [place, newPlace] = placeIndex_.try_emplace(placeKey, places_.size());
        if (newPlace) {
            // A race ranks a place by when the hero would reach the goal walking on from it.
            const float rankedAs = racing_ ? distance + Zandel::kWalkSpeed * static_cast<float>(run_.frame())
                                           : distance - kObjectDealtWith * static_cast<float>(dealtWith);
            places_.push_back({{}, 0});
            const std::pair<float, std::size_t> entry{rankedAs, places_.size() - 1};
            ranked_.insert(std::upper_bound(ranked_.begin(), ranked_.end(), entry), entry);
        }
        places_[place->second].cells.push_back(cells_.size());
        cells_.push_back({route, run_.frame(), held, place->second, 0, 0, 0});
        return;
    }
    Cell& cell = cells_[it->second];
    // The earliest way there is kept: it leaves the most time for what follows.
    if (run_.frame() < cell.frame) {
        cell.route = route;
        cell.frame = run_.frame();
        cell.held = held;
    }
}

std::size_t Explorer::pick() {
    const std::size_t n =
        std::min(ranked_.size(), static_cast<std::size_t>(kFrontierPlaces) * kFrontierReach);
    weights_.resize(n);
    for (std::size_t rank = 0; rank < n; ++rank)
        weights_[rank] = std::exp(-static_cast<double>(rank) / kFrontierPlaces) /
                         (1.0 + places_[ranked_[rank].second].fruitless);
    const Place& place =
        places_[ranked_[std::discrete_distribution<std::size_t>(weights_.begin(), weights_.end())(random_)]
                    .second];
    weights_.resize(place.cells.size());
    int soonest = std::numeric_limits<int>::max();
    for (const std::size_t c : place.cells)
        soonest = std::min(soonest, cells_[c].frame);
    for (std::size_t i = 0; i < place.cells.size(); ++i) {
        const Cell& cell = cells_[place.cells[i]];
        // A situation whose tries find nothing new is worth less each time, and one that has led
        // to a clear far less: its next tries mostly find the same clear again.
        weights_[i] = 1.0 / ((1.0 + cell.fruitless) * (1.0 + kWonFromWeight * cell.won));
        if (racing_) weights_[i] *= std::exp(-static_cast<double>(cell.frame - soonest) / kRaceFrames);
    }
    return place.cells[std::discrete_distribution<std::size_t>(weights_.begin(), weights_.end())(random_)];
}

Move Explorer::randomMove(unsigned held) {
    Move move;
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<std::size_t> frames(0, std::size(kMoveFrames) - 1);
    move.frames = kMoveFrames[frames(random_)];
    const int forward = goal_.direction(run_.hero()->mapPos) * forwardSign_;
    if (percent(random_) < kKeepHeldPercent) {
        move.held = held;
    } else {
        int total = 0;
        for (const Choice& c : kChoices)
            total += c.weight;
        int roll = std::uniform_int_distribution<int>(0, total - 1)(random_);
        const Choice* chosen = &kChoices[0];
        for (const Choice& c : kChoices) {
            if (roll < c.weight) {
                chosen = &c;
                break;
            }
            roll -= c.weight;
        }
        const unsigned ahead = forward > 0 ? unsigned{kRight} : unsigned{kLeft};
        const unsigned behind = forward > 0 ? unsigned{kLeft} : unsigned{kRight};
        move.held = (chosen->forward ? ahead : 0u) | (chosen->back ? behind : 0u) |
                    (chosen->jump ? unsigned{kJump} : 0u);
    }
    if (!gestures_.empty() && percent(random_) < kGesturePercent) {
        std::uniform_int_distribution<std::size_t> which(0, gestures_.size() - 1);
        move.gesture = gestures_[which(random_)].make(run_, forward);
    }
    return move;
}

std::optional<Found> Explorer::tryOnce() {
    const std::size_t chosen = pick();
    ++cells_[chosen].chosen;
    fresh_ = false;
    struct Fruitless {
        Explorer& e;
        std::size_t cell;
        ~Fruitless() {
            if (e.fresh_) return;
            ++e.cells_[cell].fruitless;
            ++e.places_[e.cells_[cell].place].fruitless;
        }
    } count{*this, chosen};
    Route route = cells_[chosen].route;
    unsigned held = cells_[chosen].held;
    const int from = cells_[chosen].frame;
    replay(run_, route.events(), from);
    forwardSign_ = std::uniform_int_distribution<int>(0, 99)(random_) < backwardPercent_ ? -1 : 1;
    for (int m = 0; m < kMovesPerTry; ++m) {
        Move move = randomMove(held);
        const std::vector<InputEvent> events = moveEvents(held, move, run_.frame() + 1);
        route = route.then(move);
        held = move.held;
        std::size_t next = 0;
        Outcome outcome = playOn(run_, events, next, run_.frame() + move.frames);
        if (outcome.ending == StageRun::Ending::None && run_.hero()->state == Zandel::kInputFrozen) {
            // Nothing the pad does counts while the input is frozen, and the situation stays the
            // same frame after frame: wait it out as one move, or the search never sees its end.
            Move wait{held, 0, {}};
            while (outcome.ending == StageRun::Ending::None && run_.hero()->state == Zandel::kInputFrozen &&
                   wait.frames < kFrozenWaitFrames) {
                std::size_t none = 0;
                outcome = playOn(run_, {}, none, run_.frame() + 1);
                ++wait.frames;
            }
            route = route.then(wait);
        }
        if (outcome.won()) {
            ++cells_[chosen].won;
            return Found{route, outcome};
        }
        if (outcome.ending == StageRun::Ending::Died && nearMisses_ && run_.hero())
            nearMisses_->died(route, outcome.frame, run_.hero()->mapPos);
        if (outcome.ending != StageRun::Ending::None) return std::nullopt;
        record(route, held);
    }
    return std::nullopt;
}

} // namespace solver

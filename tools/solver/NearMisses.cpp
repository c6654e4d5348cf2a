/*
 * Boils the deaths of a search down to a few worth showing. Each reported death falls into a
 * square of the map, where only the latest stays. The choice then ranks what is left and takes
 * from the top, passing over deaths too near one already taken; it changes nothing stored, so it
 * can be made at any point of the search.
 */
#include "NearMisses.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace solver {

namespace {

// Floor, not a plain cast, keeps the squares even across zero: -10 falls in square -1, not in 0
// with +10.
std::int64_t cell(float v) { return static_cast<std::int64_t>(std::floor(v / NearMisses::kPlaceSize)); }

float distanceTo(const std::vector<engine::Vec2>& path, engine::Vec2 at) {
    float nearest = std::numeric_limits<float>::max();
    for (const engine::Vec2& p : path)
        nearest = std::min(nearest, std::hypot(p.x - at.x, p.y - at.y));
    return nearest;
}

} // namespace

std::vector<InputEvent> NearMiss::input() const {
    std::vector<InputEvent> out = route.events();
    // The last move of the route may run on past the death, and its gesture with it.
    std::erase_if(out, [&](const InputEvent& e) { return e.frame > frame; });
    return out;
}

void NearMisses::died(const Route& route, int frame, engine::Vec2 at) {
    // The x square fills the upper half of the key and the y square the lower. Narrowing y to 32
    // bits first stops a negative one from spilling its sign bits over x.
    const std::uint64_t key =
        (static_cast<std::uint64_t>(cell(at.x)) << 32) ^ static_cast<std::uint32_t>(cell(at.y));
    auto [it, added] = byPlace_.try_emplace(key, NearMiss{route, frame, at});
    if (!added && frame > it->second.frame) it->second = NearMiss{route, frame, at};
}

std::vector<NearMiss> NearMisses::chosen(const std::vector<engine::Vec2>& path) const {
    struct Candidate {
        const NearMiss* miss;
        std::int64_t nearness; // in places from the path: deaths within one place are as near
    };
    std::vector<Candidate> candidates;
    // Without a path every death gets nearness 0, which leaves the frame to decide. With one, a
    // death 120 points off counts as 2 places away (120 / 50, cut down).
    for (const auto& [key, miss] : byPlace_)
        candidates.push_back(
            {&miss, path.empty() ? 0 : static_cast<std::int64_t>(distanceTo(path, miss.at) / kPlaceSize)});
    // The order of the map is no order: ties fall to the place, left to right, so that the same
    // search chooses the same deaths.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.nearness != b.nearness) return a.nearness < b.nearness;
        if (a.miss->frame != b.miss->frame) return a.miss->frame > b.miss->frame;
        if (a.miss->at.x != b.miss->at.x) return a.miss->at.x < b.miss->at.x;
        return a.miss->at.y < b.miss->at.y;
    });
    std::vector<NearMiss> out;
    // The candidates come best first, so a death can only be crowded out by a better one. Squares
    // alone don't ensure this spread: deaths on either side of a border may almost touch.
    for (const Candidate& c : candidates) {
        if (out.size() == kMostChosen) break;
        const bool crowded = std::any_of(out.begin(), out.end(), [&](const NearMiss& m) {
            return std::hypot(m.at.x - c.miss->at.x, m.at.y - c.miss->at.y) < kSpread;
        });
        if (!crowded) out.push_back(*c.miss);
    }
    return out;
}

} // namespace solver

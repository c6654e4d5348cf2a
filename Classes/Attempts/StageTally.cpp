/*
 * Groups kept attempts by stage name and mode and sums each group. The static builder finds or
 * opens the tally for an attempt, lets the tally count it, and sorts once at the end, so the input
 * may come in any order.
 */
#include "Attempts/StageTally.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace {

// "2-10" sorts as (2, 10); a name without numbers sorts after every numbered one, by its text.
std::tuple<int, long, long, std::string> stageOrder(const std::string& stage, bool easy) {
    char* end = nullptr;
    const long area = std::strtol(stage.c_str(), &end, 10);
    if (end == stage.c_str()) return {1, 0, 0, stage};
    const long number = *end == '-' ? std::strtol(end + 1, nullptr, 10) : 0;
    // Doubling leaves room for the mode between two stage numbers: "2-10" gives 20 in normal and
    // 21 in easy, and "2-11" starts at 22.
    return {0, area, number * 2 + (easy ? 1 : 0), stage};
}

} // namespace

std::string StageTally::deathLabel(const Attempt& death) {
    if (death.cause == DeathCause::Object && !death.killer.empty()) return death.killer;
    return causeName(death.cause);
}

void StageTally::add(const Attempt& a) {
    ++attempts;
    made = std::max(made, a.number);
    framesPlayed += a.frames;
    switch (a.outcome) {
    case AttemptOutcome::Death:
        ++deaths;
        ++deathsBy[deathLabel(a)];
        break;
    case AttemptOutcome::Retire:
        ++retires;
        break;
    case AttemptOutcome::Warp:
    case AttemptOutcome::Clear:
        ++clears;
        // A warp competes for the best time like a clear; the first one fills the empty value.
        if (!bestClearFrames || a.frames < *bestClearFrames) bestClearFrames = a.frames;
        break;
    }
}

std::vector<StageTally> StageTally::of(const std::vector<Attempt>& attempts) {
    std::vector<StageTally> out;
    for (const Attempt& a : attempts) {
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const StageTally& t) { return t.stage == a.stage && t.easy == a.easy; });
        if (it == out.end()) {
            out.push_back({});
            out.back().stage = a.stage;
            out.back().easy = a.easy;
            // The push may have moved the vector's storage, so the iterator is taken afresh.
            it = out.end() - 1;
        }
        it->add(a);
    }
    std::sort(out.begin(), out.end(), [](const StageTally& l, const StageTally& r) {
        return stageOrder(l.stage, l.easy) < stageOrder(r.stage, r.easy);
    });
    return out;
}

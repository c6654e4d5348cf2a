#pragma once

#include "engine/Action.h"
#include "engine/Log.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace engine::actionlist {

// The children of a sequence or spawn: trailing nulls end the list; a null before a real action is
// an error (null, with a log line naming `who`). An action given twice is copied for its second
// place, since one action cannot run in two places at once.
inline bool collect(const std::vector<FiniteTimeAction*>& given, const char* who,
                    std::vector<RefPtr<FiniteTimeAction>>& out) {
    std::size_t count = given.size();
    while (count > 0 && !given[count - 1])
        --count;
    for (std::size_t i = 0; i < count; ++i) {
        FiniteTimeAction* action = given[i];
        if (!action) {
            log("%s::create: null action at position %zu of %zu", who, i + 1, count);
            return false;
        }
        bool seen = std::any_of(out.begin(), out.end(), [&](const auto& a) { return a.get() == action; });
        out.push_back(seen ? action->clone() : action);
    }
    return true;
}

// Frames as an int, saturating instead of overflowing for absurd repeat counts.
inline int clampFrames(long long frames) {
    return static_cast<int>(std::clamp(frames, 0LL, (long long)INT_MAX));
}

} // namespace engine::actionlist

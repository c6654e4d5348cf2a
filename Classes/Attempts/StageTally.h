#pragma once

#include "Attempts/Attempt.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The figures of the kept attempts at one stage in one mode: what the stats print and the death
// map's legend counts.
struct StageTally {
    std::string stage;
    bool easy = false;
    int attempts = 0; // kept
    int made = 0;     // ever made: the number of the latest
    int deaths = 0;
    int retires = 0;
    int clears = 0; // warps and clears
    // Deaths by what killed the hero: the object's class, or "pit", "fall", "area", "other".
    std::map<std::string, int> deathsBy;
    std::optional<int> bestClearFrames;
    int64_t framesPlayed = 0;

    // What a death is counted under.
    static std::string deathLabel(const Attempt& death);
    // One tally a stage and mode, in the order of the stages ("1-2" before "1-10"), normal mode first.
    static std::vector<StageTally> of(const std::vector<Attempt>& attempts);
    void add(const Attempt& attempt);
};

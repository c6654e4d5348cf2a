#pragma once

// The progress the game saves in the settings store, as the power-cut tests write and read it: the
// integer keys in the order the game writes them, then the stage name, in one flush.

#include "engine/Settings.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

namespace testsupport {

inline constexpr const char* kProgressIntegerKeys[] = {"REVIEW",           "DEATH_COUNT", "BLIND_COUNT",
                                                       "EASYMODE",         "LIFE",        "CLEAR_STAGE",
                                                       "CLEAR_STAGE_EASY", "NOW_STAGE"};
inline constexpr const char* kProgressAreaKey = "NOW_AREA";
inline constexpr const char* kDeathCountKey = "DEATH_COUNT";

struct SavedProgress {
    std::map<std::string, int> integers;
    std::string area;
    bool saved = false; // false: a fresh store with nothing in it

    bool operator==(const SavedProgress&) const = default;
    int deaths() const { return saved ? integers.at(kDeathCountKey) : 0; }
    std::string describe() const {
        if (!saved) return "nothing saved";
        std::string text = "NOW_AREA=" + area;
        for (const auto& [key, value] : integers)
            text += " " + key + "=" + std::to_string(value);
        return text;
    }

    static SavedProgress read(engine::Settings& settings) {
        SavedProgress p;
        p.saved = settings.hasKey(kDeathCountKey);
        if (!p.saved) return p;
        for (const char* key : kProgressIntegerKeys)
            p.integers[key] = settings.getIntegerForKey(key, -1);
        p.area = settings.getStringForKey(kProgressAreaKey, "NONE");
        return p;
    }
    // What the game's save does: every key written, then one flush.
    bool save(engine::Settings& settings) const {
        for (const char* key : kProgressIntegerKeys)
            settings.setIntegerForKey(key, integers.at(key));
        settings.setStringForKey(kProgressAreaKey, area);
        return settings.flush();
    }
    // The next save of a game in play: the death count rises by up to `mostDeaths`, the rest is
    // anything.
    template <class Random>
    SavedProgress next(Random& random, int mostDeaths = 2) const {
        auto below = [&](unsigned n) {
            return static_cast<int>(std::uniform_int_distribution<unsigned>(0, n - 1)(random));
        };
        SavedProgress p;
        p.saved = true;
        for (const char* key : kProgressIntegerKeys)
            p.integers[key] = below(1000);
        p.integers[kDeathCountKey] = deaths() + below(static_cast<unsigned>(mostDeaths) + 1);
        p.area = std::to_string(1 + below(6)) + "-" + std::to_string(1 + below(9));
        return p;
    }
};

// POWER_CUT_SEED when it is set, so that a failure can be run again; otherwise a new seed each run.
inline std::uint64_t powerCutSeed() {
    if (const char* given = std::getenv("POWER_CUT_SEED")) return std::strtoull(given, nullptr, 10);
    return std::random_device{}();
}

} // namespace testsupport

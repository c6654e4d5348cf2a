// The settings store through power cuts: the game saves its progress as it does in play, the power
// goes off at a random change of the files (a write, a sync, a file made or deleted), the disk keeps
// any part of what was not yet synced, and the store is opened again as the game opens it.
#include "EngineTestSupport.h"
#include "engine/Settings.h"
#include "support/PowerCutVfs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>

using namespace engine;
using namespace enginetest;

namespace {

constexpr int kCuts = 10000;
// Changes after the start of a run within which the cut falls: a run (opening the store, a few
// saves, sometimes a clean exit) makes about this many.
constexpr unsigned kCutWindow = 14;
constexpr int kMostSavesPerRun = 4;

// The integer keys the game saves, in the order it writes them, then the stage name.
const char* const kIntegerKeys[] = {"REVIEW", "DEATH_COUNT", "BLIND_COUNT",      "EASYMODE",
                                    "LIFE",   "CLEAR_STAGE", "CLEAR_STAGE_EASY", "NOW_STAGE"};
constexpr const char* kAreaKey = "NOW_AREA";
constexpr const char* kDeathKey = "DEATH_COUNT";

struct Progress {
    std::map<std::string, int> integers;
    std::string area;
    bool saved = false; // false: a fresh store with nothing in it

    bool operator==(const Progress&) const = default;
    std::string describe() const {
        if (!saved) return "nothing saved";
        std::string text = "NOW_AREA=" + area;
        for (const auto& [key, value] : integers)
            text += " " + key + "=" + std::to_string(value);
        return text;
    }
};

Progress readProgress(Settings& settings) {
    Progress p;
    p.saved = settings.hasKey(kDeathKey);
    if (!p.saved) return p;
    for (const char* key : kIntegerKeys)
        p.integers[key] = settings.getIntegerForKey(key, -1);
    p.area = settings.getStringForKey(kAreaKey, "NONE");
    return p;
}

// What the game's save does: every key written, then one flush.
bool save(Settings& settings, const Progress& p) {
    for (const char* key : kIntegerKeys)
        settings.setIntegerForKey(key, p.integers.at(key));
    settings.setStringForKey(kAreaKey, p.area);
    return settings.flush();
}

std::uint64_t seedForThisRun() {
    if (const char* given = std::getenv("POWER_CUT_SEED")) return std::strtoull(given, nullptr, 10);
    return std::random_device{}();
}

TEST(SettingsPowerCut, NothingSavedIsLostAndTheStoreAlwaysOpens) {
    const std::uint64_t seed = seedForThisRun();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (POWER_CUT_SEED=" + std::to_string(seed) +
                 " repeats it)");
    std::mt19937_64 random(seed);
    auto below = [&](unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(random); };

    TempDir dir{"power-cut"}; // the store's name only: its files live in the VFS
    testsupport::PowerCutVfs disk(random());
    Settings& settings = Settings::getInstance();
    settings.close();
    // The store goes back to the real files however the test ends, before the VFS goes away.
    struct OnTheVfs {
        OnTheVfs() { Settings::setVfsForTests(testsupport::PowerCutVfs::kName); }
        ~OnTheVfs() {
            Settings::getInstance().close();
            Settings::setVfsForTests("");
        }
    } onTheVfs;

    Progress reported;                // the last save the game was told had succeeded before the cut
    std::optional<Progress> inFlight; // a save under way when the power went
    int cutsWhileOpening = 0, cutsWhileSaving = 0, cutsWhileClosing = 0;
    for (int cut = 0; cut < kCuts; ++cut) {
        SCOPED_TRACE("cut " + std::to_string(cut));
        disk.cutBefore(1 + below(kCutWindow));
        {
            LogCapture logs;
            ASSERT_TRUE(settings.open(dir.text())) << logs.all();
            ASSERT_FALSE(logs.contains("moved aside")) << logs.all();
        }
        if (disk.isCut()) ++cutsWhileOpening;
        const Progress found = readProgress(settings);
        ASSERT_TRUE(found == reported || (inFlight && found == *inFlight))
            << "found " << found.describe() << "\nlast saved " << reported.describe() << "\nbeing saved "
            << (inFlight ? inFlight->describe() : "none");
        if (reported.saved) {
            ASSERT_GE(found.integers.at(kDeathKey), reported.integers.at(kDeathKey));
        }
        reported = found;
        inFlight.reset();

        Progress now = found;
        int deaths = found.saved ? found.integers.at(kDeathKey) : 0;
        now.saved = true;
        for (int s = 1 + static_cast<int>(below(kMostSavesPerRun)); s > 0 && !disk.isCut(); --s) {
            for (const char* key : kIntegerKeys)
                now.integers[key] = static_cast<int>(below(1000));
            deaths += static_cast<int>(below(3)); // only ever rises
            now.integers[kDeathKey] = deaths;
            now.area = std::to_string(1 + below(6)) + "-" + std::to_string(1 + below(9));
            ASSERT_TRUE(save(settings, now));
            if (!disk.isCut()) {
                reported = now;
            } else {
                inFlight = now;
                ++cutsWhileSaving;
            }
        }
        if (!disk.isCut() && below(3) == 0) { // the player leaves the game
            settings.close();
            if (disk.isCut()) ++cutsWhileClosing;
        }
        disk.cutNow(); // when it has not come yet, the power goes while the game waits
        settings.close();
        disk.restore();
    }
    std::printf("%d power cuts: %d while the store was opened, %d during a save, %d during a clean exit, "
                "the rest between saves\n",
                kCuts, cutsWhileOpening, cutsWhileSaving, cutsWhileClosing);
}

} // namespace

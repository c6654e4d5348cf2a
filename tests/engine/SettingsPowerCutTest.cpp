// The settings store through power cuts: the game saves its progress as it does in play, the power
// goes off at a random change of the files (a write, a sync, a file made or deleted), the disk keeps
// any part of what was not yet synced, and the store is opened again as the game opens it.
#include "EngineTestSupport.h"
#include "engine/Settings.h"
#include "support/PowerCutVfs.h"
#include "support/SavedProgress.h"

#include <gtest/gtest.h>

#include <cstdint>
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

using testsupport::SavedProgress;

TEST(SettingsPowerCut, NothingSavedIsLostAndTheStoreAlwaysOpens) {
    const std::uint64_t seed = testsupport::powerCutSeed();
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

    SavedProgress reported;                // the last save the game was told had succeeded before the cut
    std::optional<SavedProgress> inFlight; // a save under way when the power went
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
        const SavedProgress found = SavedProgress::read(settings);
        ASSERT_TRUE(found == reported || (inFlight && found == *inFlight))
            << "found " << found.describe() << "\nlast saved " << reported.describe() << "\nbeing saved "
            << (inFlight ? inFlight->describe() : "none");
        ASSERT_GE(found.deaths(), reported.deaths()) << "the death count never goes back";
        reported = found;
        inFlight.reset();

        SavedProgress now = found;
        for (int s = 1 + static_cast<int>(below(kMostSavesPerRun)); s > 0 && !disk.isCut(); --s) {
            now = now.next(random);
            ASSERT_TRUE(now.save(settings));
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

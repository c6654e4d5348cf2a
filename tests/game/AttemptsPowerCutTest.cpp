// The attempts beside the settings through power cuts: the game saves its progress and keeps its
// attempts as it does in play, in one database through two connections, the power goes off at a
// random change of the files, the disk keeps any part of what was not yet synced, and both are
// opened again as the game opens them. The attempts do not wait for the disk, so those kept after
// the journal's last sync may be lost; none before it, and none is ever torn or takes the store with
// it.
#include "Attempts/AttemptStore.h"

#include "engine/Log.h"
#include "engine/Settings.h"
#include "support/PowerCutVfs.h"
#include "support/SavedProgress.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

using testsupport::SavedProgress;

namespace {

constexpr int kCuts = 10000;
// Changes after the start of a run within which the cut falls: a run (opening the store, a few
// saves and attempts, sometimes a clean exit) makes about this many.
constexpr unsigned kCutWindow = 20;
constexpr int kMostStepsPerRun = 5;
constexpr const char* kStage = "1-1";

// An attempt told apart from every other by its death kind; its route is a few frames long.
Attempt attemptNumbered(int id, int frames) {
    Attempt a;
    a.stage = kStage;
    a.deathKind = id;
    a.frames = frames;
    for (int i = 0; i < frames; ++i)
        a.route.push_back({100 + 2.5f * static_cast<float>(i), 37.5f, false, 0});
    a.x = a.route.back().x;
    a.y = a.route.back().y;
    return a;
}

std::vector<int> ids(const std::vector<Attempt>& attempts) {
    std::vector<int> out;
    for (const Attempt& a : attempts)
        out.push_back(a.deathKind);
    return out;
}

std::string listed(const std::vector<int>& ids) {
    std::string text;
    for (int id : ids)
        text += " " + std::to_string(id);
    return text.empty() ? " none" : text;
}

struct Written {
    int id;
    std::uint64_t keptAt; // the change count when keep() returned
};

TEST(AttemptsPowerCut, NoAttemptKeptBeforeTheLastSyncIsLostAndNoneIsTorn) {
    const std::uint64_t seed = testsupport::powerCutSeed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (POWER_CUT_SEED=" + std::to_string(seed) +
                 " repeats it)");
    std::mt19937_64 random(seed);
    auto below = [&](unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(random); };

    testsupport::TempDir dir{"attempts-power-cut"}; // the store's name only: its files live in the VFS
    engine::Settings& settings = engine::Settings::getInstance();
    settings.close();
    AttemptStore::shared(); // lets go of the file it followed
    // The attempts open the settings' file without naming a VFS: this one is the default meanwhile.
    testsupport::PowerCutVfs disk(random(), true);
    struct OnTheVfs {
        OnTheVfs() { engine::Settings::setVfsForTests(testsupport::PowerCutVfs::kName); }
        ~OnTheVfs() {
            engine::Settings::getInstance().close();
            AttemptStore::shared();
            engine::Settings::setVfsForTests("");
        }
    } onTheVfs;
    std::vector<std::string> logLines;
    engine::setLogSink([&](const std::string& line) { logLines.push_back(line); });
    struct LogBack {
        ~LogBack() { engine::setLogSink({}); }
    } logBack;
    auto logs = [&] {
        std::string text;
        for (const std::string& l : logLines)
            text += l + "\n";
        return text;
    };

    SavedProgress reported;
    std::optional<SavedProgress> inFlight;
    std::vector<SavedProgress> everInFlight; // every save under way at a cut, since the last save found
    std::vector<int> kept;                   // the attempts found after the last cut
    std::vector<Written> written;            // and those kept since, in order
    std::vector<int> everKept;               // every attempt the store said it kept, in order
    std::uint64_t lastSync = 0;              // the journal's last sync before the cut
    int nextId = 1;
    for (int cut = 0; cut < kCuts; ++cut) {
        SCOPED_TRACE("cut " + std::to_string(cut));
        disk.cutBefore(1 + below(kCutWindow));
        logLines.clear();
        ASSERT_TRUE(settings.open(dir.text())) << logs();
        const std::vector<Attempt> found = AttemptStore::shared().attempts(kStage, true);
        ASSERT_TRUE(AttemptStore::shared().error().empty()) << AttemptStore::shared().error();
        ASSERT_TRUE(logLines.empty()) << "opened as it was, nothing moved aside or made again:\n" << logs();

        const SavedProgress progress = SavedProgress::read(settings);
        // The progress is the last one saved, or one whose save was under way when the power went:
        // at this cut, or at an earlier one whose save was not found then and comes back whole now,
        // as an attempt may (nothing newer was saved over it since).
        const bool cameBack =
            std::find(everInFlight.begin(), everInFlight.end(), progress) != everInFlight.end();
        ASSERT_TRUE(progress == reported || (inFlight && progress == *inFlight) || cameBack)
            << "found " << progress.describe() << "\nlast saved " << reported.describe();
        ASSERT_GE(progress.deaths(), reported.deaths()) << "the death count never goes back";
        // The attempts found are some of those ever kept, in the order kept, as many as the store
        // keeps: every one found before and every one kept before the journal's last sync among
        // them. One kept after the last sync may be lost, and may even come back at a later cut (a
        // frame written again with the same bytes can complete an earlier commit's chain); that
        // loses nothing and tears nothing.
        std::vector<int> mustBeThere = kept;
        for (const Written& w : written)
            if (w.keptAt < lastSync) mustBeThere.push_back(w.id);
        const std::vector<int> foundIds = ids(found);
        std::vector<int> writtenIds;
        for (const Written& w : written)
            writtenIds.push_back(w.id);
        const auto explain = [&] {
            return "found" + listed(foundIds) + "\nbefore" + listed(kept) + "\nkept since" +
                   listed(writtenIds) + "\nlast sync at change " + std::to_string(lastSync);
        };
        ASSERT_LE(foundIds.size(), static_cast<std::size_t>(AttemptStore::kKeptPerStage));
        ASSERT_TRUE(std::is_sorted(foundIds.begin(), foundIds.end())) << explain();
        for (int id : foundIds)
            ASSERT_TRUE(std::binary_search(everKept.begin(), everKept.end(), id)) << id << " never kept\n"
                                                                                  << explain();
        const bool full = foundIds.size() == static_cast<std::size_t>(AttemptStore::kKeptPerStage);
        for (int id : mustBeThere) {
            if (full && id < foundIds.front()) continue; // pushed out by newer ones
            ASSERT_TRUE(std::binary_search(foundIds.begin(), foundIds.end(), id)) << id << " lost\n"
                                                                                  << explain();
        }
        for (const Attempt& a : found) {
            ASSERT_EQ(a.route.size(), static_cast<std::size_t>(a.frames)) << "attempt " << a.deathKind;
            ASSERT_EQ(a.x, a.route.back().x) << "attempt " << a.deathKind;
        }
        kept = ids(found);
        written.clear();
        if (progress != reported) everInFlight.clear(); // a save found supersedes those before it
        reported = progress;
        inFlight.reset();

        // Play: saves of the progress and attempts kept at the stage's end, in any order.
        SavedProgress now = progress;
        for (int s = 1 + static_cast<int>(below(kMostStepsPerRun)); s > 0 && !disk.isCut(); --s) {
            if (below(2) == 0) {
                now = now.next(random);
                ASSERT_TRUE(now.save(settings));
                if (!disk.isCut()) {
                    reported = now;
                    everInFlight.clear(); // saved over: none of those may come back now
                } else {
                    inFlight = now;
                    everInFlight.push_back(now);
                }
            } else {
                Attempt a = attemptNumbered(nextId++, 1 + static_cast<int>(below(20)));
                ASSERT_TRUE(AttemptStore::shared().keep(a)) << logs();
                written.push_back({a.deathKind, disk.changes()});
                everKept.push_back(a.deathKind);
            }
        }
        if (!disk.isCut() && below(3) == 0) { // the player leaves the game
            settings.close();
            AttemptStore::shared();
        }
        disk.cutNow();
        lastSync = disk.lastJournalSync();
        settings.close();
        AttemptStore::shared();
        disk.restore();
    }
}

} // namespace

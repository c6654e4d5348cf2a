// The attempts table beside the settings: damage to it never costs the settings, a store that cannot
// be written keeps attempts in memory, a kill mid-write leaves every attempt whole or absent, and
// routes come back as they were packed.
#include "GameTestSupport.h"

#include "Attempts/AttemptStore.h"
#include "Attempts/RouteCodec.h"

#include "engine/Log.h"
#include "support/KilledChild.h"

#include <sqlite3.h>

#include <cmath>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A walk right with a jump every 60 frames, facing and picture changing now and then.
std::vector<RoutePoint> walk(int frames, float startX = 100) {
    std::vector<RoutePoint> route;
    // One point is added per frame, so the route's size equals frames; the tests below compare the
    // two.
    for (int i = 0; i < frames; ++i) {
        // Half a sine turn spans 60 frames: y starts at 37.5, peaks at 77.5 on frame 30 and is
        // back at 37.5 on frame 60.
        const float jump = static_cast<float>(std::max(0.0, 40 * std::sin((i % 60) * 3.14159 / 60)));
        // Facing flips every 200 frames, so frames 200 to 399 look left. Picture 2 marks the last
        // two points: frames 298 and 299 in a walk of 300.
        route.push_back({startX + 2.5f * static_cast<float>(i), 37.5f + jump, (i / 200) % 2 == 1,
                         static_cast<uint8_t>(i > frames - 3 ? 2 : 0)});
    }
    return route;
}

// Needs at least one frame, because the place of death is read from the route's last point. With
// 60 frames that point has x = 100 + 2.5 * 59 = 247.5.
Attempt anAttempt(int frames, const std::string& stage = "1-1") {
    Attempt a;
    a.stage = stage;
    a.outcome = AttemptOutcome::Death;
    a.cause = DeathCause::Object;
    a.killer = "Kuri";
    a.frames = frames;
    a.route = walk(frames);
    a.x = a.route.back().x;
    a.y = a.route.back().y;
    return a;
}

struct AttemptStoreTest : gametest::GameTest {
    std::string file() const { return writableDir() + "/" + engine::Settings::kDefaultFileName; }
    std::vector<std::string> logLines;
    void SetUp() override {
        GameTest::SetUp();
        // The sink captures this fixture, so it has to be replaced before the fixture is
        // destroyed; TearDown does that first.
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        engine::setLogSink({});
        GameTest::TearDown();
    }
    bool logged(const std::string& part) const {
        for (const std::string& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // True when a name in the writable directory contains the ".corrupt-" mark, the sign these
    // tests take for the settings file having been put aside.
    bool movedAside() const {
        for (const auto& entry : fs::directory_iterator(writableDir()))
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
        return false;
    }
};

TEST_F(AttemptStoreTest, ADamagedAttemptsTableIsMadeAgainAndTheSettingsStay) {
    const struct {
        const char* name;
        // The damage function takes over the open handle and closes it itself, since one case must
        // write to the file after SQLite has let go of it.
        std::function<void(sqlite3*, const std::string& file)> damage;
    } cases[] = {
        {"garbage over the table's first page",
         [](sqlite3* db, const std::string& file) {
             sqlite3_stmt* q = nullptr;
             sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'attempts'", -1, &q,
                                nullptr);
             ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
             const long page = sqlite3_column_int(q, 0);
             // The statement is finalized before the close, because sqlite3_close refuses a
             // connection that still has one.
             sqlite3_finalize(q);
             sqlite3_close(db);
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             // SQLite numbers pages from 1, so with pages of 4096 bytes page 5 starts at byte
             // 16384. The junk is one page long and leaves the neighbouring pages as they were.
             f.seekp((page - 1) * 4096);
             const std::string junk(4096, '\x5a');
             f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
         }},
        {"a table of that name with other columns",
         [](sqlite3* db, const std::string&) {
             // The file stays a well-formed database here; the columns alone are wrong, so the
             // damage shows in the table's shape and not in its bytes.
             sqlite3_exec(db, "DROP TABLE attempts; CREATE TABLE attempts (id INTEGER, what TEXT)", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startAfresh();
        engine::Settings& settings = engine::Settings::getInstance();
        settings.setIntegerForKey("DEATH_COUNT", 41);
        settings.setStringForKey("NOW_AREA", "2-3");
        ASSERT_TRUE(settings.flush());
        for (int i = 0; i < 30; ++i) {
            Attempt a = anAttempt(300 + i);
            ASSERT_TRUE(AttemptStore::shared().keep(a));
        }
        settings.close();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        // Moves what is still in the write-ahead log into the main file and empties the log.
        // Otherwise a good copy of the page in the log could hide the junk written over it.
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        c.damage(db, file());

        // Lines from before the damage are dropped, so the message looked for below must come from
        // this reopening or later.
        logLines.clear();
        ASSERT_TRUE(settings.open(writableDir()));
        EXPECT_FALSE(movedAside()) << "the settings were moved aside for the attempts' damage";
        EXPECT_EQ(settings.getIntegerForKey("DEATH_COUNT"), 41);
        EXPECT_EQ(settings.getStringForKey("NOW_AREA"), "2-3");
        EXPECT_TRUE(AttemptStore::shared().attempts("1-1", true).empty());
        EXPECT_TRUE(logged("the attempts table is damaged")) << ::testing::PrintToString(logLines);
        Attempt next = anAttempt(60);
        EXPECT_TRUE(AttemptStore::shared().keep(next));
        // Numbering starts again at 1, as the 30 earlier attempts went with the old table.
        EXPECT_EQ(next.number, 1);
        // And the file the table was made again in opens as a sound store.
        settings.close();
        ASSERT_TRUE(settings.open(writableDir()));
        EXPECT_FALSE(movedAside());
        EXPECT_EQ(settings.getIntegerForKey("DEATH_COUNT"), 41);
        EXPECT_EQ(AttemptStore::shared().attempts("1-1", false).size(), 1u);
    }
}

TEST_F(AttemptStoreTest, WithoutAWritableStoreAttemptsAreKeptInMemoryForTheRun) {
    engine::Settings& settings = engine::Settings::getInstance();
    // A database in a directory that does not exist cannot be made: the settings live in memory.
    EXPECT_FALSE(settings.open(writableDir() + "/missing/settings.sqlite"));
    // Two more than the limit are kept, so attempts 1 and 2 fall out and number 3 becomes the
    // oldest. keep returns false because nothing was stored, yet it still numbers the attempt.
    for (int i = 1; i <= AttemptStore::kKeptPerStage + 2; ++i) {
        Attempt a = anAttempt(100 + i);
        EXPECT_FALSE(AttemptStore::shared().keep(a));
        EXPECT_EQ(a.number, i);
    }
    // Another stage counts from 1 on its own and takes no place from "1-1".
    Attempt other = anAttempt(50, "1-2");
    AttemptStore::shared().keep(other);
    const std::vector<Attempt> kept = AttemptStore::shared().attempts("1-1", true);
    ASSERT_EQ(kept.size(), static_cast<std::size_t>(AttemptStore::kKeptPerStage));
    EXPECT_EQ(kept.front().number, 3) << "no more of a stage than the table would keep";
    EXPECT_EQ(kept.back().route.size(), static_cast<std::size_t>(kept.back().frames));
    EXPECT_EQ(other.number, 1);
}

TEST_F(AttemptStoreTest, AKillWhileAttemptsAreWrittenLeavesEachWholeOrAbsent) {
    const std::string path = file();
    // An SQLite connection must not be carried into a child process, so the parent's is closed and
    // the child opens its own.
    engine::Settings::getInstance().close();
    constexpr int kReportsBeforeKill = 40;
    constexpr int kRouteFrames = 600;
    int lastReported = 0;
    testsupport::runChildAndKill(
        [&](int fd) {
            engine::Settings& s = engine::Settings::getInstance();
            // Each failing step has its own exit code, and _exit skips the exit handlers inherited
            // from the parent.
            if (!s.open(path)) ::_exit(3);
            // The loop has no end of its own; the kill stops it. The order of flush, keep, report
            // matters, as the bounds checked afterwards rest on it.
            for (int generation = 1;; ++generation) {
                s.setIntegerForKey("DEATH_COUNT", generation);
                s.setIntegerForKey("CLEAR_STAGE", generation);
                if (!s.flush()) ::_exit(4);
                Attempt a = anAttempt(kRouteFrames);
                // The generation is stored beside the number that keep assigns, so a row mixed
                // from two writes would show as a mismatch.
                a.deathKind = generation;
                if (!AttemptStore::shared().keep(a)) ::_exit(5);
                testsupport::report(fd, generation);
            }
        },
        [&](int generation) {
            lastReported = generation;
            // False at report 40 ends the run; the child may already be further on by then.
            return generation < kReportsBeforeKill;
        });

    engine::Settings& settings = engine::Settings::getInstance();
    ASSERT_TRUE(settings.open(path));
    EXPECT_FALSE(movedAside());
    const int deaths = settings.getIntegerForKey("DEATH_COUNT");
    EXPECT_GE(deaths, lastReported);
    EXPECT_EQ(settings.getIntegerForKey("CLEAR_STAGE"), deaths) << "the settings come from one flush";
    const std::vector<Attempt> kept = AttemptStore::shared().attempts("1-1", true);
    // Killed between flush 41 and the end of keep 41, the file holds 41 deaths and 40 attempts.
    // Hence reported <= kept <= deaths.
    ASSERT_GE(kept.size(), static_cast<std::size_t>(lastReported));
    ASSERT_LE(kept.size(), static_cast<std::size_t>(deaths));
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE("attempt " + std::to_string(i + 1));
        // Numbers match positions just as long as no old attempt was dropped, so kKeptPerStage
        // must not be smaller than the number the child manages to write.
        EXPECT_EQ(kept[i].number, static_cast<int>(i) + 1);
        EXPECT_EQ(kept[i].deathKind, kept[i].number) << "a row of one write";
        EXPECT_EQ(kept[i].route.size(), static_cast<std::size_t>(kRouteFrames)) << "the route is whole";
    }
}

// Rounding to the nearest sixteenth is off by at most 1/32, which is the tolerance below. The walk
// from -80 crosses zero at frame 32, and near 499000 a float still resolves 1/32.
TEST(RouteCodec, RoutesComeBackToASixteenthOfAPointWithTheirLooks) {
    const struct {
        const char* name;
        std::vector<RoutePoint> route;
    } cases[] = {
        {"empty", {}},
        {"one point", {{312.25f, 37.5f, true, 3}}},
        {"a long walk with jumps", walk(5000)},
        {"left of the map and below it", walk(50, -80)},
        {"far out on a wide map", walk(20, 499000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> packed = RouteCodec::pack(c.route);
        auto back = RouteCodec::unpack(packed.data(), packed.size());
        // An empty route must come back as a route with no points, which differs from a refusal.
        ASSERT_TRUE(back.has_value());
        ASSERT_EQ(back->size(), c.route.size());
        for (std::size_t i = 0; i < c.route.size(); ++i) {
            ASSERT_NEAR((*back)[i].x, c.route[i].x, 1.0 / 32) << i;
            ASSERT_NEAR((*back)[i].y, c.route[i].y, 1.0 / 32) << i;
            ASSERT_EQ((*back)[i].left, c.route[i].left) << i;
            ASSERT_EQ((*back)[i].picture, c.route[i].picture) << i;
        }
    }
}

TEST(RouteCodec, BytesThatAreNotARouteAreRefused) {
    const std::vector<uint8_t> good = RouteCodec::pack(walk(300));
    std::vector<uint8_t> flipped = good;
    // Inverting all eight bits guarantees that the byte differs, whatever it was.
    flipped[flipped.size() / 2] ^= 0xff;
    std::vector<uint8_t> hugeSize = good;
    hugeSize[4] = 0x7f; // claims to unpack into gigabytes
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"nothing", {}},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"a byte changed", flipped},
        {"another format", std::vector<uint8_t>{9, 1, 0, 0, 0, 0}},
        {"a size beyond any route", hugeSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For the empty case data() may be null with size 0, and unpack has to refuse that too.
        EXPECT_FALSE(RouteCodec::unpack(c.bytes.data(), c.bytes.size()).has_value());
    }
}

} // namespace

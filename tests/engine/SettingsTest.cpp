/*
 * Runs the settings store against real SQLite files in temporary directories: values carried
 * through a reopen, unusable, damaged and locked files, a process killed after or during flushes,
 * and a file system that refuses writes. The store is one process-wide instance, so the fixture
 * closes it around each test, and a test that opens it again closes it in between. Plain SQLite
 * calls build the files the store must cope with or hold a lock on them, and captured log lines
 * show which way the store went. The kill tests write in a child process and read in the parent
 * what was left on disk.
 */
#include "engine/Settings.h"
#include "EngineTestSupport.h"
#include "support/KilledChild.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace enginetest;
namespace fs = std::filesystem;

namespace {

// Builds a database with plain SQLite, without going through Settings, so that a test chooses
// schema and rows itself. An ASSERT here returns from this helper only: the test is marked as
// failed, but its caller carries on.
void makeDatabase(const fs::path& file, const std::vector<std::string>& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // All statements run on one connection, so a BEGIN and a COMMIT in the list span what stands
    // between them.
    for (const auto& sql : statements) {
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3_close(db);
}

// Finds the files the store has renamed out of the way, known by ".corrupt-" in their name. Only
// direct entries of `dir` are looked at, and an empty result means that nothing was moved.
std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}

// The directory is new for each test while the store is shared, so SetUp closes whatever an
// earlier test may have left open. TearDown runs before the members are destroyed, so the store is
// closed by the time `dir` goes.
struct SettingsTest : ::testing::Test {
    TempDir dir{"settings-test"};
    Settings& settings = Settings::getInstance();
    fs::path file() const { return dir.path() / Settings::kDefaultFileName; }
    void SetUp() override { settings.close(); }
    void TearDown() override { settings.close(); }
};

// Writes everything, flushes, changes one value, closes and reads it all back through a second
// open. The defaults given to the reads ("default", 777) differ from the stored values, so a lost
// key shows as a wrong value. The strings with a NUL byte are built with explicit lengths, 7 and
// 3, because a plain char pointer would end at the NUL.
TEST_F(SettingsTest, ValuesSurviveReopenWithKeysAndTextTakenLiterally) {
    struct Case {
        std::string key;
        std::string text;
    };
    // Quotes and SQL in keys and values must be stored as they are, never run.
    const std::vector<Case> texts = {
        {"NOW_AREA", "1-3"},
        {"it's", "a 'quoted' \"value\""},
        {"x'); DROP TABLE settings; --", "'; DELETE FROM settings; --"},
        {"EMPTY", ""},
        {"UTF8", "\xE3\x82\xB6\xE3\x83\xB3\xE3\x83\x87\xE3\x83\xAB"},
        {std::string("NUL\0KEY", 7), std::string("a\0b", 3)},
    };
    // The two ends of the int range, and 0 and -1, which must come back as stored values and not
    // as if the key were absent.
    const std::vector<std::pair<std::string, int>> ints = {
        {"DEATH_COUNT", 12}, {"NEGATIVE", -1}, {"MAX", INT_MAX}, {"MIN", INT_MIN}, {"ZERO", 0}};

    // Opened by its directory here and by its file name further down: both must lead to the same
    // file, with the default name added to a directory.
    ASSERT_TRUE(settings.open(dir.path().string()));
    EXPECT_EQ(settings.getPath(), file().string());
    for (const auto& c : texts)
        settings.setStringForKey(c.key, c.text);
    for (const auto& [key, value] : ints)
        settings.setIntegerForKey(key, value);
    ASSERT_TRUE(settings.flush());
    settings.setIntegerForKey("DEATH_COUNT", 13); // pending: close keeps it
    settings.close();

    ASSERT_TRUE(settings.open(file().string()));
    for (const auto& c : texts) {
        EXPECT_TRUE(settings.hasKey(c.key)) << c.key;
        EXPECT_EQ(settings.getStringForKey(c.key, "default"), c.text) << c.key;
    }
    for (const auto& [key, value] : ints) {
        // DEATH_COUNT was flushed as 12 and set to 13 just before close, so reading 13 shows that
        // close writes what is still pending.
        int expected = key == "DEATH_COUNT" ? 13 : value;
        EXPECT_EQ(settings.getIntegerForKey(key, 777), expected) << key;
    }
    EXPECT_FALSE(settings.hasKey("ABSENT"));
    EXPECT_EQ(settings.getIntegerForKey("ABSENT", 50), 50);
    EXPECT_EQ(settings.getStringForKey("ABSENT", "NONE"), "NONE");
    // Values read across kinds the way a text store would give them.
    EXPECT_EQ(settings.getStringForKey("NEGATIVE"), "-1");
    // Text read as an integer gives the number it begins with, so "1-3" reads as 1. Text that
    // begins with no digit gives 0 and not the default 9, because the key does exist.
    EXPECT_EQ(settings.getIntegerForKey("NOW_AREA"), 1);
    EXPECT_EQ(settings.getIntegerForKey("UTF8", 9), 0);
}

// The parent directory does not exist, so no file can be made there. open reports false and logs
// the full path, yet the store stays usable: values can be set and read, while flush returns false
// because nothing reaches a disk.
TEST_F(SettingsTest, UnusableLocationKeepsTheStoreInMemory) {
    LogCapture logs;
    fs::path missing = dir.path() / "no-such-dir" / "settings.sqlite";
    EXPECT_FALSE(settings.open(missing.string()));
    ASSERT_FALSE(logs.lines.empty());
    EXPECT_NE(logs.all().find(missing.string()), std::string::npos) << logs.all();
    settings.setIntegerForKey("LIFE", 99);
    EXPECT_EQ(settings.getIntegerForKey("LIFE"), 99);
    EXPECT_FALSE(settings.flush());
    EXPECT_FALSE(fs::exists(missing));
}

// Each case must end the same way: open succeeds, one log line names the file and the reason, the
// old file lies beside it under a new name with its bytes unchanged, and an empty store takes its
// place. The reason differs from case to case, which shows that each kind of damage is told apart.
TEST_F(SettingsTest, DamagedDatabaseIsMovedAsideAndReplacedByAnEmptyStore) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
        const char* reason; // part of the log line
    };
    const std::vector<Case> cases = {
        {"garbage bytes",
         [](const fs::path& f) { writeFile(f, std::string(3000, '\x5a') + "not a database at all"); },
         "file is not a database"},
        {"table with the wrong schema",
         [](const fs::path& f) {
             // A sound database whose settings table has other columns: SQLite opens it without
             // complaint, so it takes a look at the schema to refuse it.
             makeDatabase(f, {"CREATE TABLE settings (id INTEGER, data BLOB)",
                              "INSERT INTO settings VALUES (1, x'00')"});
         },
         "wrong schema"},
        {"truncated database",
         [](const fs::path& f) {
             // 2000 rows of 100 characters make a table of over 200000 bytes, spread over many
             // pages. One transaction around them spares a commit per row.
             std::vector<std::string> sql = {
                 "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)", "BEGIN"};
             for (int i = 0; i < 2000; ++i) {
                 sql.push_back("INSERT INTO settings VALUES ('KEY" + std::to_string(i) + "', '" +
                               std::string(100, 'v') + "')");
             }
             sql.push_back("COMMIT");
             makeDatabase(f, sql);
             // Keeping two fifths leaves the header in place, so the file still looks like a
             // database, but pages that the table needs are gone.
             fs::resize_file(f, fs::file_size(f) * 2 / 5);
         },
         "quick check failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A directory for each case, so that the single moved file counted below is this case's
        // own.
        TempDir caseDir{"settings-test"};
        fs::path f = caseDir.path() / Settings::kDefaultFileName;
        c.damage(f);
        const std::string before = readFile(f);

        LogCapture logs;
        ASSERT_TRUE(settings.open(f.string()));
        ASSERT_EQ(logs.lines.size(), 1u) << logs.all();
        EXPECT_NE(logs.lines[0].find(f.string()), std::string::npos) << logs.lines[0];
        EXPECT_NE(logs.lines[0].find(c.reason), std::string::npos) << logs.lines[0];
        // KEY1 was among the rows of the truncated database, so its absence shows that the new
        // store starts empty and takes over nothing from the old file.
        EXPECT_FALSE(settings.hasKey("KEY1"));

        auto aside = asideFiles(caseDir.path());
        ASSERT_EQ(aside.size(), 1u);
        // rfind with position 0 can match only at the very start, which makes this a test of the
        // prefix; what follows it in the name is left open.
        EXPECT_EQ(aside[0].filename().string().rfind("settings.sqlite.corrupt-", 0), 0u) << aside[0];
        // Compared inside EXPECT_TRUE so that a mismatch prints the short message and not
        // thousands of raw bytes.
        EXPECT_TRUE(readFile(aside[0]) == before) << "the old file is kept as it was";

        // The replacement is a working store.
        settings.setIntegerForKey("DEATH_COUNT", 4);
        ASSERT_TRUE(settings.flush());
        settings.close();
        ASSERT_TRUE(settings.open(f.string()));
        EXPECT_EQ(settings.getIntegerForKey("DEATH_COUNT"), 4);
        settings.close();
    }
}

// A busy file must not be taken for a damaged one: the store falls back to memory, moves nothing,
// and finds the old value once the lock is gone. A second connection in this process plays the
// other process, since SQLite's locks also keep connections of one process apart.
TEST_F(SettingsTest, DatabaseLockedByAnotherProcessIsLeftAlone) {
    makeDatabase(file(), {"CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)",
                          "INSERT INTO settings VALUES ('DEATH_COUNT', 7)"});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // An exclusive transaction shuts other connections out until it ends, so the store meets a
    // locked file for the whole of its open.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    LogCapture logs;
    EXPECT_FALSE(settings.open(file().string()));
    EXPECT_NE(logs.all().find("memory only"), std::string::npos) << logs.all();
    EXPECT_TRUE(asideFiles(dir.path()).empty()) << "a locked store is not damaged";
    settings.close();

    // The lock has to go before the second open. Reading 7 there, the value put in by
    // makeDatabase, shows that the store in memory left the file alone.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(settings.open(file().string()));
    EXPECT_EQ(settings.getIntegerForKey("DEATH_COUNT"), 7);
}

using testsupport::report;
using testsupport::runChildAndKill;

// The child flushes 1 and "1-1", then sets newer values without a flush and reports. The second
// callback answers false to that report, so the child is killed there, and the parent must find
// the flushed values alone.
TEST_F(SettingsTest, KilledProcessKeepsTheLastFlushedValues) {
    const std::string path = file().string();
    runChildAndKill(
        [&](int fd) {
            Settings& s = Settings::getInstance();
            // _exit leaves without running destructors or exit handlers, which belong to the
            // parent's test run. The codes tell a failed open (3) from a failed flush (4).
            if (!s.open(path)) ::_exit(3);
            s.setIntegerForKey("DEATH_COUNT", 1);
            s.setStringForKey("NOW_AREA", "1-1");
            if (!s.flush()) ::_exit(4);
            s.setIntegerForKey("DEATH_COUNT", 2);
            s.setStringForKey("NOW_AREA", "1-2");
            s.setIntegerForKey("CLEAR_STAGE", 5);
            // Reported after the unflushed values are set, so that they surely exist in the
            // child's memory when the kill comes.
            report(fd, 1);
        },
        [](int) { return false; });

    ASSERT_TRUE(settings.open(path));
    EXPECT_EQ(settings.getIntegerForKey("DEATH_COUNT", -1), 1);
    EXPECT_EQ(settings.getStringForKey("NOW_AREA", "NONE"), "1-1");
    // CLEAR_STAGE was first set after the flush, so not even the key may be on disk.
    EXPECT_FALSE(settings.hasKey("CLEAR_STAGE"));
}

// The child gives all four keys the same number, flushes, reports, and goes on with the next
// number. Wherever the kill falls, the four keys must agree: killed during flush 41 the parent may
// read 40 four times or 41 four times, but no mixture, and no -40 from the values set in between.
TEST_F(SettingsTest, KillDuringFlushesLeavesEveryKeyFromOneFlush) {
    const std::string path = file().string();
    const std::vector<std::string> keys = {"REVIEW", "DEATH_COUNT", "LIFE", "NOW_STAGE"};
    constexpr int kReportsBeforeKill = 40;
    int lastReported = 0;
    runChildAndKill(
        [&](int fd) {
            Settings& s = Settings::getInstance();
            if (!s.open(path)) ::_exit(3);
            for (int generation = 1;; ++generation) {
                for (const auto& key : keys)
                    s.setIntegerForKey(key, generation);
                if (!s.flush()) ::_exit(4);
                // The report follows the flush, so a number that the parent has read is one whose
                // flush had succeeded.
                report(fd, generation);
                // Never flushed: must not show up after the kill.
                for (const auto& key : keys)
                    s.setIntegerForKey(key, -generation);
            }
        },
        [&](int generation) {
            lastReported = generation;
            return generation < kReportsBeforeKill;
        });

    ASSERT_TRUE(settings.open(path));
    int first = settings.getIntegerForKey(keys[0], 0);
    // Not an equality, because the child can complete further flushes between its last report
    // being read and the kill. A lost key reads as 0 and fails here, since generations start at 1.
    EXPECT_GE(first, lastReported);
    for (const auto& key : keys)
        EXPECT_EQ(settings.getIntegerForKey(key, 0), first) << key;
}

} // namespace

namespace {

// An SQLite VFS over the default one whose files cannot be written: every write fails as on a full
// disk (or a read-only file system), and so does making the shared memory of a WAL journal, which
// is where a real full disk first shows when a store is opened.
struct Unwritable {
    // Chooses the error code that writes return; ReadOnly also changes how files are opened.
    enum class Kind { DiskFull, ReadOnly };
    static inline Kind kind = Kind::DiskFull;
    // Null until the first install, which uses that to register the VFS just once.
    static inline sqlite3_vfs* real = nullptr;
    static inline sqlite3_vfs vfs{};
    // One table serves all files opened through this VFS and is filled again at each open. The
    // functions in it keep no state and find their own file through inner().
    static inline sqlite3_io_methods methods{};

    // SQLite allocates szOsFile bytes for a file and treats their start as a sqlite3_file, so
    // `base` has to stay the first member.
    struct File {
        sqlite3_file base;
        sqlite3_file* inner; // the default VFS's file, right behind this struct
    };
    static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }
    static int failure() { return kind == Kind::DiskFull ? SQLITE_FULL : SQLITE_READONLY; }

    // Opens the file through the default VFS in the space behind File, then hands SQLite a method
    // table that passes reads, locks and size queries on and refuses writes and truncation.
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        File* file = reinterpret_cast<File*>(f);
        file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
        if (kind == Kind::ReadOnly && (flags & SQLITE_OPEN_READWRITE)) {
            // A read-only file system cannot make a new file, and a null name is SQLite's way of
            // asking for a temporary one, so both are refused.
            if (!name || !fs::exists(name)) return SQLITE_CANTOPEN;
            // CREATE has to go together with READWRITE, as SQLite accepts it only beside that
            // flag. READWRITE | CREATE | MAIN_DB becomes READONLY | MAIN_DB.
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        }
        int rc = real->xOpen(real, name, file->inner, flags, outFlags);
        if (rc != SQLITE_OK) return rc;
        const sqlite3_io_methods* base = file->inner->pMethods;
        // Starts from the default table so that no slot is left unset, then replaces the slots.
        // The inherited functions expect the default VFS's own file, so a call has to be passed on
        // with inner(g) and not with g.
        methods = *base;
        methods.xClose = [](sqlite3_file* g) { return inner(g)->pMethods->xClose(inner(g)); };
        methods.xRead = [](sqlite3_file* g, void* b, int n, sqlite3_int64 o) {
            return inner(g)->pMethods->xRead(inner(g), b, n, o);
        };
        methods.xWrite = [](sqlite3_file*, const void*, int, sqlite3_int64) { return failure(); };
        methods.xTruncate = [](sqlite3_file*, sqlite3_int64) { return failure(); };
        methods.xSync = [](sqlite3_file* g, int fl) { return inner(g)->pMethods->xSync(inner(g), fl); };
        methods.xFileSize = [](sqlite3_file* g, sqlite3_int64* s) {
            return inner(g)->pMethods->xFileSize(inner(g), s);
        };
        methods.xLock = [](sqlite3_file* g, int l) { return inner(g)->pMethods->xLock(inner(g), l); };
        methods.xUnlock = [](sqlite3_file* g, int l) { return inner(g)->pMethods->xUnlock(inner(g), l); };
        methods.xCheckReservedLock = [](sqlite3_file* g, int* r) {
            return inner(g)->pMethods->xCheckReservedLock(inner(g), r);
        };
        methods.xFileControl = [](sqlite3_file* g, int op, void* a) {
            return inner(g)->pMethods->xFileControl(inner(g), op, a);
        };
        methods.xSectorSize = [](sqlite3_file* g) { return inner(g)->pMethods->xSectorSize(inner(g)); };
        methods.xDeviceCharacteristics = [](sqlite3_file* g) {
            return inner(g)->pMethods->xDeviceCharacteristics(inner(g));
        };
        // The shared memory slots belong to version 2 of the method table and xFetch and xUnfetch
        // to version 3, so SQLite does not use them once iVersion is 1.
        methods.xShmMap = [](sqlite3_file*, int, int, int, void volatile**) { return SQLITE_IOERR_SHMSIZE; };
        methods.xShmLock = nullptr;
        methods.xShmBarrier = nullptr;
        methods.xShmUnmap = nullptr;
        methods.iVersion = 1; // no shared memory: a WAL store opens only as immutable
        methods.xFetch = nullptr;
        methods.xUnfetch = nullptr;
        f->pMethods = &methods;
        return SQLITE_OK;
    }

    // Registers the VFS on the first call; later calls only switch the kind. The test calls it
    // while the store is closed, so that the next open goes through it.
    static void install(Kind k) {
        kind = k;
        if (!real) {
            real = sqlite3_vfs_find(nullptr);
            vfs = *real;
            vfs.zName = "unwritable";
            // Room for File and for the default VFS's file behind it, which open() relies on.
            vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
            vfs.xOpen = open;
            // The 0 keeps this from becoming the default VFS, so other connections still use the
            // real one.
            sqlite3_vfs_register(&vfs, 0);
        }
        Settings::setVfsForTests("unwritable");
    }
    // Undoes the store's choice only; the VFS stays registered with SQLite for the next install.
    static void remove() { Settings::setVfsForTests(""); }
};

} // namespace

// A good store is written normally and then opened through the failing VFS. open returns false,
// but the saved values are read, and a change from 7 to 8 lives in memory while flush fails.
// Without the VFS the file must still have the same bytes and the value 7.
TEST_F(SettingsTest, AStoreThatCannotBeWrittenIsReadAndLeftWhereItIs) {
    for (auto kind : {Unwritable::Kind::DiskFull, Unwritable::Kind::ReadOnly}) {
        SCOPED_TRACE(kind == Unwritable::Kind::DiskFull ? "full disk" : "read-only file system");
        TempDir caseDir{"settings-test"};
        const fs::path f = caseDir.path() / Settings::kDefaultFileName;
        ASSERT_TRUE(settings.open(f.string()));
        settings.setIntegerForKey("DEATH_COUNT", 7);
        settings.setStringForKey("NOW_AREA", "2-3");
        ASSERT_TRUE(settings.flush());
        settings.close();
        // Read after close, so that whatever close itself writes is already part of the bytes
        // compared later.
        const std::string before = readFile(f);

        // Up to remove() the checks are EXPECT and not ASSERT: an ASSERT would return with the VFS
        // still in place, and later tests would run on it.
        Unwritable::install(kind);
        LogCapture logs;
        EXPECT_FALSE(settings.open(f.string())) << "no database to write to";
        EXPECT_EQ(settings.getIntegerForKey("DEATH_COUNT"), 7) << logs.all();
        EXPECT_EQ(settings.getStringForKey("NOW_AREA"), "2-3");
        EXPECT_EQ(logs.all().find("moved aside"), std::string::npos) << logs.all();
        EXPECT_NE(logs.all().find("left as it is"), std::string::npos) << logs.all();
        settings.setIntegerForKey("DEATH_COUNT", 8);
        EXPECT_EQ(settings.getIntegerForKey("DEATH_COUNT"), 8) << "changes live on in memory";
        EXPECT_FALSE(settings.flush());
        settings.close();
        Unwritable::remove();

        EXPECT_TRUE(asideFiles(caseDir.path()).empty());
        EXPECT_TRUE(readFile(f) == before) << "the store is untouched";
        ASSERT_TRUE(settings.open(f.string()));
        EXPECT_EQ(settings.getIntegerForKey("DEATH_COUNT"), 7) << "once writable, the saved values are there";
        settings.close();
    }
}

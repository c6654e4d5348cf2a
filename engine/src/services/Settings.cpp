#include "engine/Settings.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";
constexpr const char* kSelectAll = "SELECT key, value FROM settings";
constexpr const char* kUpsert = "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO "
                                "UPDATE SET value = excluded.value";
// Another process holding the lock is not damage: wait this long for it, then give up without
// moving anything aside.
constexpr int kBusyTimeoutMs = 2000;

// Failures that say the file itself is damaged. Only a file that was read and found so is moved
// aside: a lock, a full disk, an I/O error or a read-only file system say nothing about the file,
// which then stays where it is.
bool isDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// A file name as an SQLite URI path: the characters a URI gives a meaning are escaped.
std::string uriPath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::string& vfsForTests() {
    static std::string name;
    return name;
}

const char* vfsName() { return vfsForTests().empty() ? nullptr : vfsForTests().c_str(); }

// Runs one statement of constant SQL and returns its first text column (empty when it has none).
int execForText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    out.clear();
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        if (const unsigned char* text = sqlite3_column_text(stmt, 0))
            out = reinterpret_cast<const char*>(text);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

int64_t leadingInteger(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

int clampToInt(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Renames `path` and its journal files to "<path>.corrupt-<unix time>[-n]"; returns the new name.
std::string moveAside(const std::string& path) {
    std::error_code ec;
    std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = base;
    for (int n = 1; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    fs::rename(path, aside, ec);
    if (ec) {
        // Could not rename: removing is the only way left to get a usable store.
        ec.clear();
        fs::remove_all(path, ec);
        if (ec || fs::exists(path, ec)) return {}; // neither: the file stays as it is
        aside = "(removed)";
    }
    // A stale journal would be replayed into the new database: it goes with the old file.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (!fs::exists(path + suffix, ec)) continue;
        fs::rename(path + suffix, aside + suffix, ec);
        if (ec) fs::remove(path + suffix, ec);
    }
    return aside;
}

} // namespace

Settings& Settings::getInstance() {
    static Settings settings;
    return settings;
}

Settings::~Settings() { close(); }

bool Settings::open(const std::string& dirOrFile) {
    close();
    std::error_code ec;
    fs::path p(dirOrFile.empty() ? std::string(".") : dirOrFile);
    if (fs::is_directory(p, ec)) p /= kDefaultFileName;
    path_ = p.string();
    opened_ = true;

    std::string reason;
    bool damaged = false;
    if (tryOpen(reason, damaged)) return true;
    const bool existed = fs::exists(path_, ec) || fs::is_symlink(path_, ec);
    if (existed && damaged) {
        std::string aside = moveAside(path_);
        if (!aside.empty()) {
            log("Settings: %s: %s; moved aside to %s and starting with an empty store", path_.c_str(),
                reason.c_str(), aside.c_str());
            if (tryOpen(reason, damaged)) return true;
        } else {
            log("Settings: %s: %s; it cannot be moved aside", path_.c_str(), reason.c_str());
        }
    } else if (existed) {
        // Not damaged, only not writable (or not now): play on what it holds, keep changes in memory.
        std::string readReason;
        if (readOnly(readReason)) {
            log("Settings: %s: %s; the file is left as it is, its %zu values are read and changes are kept "
                "in memory only",
                path_.c_str(), reason.c_str(), values_.size());
            path_.clear();
            return false;
        }
        reason += "; reading it failed too: " + readReason;
    }
    log("Settings: %s: %s; keeping settings in memory only", path_.c_str(), reason.c_str());
    path_.clear();
    return false;
}

bool Settings::readOnly(std::string& reason) {
    // A WAL store on a read-only file system cannot make its shared-memory file: "immutable" then
    // reads the database file alone.
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        closeDatabase();
        values_.clear();
        const std::string uri = "file:" + uriPath(path_) + query;
        int rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfsName());
        if (rc == SQLITE_OK && loadAll(reason)) {
            closeDatabase();
            return true;
        }
        if (rc != SQLITE_OK) reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    }
    closeDatabase();
    return false;
}

void Settings::setVfsForTests(const std::string& name) { vfsForTests() = name; }

bool Settings::tryOpen(std::string& reason, bool& damaged) {
    damaged = false;
    values_.clear();
    auto fail = [&](const std::string& what, int rc) {
        damaged = isDamage(rc);
        reason = what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        closeDatabase();
        return false;
    };
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfsName());
    if (rc != SQLITE_OK) return fail("cannot be opened", rc);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Checks first, before anything writes to the file: a damaged one is moved aside as it was.
    std::string result;
    // The first statement reads the header: a file that is not a database fails here.
    rc = execForText(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'",
                     result);
    if (rc != SQLITE_OK) return fail("quick check failed on the schema", rc);
    const bool hasTable = result != "0";
    // Only the schema and the settings are checked: other tables of the file (the kept attempts of
    // play) look after themselves, and their damage is no reason to move the settings aside.
    rc = execForText(db_, hasTable ? "PRAGMA quick_check(settings)" : "PRAGMA quick_check(sqlite_master)",
                     result);
    if (rc != SQLITE_OK) return fail("quick check failed", rc);
    if (result != "ok") {
        reason = "quick check failed: " + result;
        damaged = true;
        closeDatabase();
        return false;
    }
    if (hasTable) {
        // A table of that name made by something else fails to take these statements.
        rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
        if (rc != SQLITE_OK) {
            fail("settings table has the wrong schema", rc);
            damaged = true;
            return false;
        }
    }
    rc = execForText(db_, "PRAGMA journal_mode=WAL", result);
    if (rc != SQLITE_OK) return fail("cannot use a WAL journal", rc);
    if (result != "wal") {
        reason = "cannot use a WAL journal (journal mode " + result + ")";
        closeDatabase();
        return false;
    }
    rc = execForText(db_, "PRAGMA synchronous=FULL", result);
    if (rc != SQLITE_OK) return fail("cannot set synchronous writes", rc);
    if (!upsert_) {
        rc = execForText(db_, kCreateTable, result);
        if (rc != SQLITE_OK) return fail("cannot create the settings table", rc);
        rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
        if (rc != SQLITE_OK) return fail("cannot prepare writes", rc);
    }
    if (!loadAll(reason, &damaged)) {
        closeDatabase();
        return false;
    }
    return true;
}

bool Settings::loadAll(std::string& reason, bool* damaged) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        reason = std::string("settings table has the wrong schema: ") + sqlite3_errmsg(db_);
        if (damaged) *damaged = (rc & 0xff) == SQLITE_ERROR || isDamage(rc);
        return false;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (!text) continue;
        std::string key(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        switch (sqlite3_column_type(stmt, 1)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            values_[key] = static_cast<int64_t>(sqlite3_column_int64(stmt, 1));
            break;
        case SQLITE_NULL:
            break;
        default: {
            const char* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            int n = sqlite3_column_bytes(stmt, 1);
            values_[key] = value ? std::string(value, static_cast<std::size_t>(n)) : std::string();
        }
        }
    }
    bool ok = rc == SQLITE_DONE;
    if (!ok) reason = std::string("cannot read the settings table: ") + sqlite3_errmsg(db_);
    if (!ok && damaged) *damaged = isDamage(rc);
    sqlite3_finalize(stmt);
    if (!ok) values_.clear();
    return ok;
}

void Settings::closeDatabase() {
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Settings::close() {
    if (!opened_) return;
    flush();
    closeDatabase();
    values_.clear();
    dirty_.clear();
    path_.clear();
    opened_ = false;
}

void Settings::ensureOpen() {
    if (!opened_) open(FileUtils::getInstance().getWritablePath() + kDefaultFileName);
}

int Settings::getIntegerForKey(const std::string& key, int defaultValue) {
    ensureOpen();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* i = std::get_if<int64_t>(&it->second)) return clampToInt(*i);
    return clampToInt(leadingInteger(std::get<std::string>(it->second)));
}

std::string Settings::getStringForKey(const std::string& key, const std::string& defaultValue) {
    ensureOpen();
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* i = std::get_if<int64_t>(&it->second)) return std::to_string(*i);
    return std::get<std::string>(it->second);
}

bool Settings::hasKey(const std::string& key) {
    ensureOpen();
    return values_.count(key) != 0;
}

void Settings::setIntegerForKey(const std::string& key, int value) { set(key, static_cast<int64_t>(value)); }

void Settings::setStringForKey(const std::string& key, const std::string& value) { set(key, value); }

void Settings::set(const std::string& key, Stored value) {
    ensureOpen();
    values_[key] = std::move(value);
    dirty_.insert(key);
}

bool Settings::flush() {
    if (dirty_.empty()) return true;
    if (!db_) return false;
    char* error = nullptr;
    auto failed = [&](const char* what) {
        log("Settings: %s: flush failed (%s): %s", path_.c_str(), what, error ? error : sqlite3_errmsg(db_));
        sqlite3_free(error);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    // IMMEDIATE takes the write lock up front, so the commit cannot fail on a lock upgrade.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, &error) != SQLITE_OK) return failed("begin");
    for (const std::string& key : dirty_) {
        const Stored& value = values_.at(key);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (auto* i = std::get_if<int64_t>(&value)) {
            sqlite3_bind_int64(upsert_, 2, *i);
        } else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_text(upsert_, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        }
        int rc = sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
        if (rc != SQLITE_DONE) return failed("write");
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, &error) != SQLITE_OK) return failed("commit");
    dirty_.clear();
    return true;
}

} // namespace engine

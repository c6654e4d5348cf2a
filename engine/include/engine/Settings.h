#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The key-value settings store: integers and strings by key, kept in an SQLite database.
//
// Writes are held in memory until flush(), which commits all of them as one transaction (WAL
// journal, synchronous FULL): after a crash or a power loss every key holds its last flushed value.
// A database that was read and found damaged is renamed aside ("<file>.corrupt-<unix time>"),
// logged, and replaced by an empty store. One that cannot be written (another process keeps it
// locked, the disk is full, an I/O error, a read-only file system) is left where it is: its values
// are read when they can be, and changes live in memory for the run. Main thread only.
class Settings {
public:
    static constexpr const char* kDefaultFileName = "settings.sqlite";

    static Settings& getInstance();
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Uses the database `dirOrFile` (a directory gets kDefaultFileName inside it). Closes the store
    // in use first. Returns false when no database could be used: the store then lives in memory
    // only. Without a call, the first access opens kDefaultFileName in the writable directory.
    bool open(const std::string& dirOrFile);
    // Flushes pending writes and closes the database; the next access opens the default one.
    void close();
    bool isOpen() const { return opened_; }
    // The database file in use (empty when the store lives in memory only).
    const std::string& getPath() const { return path_; }

    // A text value reads as its leading decimal integer (0 when it has none).
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);
    // An integer value reads as its decimal text.
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key);
    // Commits every write since the last flush as one transaction. False (logged) when the commit
    // failed or there is no database; the writes stay pending and the next flush tries again.
    bool flush();

    // Tests: the SQLite VFS the store opens its files through (empty: the default one).
    static void setVfsForTests(const std::string& name);

private:
    using Stored = std::variant<int64_t, std::string>;

    Settings() = default;
    void ensureOpen();
    // Opens and checks the database at path_; on failure gives the reason, leaves db_ null and
    // says whether the file was found damaged (rather than locked, full, unwritable or unreadable).
    bool tryOpen(std::string& reason, bool& damaged);
    // Reads the values of the database at path_ without writing anything; leaves db_ null.
    bool readOnly(std::string& reason);
    bool loadAll(std::string& reason, bool* damaged = nullptr);
    void closeDatabase();
    void set(const std::string& key, Stored value);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::string path_;
    bool opened_ = false;
    std::map<std::string, Stored> values_;
    std::set<std::string> dirty_;
};

} // namespace engine

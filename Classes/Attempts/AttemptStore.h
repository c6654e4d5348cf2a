#pragma once

#include "Attempts/Attempt.h"

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

// The kept attempts: a table of their own ("attempts") in the settings database, beside the settings
// and never mixed with them. Each attempt is written in one transaction, and only the newest
// kKeptPerStage of a stage stay. A damaged table is dropped and made again (logged); a database that
// cannot be written keeps the attempts of the run in memory. Main thread only.
class AttemptStore {
public:
    static constexpr int kKeptPerStage = 100;
    static constexpr const char* kTable = "attempts";

    // The store of the settings database in use; it follows the settings to another file.
    static AttemptStore& shared();

    // A store of the database `file` as it is, for reading: nothing is made, dropped or written.
    static AttemptStore readOnly(const std::string& file);

    AttemptStore(AttemptStore&& other) noexcept;
    AttemptStore& operator=(AttemptStore&&) = delete;
    AttemptStore(const AttemptStore&) = delete;
    ~AttemptStore();

    // Keeps `attempt` and gives it its number. False when it could not be written: it is then kept
    // in memory for the run (so it still counts and shows), or not at all in a read-only store.
    bool keep(Attempt& attempt);
    // The kept attempts of `stage`, or of every stage when it is empty, oldest first; the routes
    // only `withRoutes` (an attempt whose route cannot be read has none).
    std::vector<Attempt> attempts(const std::string& stage, bool withRoutes);
    // Why the database could not be read, for the commands; empty when it could.
    const std::string& error() const { return error_; }

private:
    AttemptStore() = default;
    // For shared(): the database is the settings' own file, opened again when that changes.
    void followSettings();
    bool open(const std::string& file, bool writable);
    void close();
    // Checks the table and makes it (again, when it is damaged); false when that cannot be done.
    bool prepareTable();
    void rebuild(const std::string& why);
    bool write(Attempt& attempt, int& rc);
    bool read(const std::string& stage, bool withRoutes, std::vector<Attempt>& out, int& rc);
    int nextNumber(const std::string& stage);

    sqlite3* db_ = nullptr;
    std::string file_;
    uint64_t inode_ = 0;
    bool writable_ = false;
    std::string error_;
    // Attempts that could not be written, for the rest of the run.
    std::vector<Attempt> memory_;
};

/*
 * Keeps finished attempts in a SQLite table inside the settings database, with a list in memory as
 * the fallback. shared() first checks which file the settings use and, when it changed, opens it
 * and has prepareTable() test or create the table. keep() numbers and writes an attempt in one
 * transaction, and turns to memory when the write fails. attempts() reads the table and then adds
 * the memory list. When a writable store finds damage, rebuild() removes the table, and the create
 * statements in prepareTable() must run afterwards to make it again.
 */
#include "Attempts/AttemptStore.h"

#include "Attempts/RouteCodec.h"

#include "engine/Log.h"
#include "engine/Settings.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS attempts (id INTEGER PRIMARY KEY, stage TEXT NOT NULL, easy INTEGER NOT "
    "NULL, "
    "number INTEGER NOT NULL, outcome TEXT NOT NULL, kind INTEGER NOT NULL, cause TEXT NOT NULL, "
    "killer TEXT NOT NULL, frames INTEGER NOT NULL, x REAL NOT NULL, y REAL NOT NULL, cut INTEGER NOT NULL, "
    "played_at INTEGER NOT NULL, route BLOB NOT NULL)";
constexpr const char* kCreateIndex = "CREATE INDEX IF NOT EXISTS attempts_by_stage ON attempts (stage, id)";
// readRow() reads these by position, 0 to 11, and the queries append route as column 12, so the
// order here and the numbers there must change together.
constexpr const char* kColumns =
    "stage, easy, number, outcome, kind, cause, killer, frames, x, y, cut, played_at";
// A stage with no rows has a null maximum, which coalesce turns into 0, so its first attempt gets
// number 1.
constexpr const char* kNextNumber = "SELECT coalesce(max(number), 0) + 1 FROM attempts WHERE stage = ?1";
constexpr const char* kInsert =
    "INSERT INTO attempts (stage, easy, number, outcome, kind, cause, killer, frames, x, y, cut, played_at, "
    "route) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)";
// Ids grow with each insert, so the highest ?2 are the newest: with a limit of 100, the 101st row
// of a stage pushes out its oldest.
constexpr const char* kDropOld =
    "DELETE FROM attempts WHERE stage = ?1 AND id NOT IN (SELECT id FROM attempts "
    "WHERE stage = ?1 ORDER BY id DESC LIMIT ?2)";
// Another connection (the settings' own) may hold the write lock for a moment.
constexpr int kBusyTimeoutMs = 2000;

// The statements are the store's own: one the table refuses (SQLITE_ERROR) finds a table that is not
// the one it made, which is damage as much as a malformed page is.
bool isDamage(int rc) {
    // Extended result codes carry the primary code in the low byte: 267, a form of SQLITE_CORRUPT,
    // becomes 11.
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB || rc == SQLITE_ERROR;
}

// One prepared statement, finalized when it goes.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql) {
        // Without a connection nothing is prepared, and step() then reports SQLITE_MISUSE instead
        // of stepping a null statement.
        rc_ = db ? sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) : SQLITE_MISUSE;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return stmt_ != nullptr; }
    int prepareResult() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }
    void bind(int i, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text during the call, which write() needs because
        // it binds temporary strings.
        sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bind(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
    void bind(int i, double v) { sqlite3_bind_double(stmt_, i, v); }
    void bind(int i, const std::vector<uint8_t>& blob) {
        sqlite3_bind_blob(stmt_, i, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    }
    int step() { return stmt_ ? sqlite3_step(stmt_) : rc_; }
    std::string text(int column) const {
        const unsigned char* t = sqlite3_column_text(stmt_, column);
        return t ? std::string(reinterpret_cast<const char*>(t),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
    }
    int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Returns the first column of the first row with rc set to SQLITE_OK, or the connection's message
// with rc left at the failing code. The caller needs both: quick_check can run to a row and still
// return a text other than "ok".
std::string checkResult(sqlite3* db, const char* sql, int& rc) {
    Statement check(db, sql);
    rc = check.ok() ? check.step() : check.prepareResult();
    if (rc == SQLITE_ROW) {
        rc = SQLITE_OK;
        return check.text(0);
    }
    return sqlite3_errmsg(db);
}

bool hasTable(sqlite3* db) {
    Statement find(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'attempts'");
    return find.step() == SQLITE_ROW && find.integer(0) > 0;
}

Attempt readRow(const Statement& row) {
    Attempt a;
    a.stage = row.text(0);
    a.easy = row.integer(1) != 0;
    a.number = static_cast<int>(row.integer(2));
    // A name the parsers do not know still gives a usable row: the outcome falls back to Death,
    // the cause to Other.
    a.outcome = parseOutcome(row.text(3)).value_or(AttemptOutcome::Death);
    a.deathKind = static_cast<int>(row.integer(4));
    a.cause = parseCause(row.text(5)).value_or(DeathCause::Other);
    a.killer = row.text(6);
    a.frames = static_cast<int>(row.integer(7));
    a.x = static_cast<float>(sqlite3_column_double(row.get(), 8));
    a.y = static_cast<float>(sqlite3_column_double(row.get(), 9));
    a.cut = row.integer(10) != 0;
    a.playedAt = row.integer(11);
    return a;
}

} // namespace

AttemptStore& AttemptStore::shared() {
    static AttemptStore store;
    store.followSettings();
    return store;
}

AttemptStore AttemptStore::readOnly(const std::string& file) {
    AttemptStore store;
    store.open(file, false);
    return store;
}

// Taking db_ out of the other store leaves it null there, so only one destructor closes the
// connection.
AttemptStore::AttemptStore(AttemptStore&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), file_(std::move(other.file_)), inode_(other.inode_),
      writable_(other.writable_), error_(std::move(other.error_)), memory_(std::move(other.memory_)) {}

AttemptStore::~AttemptStore() { close(); }

void AttemptStore::close() {
    // The v2 close puts off the real closing until all statements are finalized, such as the probe
    // that prepareTable() may still hold when rebuild() closes the connection.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void AttemptStore::followSettings() {
    engine::Settings& settings = engine::Settings::getInstance();
    const std::string file = settings.isOpen() ? settings.getPath() : std::string();
    // The same name may be a new file (the settings moved a damaged one aside).
    struct stat st {};
    const uint64_t inode = !file.empty() && ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
    // Nothing to do while file and inode are unchanged and the store is open, has no file to open,
    // or has an error noted. The last case keeps a file that failed to open from being tried and
    // logged again at every shared() call; a new inode under the same name does lead to a new try.
    if (file == file_ && inode == inode_ && (db_ || file.empty() || !error_.empty())) return;
    inode_ = inode;
    close();
    memory_.clear();
    error_.clear();
    file_ = file;
    if (!file.empty()) open(file, true);
}

bool AttemptStore::open(const std::string& file, bool writable) {
    file_ = file;
    writable_ = writable;
    error_.clear();
    // The settings made the file; the attempts never make one of their own.
    const int flags = writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    int rc = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        error_ = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        close();
        if (writable)
            engine::log("attempts: %s: %s; attempts are kept in memory", file.c_str(), error_.c_str());
        return false;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (writable) {
        // An attempt lost to a power cut is the least of losses: attempts do not wait for the disk
        // (the write stays atomic; the settings' own writes still do wait).
        exec(db_, "PRAGMA synchronous=NORMAL");
    }
    if (!prepareTable()) {
        close();
        if (writable)
            engine::log("attempts: %s: %s; attempts are kept in memory", file.c_str(), error_.c_str());
        return false;
    }
    return true;
}

bool AttemptStore::prepareTable() {
    int rc = SQLITE_OK;
    if (hasTable(db_)) {
        const std::string result = checkResult(db_, "PRAGMA quick_check(attempts)", rc);
        // Only prepared, never stepped: preparing already fails when one of the columns is
        // missing, which quick_check does not look for.
        Statement probe(db_, std::string("SELECT ") + kColumns + ", route FROM attempts LIMIT 0");
        std::string damage;
        if (rc != SQLITE_OK || result != "ok")
            damage = "check failed: " + result;
        else if (!probe.ok())
            damage = std::string("wrong columns: ") + sqlite3_errmsg(db_);
        if (!damage.empty()) {
            if (!writable_) {
                error_ = "the attempts table is damaged (" + damage + ")";
                return false;
            }
            rebuild(damage);
        }
    } else if (!writable_) {
        return true; // nothing kept yet
    }
    if (writable_ && (exec(db_, kCreate) != SQLITE_OK || exec(db_, kCreateIndex) != SQLITE_OK)) {
        error_ = std::string("cannot make the attempts table: ") + sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

void AttemptStore::rebuild(const std::string& why) {
    engine::log("attempts: %s: the attempts table is damaged (%s); it is dropped and made again",
                file_.c_str(), why.c_str());
    if (exec(db_, "DROP TABLE IF EXISTS attempts") == SQLITE_OK) return;
    // A table too damaged to drop is forgotten instead: the settings table is not touched, and the
    // pages it leaves are reused no more (they hold nothing anyone reads).
    exec(db_, "ROLLBACK");
    exec(db_, "PRAGMA writable_schema=ON");
    // Index rows carry the name of their table in tbl_name, so this removes attempts_by_stage
    // along with the table.
    exec(db_, "DELETE FROM sqlite_master WHERE tbl_name = 'attempts'");
    exec(db_, "PRAGMA writable_schema=OFF");
    // The schema changed under the connection: open it again to read it afresh.
    const std::string file = file_;
    close();
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        exec(db_, "PRAGMA synchronous=NORMAL");
    }
}

// Takes the higher of table and memory, because an attempt that could not be written has used up a
// number too: with 7 the highest in the table and 8 in memory, the next is 9.
int AttemptStore::nextNumber(const std::string& stage) {
    int next = 1;
    if (db_) {
        Statement q(db_, kNextNumber);
        q.bind(1, stage);
        if (q.step() == SQLITE_ROW) next = static_cast<int>(q.integer(0));
    }
    for (const Attempt& a : memory_)
        if (a.stage == stage) next = std::max(next, a.number + 1);
    return next;
}

// Inserts the attempt and trims its stage as one transaction, so a failure in either step rolls
// back both. rc carries the failing code to keep(), which decides from it whether to rebuild. The
// route is packed before the lock is taken, so other connections do not wait for the compression.
bool AttemptStore::write(Attempt& a, int& rc) {
    const std::vector<uint8_t> route = RouteCodec::pack(a.route);
    // IMMEDIATE takes the write lock first: the number read is the one written.
    if ((rc = exec(db_, "BEGIN IMMEDIATE")) != SQLITE_OK) return false;
    a.number = nextNumber(a.stage);
    Statement insert(db_, kInsert);
    insert.bind(1, a.stage);
    insert.bind(2, int64_t{a.easy});
    insert.bind(3, int64_t{a.number});
    insert.bind(4, std::string(outcomeName(a.outcome)));
    insert.bind(5, int64_t{a.deathKind});
    insert.bind(6, std::string(causeName(a.cause)));
    insert.bind(7, a.killer);
    insert.bind(8, int64_t{a.frames});
    insert.bind(9, static_cast<double>(a.x));
    insert.bind(10, static_cast<double>(a.y));
    insert.bind(11, int64_t{a.cut});
    insert.bind(12, a.playedAt);
    insert.bind(13, route);
    rc = insert.step();
    if (rc == SQLITE_DONE) {
        Statement drop(db_, kDropOld);
        drop.bind(1, a.stage);
        drop.bind(2, int64_t{kKeptPerStage});
        rc = drop.step();
    }
    // A finished statement reports SQLITE_DONE but exec() reports SQLITE_OK, so rc becomes
    // SQLITE_OK only through a successful COMMIT.
    if (rc == SQLITE_DONE) rc = exec(db_, "COMMIT");
    if (rc == SQLITE_OK) return true;
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) rc = sqlite3_errcode(db_);
    exec(db_, "ROLLBACK");
    return false;
}

// True means the attempt is in the table. Damage earns one rebuild and a second try; another
// failure, such as a lock held too long, leaves the table alone.
bool AttemptStore::keep(Attempt& attempt) {
    if (db_ && writable_) {
        int rc = SQLITE_OK;
        if (write(attempt, rc)) return true;
        if (isDamage(rc)) {
            rebuild(sqlite3_errstr(rc));
            if (db_ && prepareTable() && write(attempt, rc)) return true;
        }
        engine::log("attempts: %s: writing attempt %d of %s failed (%s); it is kept in memory", file_.c_str(),
                    attempt.number, attempt.stage.c_str(), db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    }
    if (!writable_ && db_) return false;
    attempt.number = nextNumber(attempt.stage);
    memory_.push_back(attempt);
    // The memory keeps no more of a stage than the table would.
    int ofStage = 0;
    for (auto it = memory_.rbegin(); it != memory_.rend(); ++it)
        if (it->stage == attempt.stage) ++ofStage;
    // Each call adds one attempt, so a stage is over by at most one: 101 becomes 100. memory_ is
    // in order of arrival, so the first match is the oldest.
    if (ofStage > kKeptPerStage) {
        auto oldest = std::find_if(memory_.begin(), memory_.end(),
                                   [&](const Attempt& a) { return a.stage == attempt.stage; });
        memory_.erase(oldest);
    }
    return false;
}

// Appends rows to out as they arrive, so a failure midway leaves some there and the caller has to
// discard them.
bool AttemptStore::read(const std::string& stage, bool withRoutes, std::vector<Attempt>& out, int& rc) {
    std::string sql = std::string("SELECT ") + kColumns + ", route FROM attempts" +
                      (stage.empty() ? "" : " WHERE stage = ?1") + " ORDER BY id";
    Statement q(db_, sql);
    if (!stage.empty()) q.bind(1, stage);
    while ((rc = q.step()) == SQLITE_ROW) {
        Attempt a = readRow(q);
        if (withRoutes) {
            const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(q.get(), 12));
            const int size = sqlite3_column_bytes(q.get(), 12);
            if (auto route = RouteCodec::unpack(blob, static_cast<std::size_t>(size)))
                a.route = std::move(*route);
        }
        out.push_back(std::move(a));
    }
    return rc == SQLITE_DONE;
}

// When the table cannot be read, only what is in memory is returned. A writable store rebuilds a
// damaged table, which loses its rows; other errors are noted for error() and leave the table as
// it is.
std::vector<Attempt> AttemptStore::attempts(const std::string& stage, bool withRoutes) {
    std::vector<Attempt> out;
    int rc = SQLITE_OK;
    if (db_ && hasTable(db_) && !read(stage, withRoutes, out, rc)) {
        out.clear();
        const std::string why = sqlite3_errmsg(db_);
        if (writable_ && isDamage(rc)) {
            rebuild(why);
            if (db_) prepareTable();
        } else {
            error_ = "reading the attempts failed: " + why;
            engine::log("attempts: %s: %s", file_.c_str(), error_.c_str());
        }
    }
    for (const Attempt& a : memory_)
        if (stage.empty() || a.stage == stage) {
            out.push_back(a);
            if (!withRoutes) out.back().route.clear();
        }
    return out;
}

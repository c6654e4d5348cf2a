#pragma once

// An SQLite VFS whose files live in memory and whose power can be cut, as a phone loses it.
//
// It keeps what a disk would: for every file the bytes of its last completed sync, and the writes
// and truncations since then; for the directory the names of its last sync (SQLite syncs it when it
// deletes with `syncDir` and on the first sync of a journal), and the creations and deletions
// since. The power goes off just before a chosen change (a write, truncation, sync, creation or
// deletion): at that moment any of the changes since the last sync may have reached the disk or
// not, in any order, and a write may be torn into its 512-byte sectors, each one new, old or
// garbage. The program runs on unaware (what it does after the cut never reaches the disk) until
// restore() brings the power back with the disk as the cut left it. Shared memory is memory: it is
// gone after a cut. Bytes outside what was written never change (SQLite's "powersafe overwrite").
//
// Main thread only. Connections to one file share it as on a disk: its bytes, its shared memory,
// and its locks (SHARED, RESERVED, EXCLUSIVE, as the unix VFS keeps them), so that a connection
// closing while another has the file open leaves the journal to it. The locks on the shared
// memory always succeed: the connections take turns on the one thread.

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace testsupport {

class PowerCutVfs {
public:
    static constexpr const char* kName = "powercut";
    static constexpr std::size_t kTearBytes = 512;

    // Registers the VFS, as the default one when `asDefault` (for code that opens its database
    // without naming a VFS); `seed` drives every choice of a cut.
    explicit PowerCutVfs(std::uint64_t seed, bool asDefault = false) : random_(seed) {
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        vfs_ = *real;
        vfs_.iVersion = 2;
        vfs_.szOsFile = static_cast<int>(sizeof(File));
        vfs_.mxPathname = 512;
        vfs_.pNext = nullptr;
        vfs_.zName = kName;
        vfs_.pAppData = this;
        vfs_.xOpen = &PowerCutVfs::open;
        vfs_.xDelete = &PowerCutVfs::remove;
        vfs_.xAccess = &PowerCutVfs::access;
        vfs_.xFullPathname = &PowerCutVfs::fullPathname;
        vfs_.xSetSystemCall = nullptr;
        vfs_.xGetSystemCall = nullptr;
        vfs_.xNextSystemCall = nullptr;
        previousDefault_ = asDefault ? real : nullptr;
        sqlite3_vfs_register(&vfs_, asDefault ? 1 : 0);
    }
    ~PowerCutVfs() {
        sqlite3_vfs_unregister(&vfs_);
        if (previousDefault_) sqlite3_vfs_register(previousDefault_, 1);
    }
    PowerCutVfs(const PowerCutVfs&) = delete;
    PowerCutVfs& operator=(const PowerCutVfs&) = delete;

    // The power goes off just before the `n`-th change from now (n >= 1); 0 puts off any cut.
    void cutBefore(std::uint64_t n) { cutAt_ = n == 0 ? 0 : changes_ + n; }
    // Cuts the power now, between two changes.
    void cutNow() { takeCut(); }
    bool isCut() const { return cut_; }
    // Changes counted since the VFS was made.
    std::uint64_t changes() const { return changes_; }
    // The change that was the last completed sync of a write-ahead journal ("-wal") before the
    // cut (or up to now, without one): whatever was committed before it is on the disk.
    std::uint64_t lastJournalSync() const { return lastJournalSync_; }

    // The power comes back: the files are what the disk held after the cut (nothing changes when
    // there was none). No file may be open.
    void restore() {
        if (!cut_) return;
        names_.clear();
        for (auto& [name, bytes] : image_) {
            auto inode = std::make_shared<Inode>();
            inode->data = inode->durable = std::move(bytes);
            names_[name] = inode;
        }
        durableNames_ = names_;
        dirPending_.clear();
        shm_.clear();
        image_.clear();
        cut_ = false;
        cutAt_ = 0;
        lastJournalSync_ = 0;
    }

    // The bytes of a file as the program sees them; empty when there is none.
    std::string contents(const std::string& name) const {
        auto it = names_.find(name);
        return it == names_.end() ? std::string() : it->second->data;
    }

private:
    struct Op {
        bool truncate;
        std::int64_t offset; // the new size of a truncation
        std::string bytes;
    };
    struct File;
    struct Inode {
        std::string data;    // what reads see
        std::string durable; // what the last completed sync left on the disk
        std::vector<Op> pending;
        int shared = 0; // connections holding at least a SHARED lock
        const File* reserved = nullptr;
        const File* exclusive = nullptr;
    };
    struct DirOp {
        std::string name;
        std::shared_ptr<Inode> inode; // null: a deletion
    };
    struct File {
        sqlite3_file base;
        PowerCutVfs* owner;
        std::shared_ptr<Inode> inode;
        std::string name;
        bool syncsDirectory; // a journal: its first sync syncs the directory too
        bool deleteOnClose;
        int lockLevel = SQLITE_LOCK_NONE;
        bool mapsShm = false;
    };
    struct Shm {
        std::vector<std::unique_ptr<char[]>> regions;
        int users = 0; // connections that map it
    };

    static PowerCutVfs& of(sqlite3_vfs* vfs) { return *static_cast<PowerCutVfs*>(vfs->pAppData); }
    static File& of(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }

    bool chance(unsigned oneIn) {
        return std::uniform_int_distribution<unsigned>(0, oneIn - 1)(random_) == 0;
    }

    // Every change passes here first: the cut comes before the change it falls on.
    void change() {
        ++changes_;
        if (!cut_ && cutAt_ != 0 && changes_ >= cutAt_) takeCut();
    }

    void syncDirectory() {
        durableNames_ = names_;
        dirPending_.clear();
    }

    void applyTorn(std::string& disk, const Op& op) {
        if (op.truncate) {
            disk.resize(static_cast<std::size_t>(op.offset));
            return;
        }
        const std::size_t offset = static_cast<std::size_t>(op.offset);
        if (disk.size() < offset + op.bytes.size()) disk.resize(offset + op.bytes.size());
        if (chance(2)) { // the whole write made it
            std::memcpy(&disk[offset], op.bytes.data(), op.bytes.size());
            return;
        }
        for (std::size_t at = 0; at < op.bytes.size();) {
            // Sectors of the disk, not of the write: the first piece ends at a sector boundary.
            const std::size_t end =
                std::min(op.bytes.size(), ((offset + at) / kTearBytes + 1) * kTearBytes - offset);
            if (chance(8)) {
                for (std::size_t i = at; i < end; ++i)
                    disk[offset + i] = static_cast<char>(random_());
            } else if (chance(2)) {
                std::memcpy(&disk[offset + at], op.bytes.data() + at, end - at);
            }
            at = end;
        }
    }

    void takeCut() {
        if (cut_) return;
        cut_ = true;
        // The directory: its last synced names, then each later creation or deletion, or not.
        std::map<std::string, std::shared_ptr<Inode>> names = durableNames_;
        for (const DirOp& op : dirPending_) {
            if (!chance(2)) continue;
            if (op.inode) {
                names[op.name] = op.inode;
            } else {
                names.erase(op.name);
            }
        }
        image_.clear();
        for (const auto& [name, inode] : names) {
            std::string disk = inode->durable;
            std::vector<const Op*> reached;
            for (const Op& op : inode->pending)
                if (chance(2)) reached.push_back(&op);
            std::shuffle(reached.begin(), reached.end(), random_);
            for (const Op* op : reached)
                applyTorn(disk, *op);
            image_[name] = std::move(disk);
        }
    }

    // --- the VFS
    static int open(sqlite3_vfs* vfs, const char* zName, sqlite3_file* f, int flags, int* outFlags) {
        PowerCutVfs& self = of(vfs);
        std::string name = zName ? zName : "temp-" + std::to_string(++self.temporaries_);
        std::shared_ptr<Inode> inode;
        if (auto it = self.names_.find(name); it != self.names_.end()) {
            inode = it->second;
        } else if (flags & SQLITE_OPEN_CREATE) {
            self.change();
            inode = std::make_shared<Inode>();
            self.names_[name] = inode;
            self.dirPending_.push_back({name, inode});
        } else {
            f->pMethods = nullptr;
            return SQLITE_CANTOPEN;
        }
        // As the unix VFS does: a journal opened to be made if need be syncs the directory with its
        // first sync, whether or not it was there already.
        const bool journal =
            (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL)) != 0;
        new (f) File{{&kMethods},
                     &self,
                     inode,
                     name,
                     journal && (flags & SQLITE_OPEN_CREATE) != 0,
                     (flags & SQLITE_OPEN_DELETEONCLOSE) != 0 || !zName};
        if (outFlags) *outFlags = flags;
        return SQLITE_OK;
    }
    static int remove(sqlite3_vfs* vfs, const char* zName, int syncDir) {
        PowerCutVfs& self = of(vfs);
        auto it = self.names_.find(zName);
        if (it == self.names_.end()) return SQLITE_IOERR_DELETE_NOENT;
        self.change();
        self.names_.erase(it);
        self.dirPending_.push_back({zName, nullptr});
        if (syncDir) self.syncDirectory();
        return SQLITE_OK;
    }
    static int access(sqlite3_vfs* vfs, const char* zName, int, int* out) {
        *out = of(vfs).names_.count(zName) ? 1 : 0;
        return SQLITE_OK;
    }
    static int fullPathname(sqlite3_vfs*, const char* zName, int n, char* out) {
        sqlite3_snprintf(n, out, "%s", zName);
        return SQLITE_OK;
    }

    // --- a file
    static int close(sqlite3_file* f) {
        unlock(f, SQLITE_LOCK_NONE);
        File& file = of(f);
        PowerCutVfs& self = *file.owner;
        const std::string name = file.name;
        const bool drop = file.deleteOnClose;
        file.~File();
        if (drop && self.names_.count(name)) remove(&self.vfs_, name.c_str(), 0);
        return SQLITE_OK;
    }
    static int read(sqlite3_file* f, void* buffer, int n, sqlite3_int64 offset) {
        const std::string& data = of(f).inode->data;
        const std::size_t at = static_cast<std::size_t>(offset);
        const std::size_t have =
            at < data.size() ? std::min(data.size() - at, static_cast<std::size_t>(n)) : 0;
        if (have) std::memcpy(buffer, data.data() + at, have);
        if (have == static_cast<std::size_t>(n)) return SQLITE_OK;
        std::memset(static_cast<char*>(buffer) + have, 0, static_cast<std::size_t>(n) - have);
        return SQLITE_IOERR_SHORT_READ;
    }
    static int write(sqlite3_file* f, const void* buffer, int n, sqlite3_int64 offset) {
        File& file = of(f);
        file.owner->change();
        std::string& data = file.inode->data;
        const std::size_t at = static_cast<std::size_t>(offset);
        if (data.size() < at + static_cast<std::size_t>(n)) data.resize(at + static_cast<std::size_t>(n));
        std::memcpy(&data[at], buffer, static_cast<std::size_t>(n));
        file.inode->pending.push_back({false, offset, std::string(static_cast<const char*>(buffer), n)});
        return SQLITE_OK;
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        File& file = of(f);
        file.owner->change();
        file.inode->data.resize(static_cast<std::size_t>(size));
        file.inode->pending.push_back({true, size, {}});
        return SQLITE_OK;
    }
    static int sync(sqlite3_file* f, int) {
        File& file = of(f);
        file.owner->change();
        file.inode->durable = file.inode->data;
        file.inode->pending.clear();
        if (file.syncsDirectory) file.owner->syncDirectory();
        file.syncsDirectory = false;
        const std::string journal = "-wal";
        if (!file.owner->cut_ && file.name.size() > journal.size() &&
            file.name.compare(file.name.size() - journal.size(), journal.size(), journal) == 0)
            file.owner->lastJournalSync_ = file.owner->changes_;
        return SQLITE_OK;
    }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) {
        *size = static_cast<sqlite3_int64>(of(f).inode->data.size());
        return SQLITE_OK;
    }
    // SHARED while no other connection holds EXCLUSIVE; RESERVED for one connection at a time;
    // EXCLUSIVE only with no other connection holding SHARED.
    static int lock(sqlite3_file* f, int level) {
        File& file = of(f);
        Inode& inode = *file.inode;
        if (file.lockLevel >= level) return SQLITE_OK;
        if (level == SQLITE_LOCK_SHARED) {
            if (inode.exclusive && inode.exclusive != &file) return SQLITE_BUSY;
            ++inode.shared;
        } else if (level == SQLITE_LOCK_RESERVED) {
            if (inode.reserved && inode.reserved != &file) return SQLITE_BUSY;
            inode.reserved = &file;
        } else {
            if (inode.shared > 1 || (inode.reserved && inode.reserved != &file)) return SQLITE_BUSY;
            inode.exclusive = &file;
            level = SQLITE_LOCK_EXCLUSIVE;
        }
        file.lockLevel = level;
        return SQLITE_OK;
    }
    static int unlock(sqlite3_file* f, int level) {
        File& file = of(f);
        Inode& inode = *file.inode;
        if (file.lockLevel <= level) return SQLITE_OK;
        if (level < SQLITE_LOCK_EXCLUSIVE && inode.exclusive == &file) inode.exclusive = nullptr;
        if (level < SQLITE_LOCK_RESERVED && inode.reserved == &file) inode.reserved = nullptr;
        if (level < SQLITE_LOCK_SHARED && file.lockLevel >= SQLITE_LOCK_SHARED) --inode.shared;
        file.lockLevel = level;
        return SQLITE_OK;
    }
    static int checkReservedLock(sqlite3_file* f, int* out) {
        const File& file = of(f);
        const Inode& inode = *file.inode;
        *out = (inode.reserved && inode.reserved != &file) || (inode.exclusive && inode.exclusive != &file);
        return SQLITE_OK;
    }
    static int fileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
    static int sectorSize(sqlite3_file*) { return 4096; }
    static int deviceCharacteristics(sqlite3_file*) { return SQLITE_IOCAP_POWERSAFE_OVERWRITE; }
    static int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        File& file = of(f);
        Shm& shm = file.owner->shm_[file.name];
        if (!file.mapsShm) {
            file.mapsShm = true;
            ++shm.users;
        }
        auto& regions = shm.regions;
        if (static_cast<std::size_t>(region) >= regions.size()) {
            if (!extend) {
                *out = nullptr;
                return SQLITE_OK;
            }
            while (regions.size() <= static_cast<std::size_t>(region)) {
                regions.emplace_back(new char[static_cast<std::size_t>(size)]);
                std::memset(regions.back().get(), 0, static_cast<std::size_t>(size));
            }
        }
        *out = regions[static_cast<std::size_t>(region)].get();
        return SQLITE_OK;
    }
    static int shmLock(sqlite3_file*, int, int, int) { return SQLITE_OK; }
    static void shmBarrier(sqlite3_file*) {}
    // When the last connection lets go, the next one rebuilds the index from the journal.
    static int shmUnmap(sqlite3_file* f, int) {
        File& file = of(f);
        if (!file.mapsShm) return SQLITE_OK;
        file.mapsShm = false;
        auto it = file.owner->shm_.find(file.name);
        if (it != file.owner->shm_.end() && --it->second.users == 0) file.owner->shm_.erase(it);
        return SQLITE_OK;
    }

    static constexpr sqlite3_io_methods kMethods = {
        2,
        &PowerCutVfs::close,
        &PowerCutVfs::read,
        &PowerCutVfs::write,
        &truncate,
        &sync,
        &fileSize,
        &lock,
        &unlock,
        &checkReservedLock,
        &fileControl,
        &sectorSize,
        &deviceCharacteristics,
        &shmMap,
        &shmLock,
        &shmBarrier,
        &shmUnmap,
        nullptr,
        nullptr,
    };

    sqlite3_vfs vfs_{};
    std::mt19937_64 random_;
    std::uint64_t changes_ = 0;
    std::uint64_t cutAt_ = 0;
    std::uint64_t lastJournalSync_ = 0;
    sqlite3_vfs* previousDefault_ = nullptr;
    bool cut_ = false;
    int temporaries_ = 0;
    std::map<std::string, std::shared_ptr<Inode>> names_;
    std::map<std::string, std::shared_ptr<Inode>> durableNames_;
    std::vector<DirOp> dirPending_;
    std::map<std::string, Shm> shm_;
    std::map<std::string, std::string> image_; // the disk as the cut left it
};

} // namespace testsupport

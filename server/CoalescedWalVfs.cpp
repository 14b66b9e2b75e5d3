// Log writes gathered and written as one: why it is safe.
//
// SQLite appends a commit's frames to the log, then names them in the shared index header, with a
// memory barrier between the header's two copies; only then can another connection read them.
// The frames gathered here are therefore written, at the latest, at that barrier (and before any
// other call on the log file: a read, a sync, a truncation, a size). A connection's own later
// reads of the log see them because they are written before those reads.
//
// A write that fails must fail the commit, as it does without this layer. Only writes over the
// log's existing length are gathered (after a restart the log is written again from its
// beginning, over blocks the file already has, which on ext4 or xfs cannot run out of space); a
// write that extends the file goes straight through, after what was gathered, and SQLite sees its
// error. A gathered write that still fails at the barrier (a failing disk, or a full one under a
// copy-on-write filesystem) cannot be reported there, and the header is about to name frames that
// are not in the file: the process stops before anyone is answered, and at the next start SQLite's
// recovery drops the commit whose frames are incomplete.
#include "server/CoalescedWalVfs.h"

#include "server/AccessLog.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace quorvelle::server {
namespace {

constexpr std::size_t kMostGathered = 4 << 20;
// The system's layer writes at most 128 KiB less a byte in one call (it masks the length), and
// takes a remainder that is a multiple of 128 KiB for a full disk: so it is handed 64 KiB at most.
constexpr std::size_t kMostAWrite = 64 << 10;

sqlite3_vfs* system = nullptr;
sqlite3_vfs layer;

struct File {
    sqlite3_file base;  // first, as SQLite requires
    sqlite3_file* inner;
    bool isLog = false;
    std::vector<char>* gathered = nullptr;  // the run of writes not yet handed over
    sqlite3_int64 runStart = 0;             // its offset in the file
    sqlite3_int64 length = 0;               // the file's length when the run began
};

// The log with gathered writes on this thread: the barrier of any connection hands them over
// (each store connection is used by one thread at a time).
thread_local File* pendingOnThread = nullptr;

File& Of(sqlite3_file* f) {
    return *reinterpret_cast<File*>(f);
}
const sqlite3_io_methods& Inner(File& f) {
    return *f.inner->pMethods;
}

int HandOver(File& f) {
    if (pendingOnThread == &f) pendingOnThread = nullptr;
    if (!f.gathered || f.gathered->empty()) return SQLITE_OK;
    int rc = SQLITE_OK;
    for (std::size_t done = 0; done < f.gathered->size() && rc == SQLITE_OK;) {
        const std::size_t n = std::min(kMostAWrite, f.gathered->size() - done);
        rc = Inner(f).xWrite(f.inner, f.gathered->data() + done, static_cast<int>(n),
                             f.runStart + static_cast<sqlite3_int64>(done));
        done += n;
    }
    f.gathered->clear();
    return rc;
}

int HandOverPendingOnThread() {
    return pendingOnThread ? HandOver(*pendingOnThread) : SQLITE_OK;
}

int Close(sqlite3_file* p) {
    File& f = Of(p);
    const int handed = HandOver(f);
    delete f.gathered;
    f.gathered = nullptr;
    const int rc = Inner(f).xClose(f.inner);
    return handed != SQLITE_OK ? handed : rc;
}

int Read(sqlite3_file* p, void* to, int n, sqlite3_int64 at) {
    File& f = Of(p);
    if (const int rc = HandOver(f); rc != SQLITE_OK) return rc;
    return Inner(f).xRead(f.inner, to, n, at);
}

int Write(sqlite3_file* p, const void* from, int n, sqlite3_int64 at) {
    File& f = Of(p);
    if (!f.isLog) return Inner(f).xWrite(f.inner, from, n, at);
    const bool continues =
        !f.gathered->empty() && at == f.runStart + static_cast<sqlite3_int64>(f.gathered->size());
    if (!continues) {
        if (const int rc = HandOver(f); rc != SQLITE_OK) return rc;
    }
    if (f.gathered->empty()) {
        // Another connection may have cut the log back since (a restart, a close): its length
        // is read again at the start of each run, one fstat a commit.
        if (const int rc = Inner(f).xFileSize(f.inner, &f.length); rc != SQLITE_OK) return rc;
    }
    if (at + n > f.length) {  // the file grows: straight through, so that its error is seen
        if (const int rc = HandOver(f); rc != SQLITE_OK) return rc;
        return Inner(f).xWrite(f.inner, from, n, at);
    }
    if (pendingOnThread && pendingOnThread != &f) {
        if (const int rc = HandOver(*pendingOnThread); rc != SQLITE_OK) return rc;
    }
    const char* bytes = static_cast<const char*>(from);
    try {
        if (f.gathered->empty()) f.runStart = at;
        f.gathered->insert(f.gathered->end(), bytes, bytes + n);
    } catch (const std::bad_alloc&) {
        // No memory to gather in (nothing may leave this callback): written as it comes.
        if (const int rc = HandOver(f); rc != SQLITE_OK) return rc;
        return Inner(f).xWrite(f.inner, from, n, at);
    }
    pendingOnThread = &f;
    // A transaction far larger than a batch (a migration) spills pages to the log as it goes:
    // those are written as they come, a few MiB at a time, and report their own errors.
    if (f.gathered->size() >= kMostGathered) return HandOver(f);
    return SQLITE_OK;
}

int Truncate(sqlite3_file* p, sqlite3_int64 size) {
    File& f = Of(p);
    if (const int rc = HandOver(f); rc != SQLITE_OK) return rc;
    return Inner(f).xTruncate(f.inner, size);
}

int Sync(sqlite3_file* p, int flags) {
    File& f = Of(p);
    if (const int rc = HandOver(f); rc != SQLITE_OK) return rc;
    return Inner(f).xSync(f.inner, flags);
}

int FileSize(sqlite3_file* p, sqlite3_int64* size) {
    File& f = Of(p);
    if (const int rc = HandOver(f); rc != SQLITE_OK) return rc;
    return Inner(f).xFileSize(f.inner, size);
}

int Lock(sqlite3_file* p, int level) {
    return Inner(Of(p)).xLock(Of(p).inner, level);
}
int Unlock(sqlite3_file* p, int level) {
    return Inner(Of(p)).xUnlock(Of(p).inner, level);
}
int CheckReservedLock(sqlite3_file* p, int* out) {
    return Inner(Of(p)).xCheckReservedLock(Of(p).inner, out);
}

int FileControl(sqlite3_file* p, int op, void* arg) {
    File& f = Of(p);
    if (const int rc = HandOver(f); rc != SQLITE_OK) return rc;
    return Inner(f).xFileControl(f.inner, op, arg);
}

int SectorSize(sqlite3_file* p) {
    return Inner(Of(p)).xSectorSize(Of(p).inner);
}
int DeviceCharacteristics(sqlite3_file* p) {
    return Inner(Of(p)).xDeviceCharacteristics(Of(p).inner);
}
int ShmMap(sqlite3_file* p, int region, int size, int extend, void volatile** out) {
    return Inner(Of(p)).xShmMap(Of(p).inner, region, size, extend, out);
}

int ShmLock(sqlite3_file* p, int offset, int n, int flags) {
    if (const int rc = HandOverPendingOnThread(); rc != SQLITE_OK) return rc;
    return Inner(Of(p)).xShmLock(Of(p).inner, offset, n, flags);
}

void ShmBarrier(sqlite3_file* p) {
    // The last moment: the index header is about to name the gathered frames.
    if (HandOverPendingOnThread() != SQLITE_OK) {
        LogLine("database: the log could not be written; stopping so that recovery can run");
        FlushLog();
        std::abort();
    }
    Inner(Of(p)).xShmBarrier(Of(p).inner);
}

int ShmUnmap(sqlite3_file* p, int remove) {
    return Inner(Of(p)).xShmUnmap(Of(p).inner, remove);
}
int Fetch(sqlite3_file* p, sqlite3_int64 at, int n, void** out) {
    return Inner(Of(p)).xFetch(Of(p).inner, at, n, out);
}
int Unfetch(sqlite3_file* p, sqlite3_int64 at, void* page) {
    return Inner(Of(p)).xUnfetch(Of(p).inner, at, page);
}

const sqlite3_io_methods kMethods = {3,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReservedLock,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     Fetch,
                                     Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* p, int flags, int* outFlags) {
    File& f = *new (p) File{};
    f.inner = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(p) + sizeof(File));
    const int rc = system->xOpen(system, name, f.inner, flags, outFlags);
    if (rc != SQLITE_OK || !f.inner->pMethods || f.inner->pMethods->iVersion < 3) {
        // Nothing of this layer to close: SQLite calls no method of a file it failed to open.
        if (rc == SQLITE_OK && f.inner->pMethods) f.inner->pMethods->xClose(f.inner);
        p->pMethods = nullptr;
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    f.isLog = (flags & SQLITE_OPEN_WAL) != 0;
    if (f.isLog) {
        f.gathered = new (std::nothrow) std::vector<char>();
        if (!f.gathered) {
            f.inner->pMethods->xClose(f.inner);
            p->pMethods = nullptr;
            return SQLITE_NOMEM;
        }
    }
    p->pMethods = &kMethods;
    return SQLITE_OK;
}

}  // namespace

const char* CoalescedWalVfsName() {
    static std::once_flag once;
    std::call_once(once, [] {
        system = sqlite3_vfs_find(nullptr);
        layer = *system;
        layer.zName = "quorvelle-log";
        layer.szOsFile = static_cast<int>(sizeof(File)) + system->szOsFile;
        layer.xOpen = Open;
        layer.pNext = nullptr;
        sqlite3_vfs_register(&layer, 0);
    });
    return layer.zName;
}

}  // namespace quorvelle::server

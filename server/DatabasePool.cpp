// The pool of connections shared by both stores, and the choice of store.
#include "server/DatabasePool.h"

#include "server/AccessLog.h"
#include "server/PostgresStore.h"
#include "server/SqliteStore.h"

#include <chrono>
#include <optional>

namespace quorvelle::server {
namespace {

std::atomic<std::uint64_t> nextPoolId{1};

struct LastUsed {
    std::uint64_t pool = 0;
    std::size_t slot = 0;
};
thread_local LastUsed lastUsed;

// The ReadScope active on this thread, the pool it belongs to, and the pool's commit count
// read before its transaction began.
struct ActiveScope {
    std::uint64_t pool = 0;
    Database* db = nullptr;
    std::uint64_t commits = 0;
};
thread_local ActiveScope activeScope;

// The pool whose ReadScopes leave their transaction open on this thread (KeepReads), and the
// transaction left open.
thread_local std::uint64_t keepingFor = 0;
struct KeptRead {
    std::uint64_t pool = 0;
    std::optional<DatabasePool::Lease> lease;
    std::uint64_t commits = 0;
    bool endScheduled = false;  // a caller of KeepReads is to run EndKeptRead()
    ~KeptRead() { DatabasePool::EndKeptRead(); }
};
thread_local KeptRead keptRead;

}  // namespace

DatabasePool::DatabasePool(std::size_t capacity)
    : slots_(capacity == 0 ? 1 : capacity), id_(nextPoolId++) {}

DatabasePool::~DatabasePool() = default;

void DatabasePool::OpenFirst() {
    slots_[0].db = OpenConnection();
    open_ = 1;
}

void DatabasePool::CloseAll() {
    for (auto& slot : slots_)
        slot.db.reset();
    open_ = 0;
}

DatabasePool::Lease::~Lease() {
    if (pool_ && !borrowed_) pool_->Release(slot_);
}

namespace {

void EndReadLogged(Database& db) {
    try {
        db.EndRead();
    } catch (const std::exception& e) {
        LogLine(std::string("ending a read transaction failed: ") + e.what());
    }
}

}  // namespace

DatabasePool::ReadScope::ReadScope(DatabasePool& pool) : pool_(pool) {
    if (activeScope.pool == pool.id_) return;
    if (keptRead.pool == pool.id_ && keptRead.lease) {
        if (keptRead.commits == pool.commits_.load(std::memory_order_acquire)) {
            lease_.emplace(std::move(*keptRead.lease));
            keptRead.lease.reset();
            activeScope = {pool.id_, &**lease_, keptRead.commits};
            return;
        }
        EndKeptRead();  // a write has committed since: read after it
    }
    // Counted before the snapshot is taken: every commit counted is in it.
    const std::uint64_t commits = pool.commits_.load(std::memory_order_acquire);
    lease_.emplace(pool.Acquire());
    (*lease_)->BeginRead();
    activeScope = {pool.id_, &**lease_, commits};
}

DatabasePool::ReadScope::~ReadScope() {
    if (!lease_) return;
    const std::uint64_t commits = activeScope.commits;
    activeScope = {};
    if (keepingFor == pool_.id_ && !keptRead.lease) {
        keptRead.pool = pool_.id_;
        keptRead.lease.emplace(std::move(*lease_));
        lease_.reset();
        keptRead.commits = commits;
        return;
    }
    EndReadLogged(**lease_);
}

DatabasePool::KeepReads::KeepReads(DatabasePool& pool) : outer_(keepingFor) {
    keepingFor = pool.id_;
}

DatabasePool::KeepReads::~KeepReads() {
    keepingFor = outer_;
}

bool DatabasePool::KeepReads::EndIsOurs() {
    if (!keptRead.lease || keptRead.endScheduled) return false;
    keptRead.endScheduled = true;
    return true;
}

void DatabasePool::EndKeptRead() {
    keptRead.endScheduled = false;
    if (!keptRead.lease) return;
    EndReadLogged(**keptRead.lease);
    keptRead.lease.reset();  // back to the pool
}

DatabasePool::ReadScopeAside::ReadScopeAside()
    : pool_(activeScope.pool), db_(activeScope.db), commits_(activeScope.commits) {
    activeScope = {};
}

DatabasePool::ReadScopeAside::~ReadScopeAside() {
    activeScope = {pool_, db_, commits_};
}

DatabasePool::LendConnection::LendConnection(DatabasePool& pool, Database& db) {
    activeScope = {pool.id_, &db, pool.commits_.load(std::memory_order_acquire)};
}

DatabasePool::LendConnection::~LendConnection() = default;  // outer_ puts back what was

bool DatabasePool::Submit(std::function<Finish()>) {
    return false;
}

void DatabasePool::OnWriter(const std::function<void()>& work) {
    work();
}

void DatabasePool::RefreshReadScope() {
    if (activeScope.pool != id_) return;
    activeScope.db->EndRead();
    activeScope.commits = commits_.load(std::memory_order_acquire);
    activeScope.db->BeginRead();
}

bool DatabasePool::TryTake(std::size_t slot) {
    bool expected = false;
    return slots_[slot].busy.compare_exchange_strong(expected, true, std::memory_order_acquire);
}

DatabasePool::Lease DatabasePool::Acquire() {
    if (activeScope.pool == id_) {
        Lease lease(*this, 0);
        lease.borrowed_ = activeScope.db;
        return lease;
    }
    if (lastUsed.pool == id_ && TryTake(lastUsed.slot)) return Lease(*this, lastUsed.slot);
    for (;;) {
        const std::size_t open = open_.load(std::memory_order_acquire);
        for (std::size_t i = 0; i < open; ++i)
            if (TryTake(i)) {
                lastUsed = {id_, i};
                return Lease(*this, i);
            }
        std::unique_lock lock(mutex_);
        if (open_ < slots_.size()) {
            const std::size_t slot = open_;
            slots_[slot].db = OpenConnection();
            slots_[slot].busy = true;
            open_.store(slot + 1, std::memory_order_release);
            lastUsed = {id_, slot};
            return Lease(*this, slot);
        }
        ++waiting_;
        available_.wait_for(lock, std::chrono::milliseconds(10));
        --waiting_;
    }
}

void DatabasePool::Release(std::size_t slot) {
    slots_[slot].busy.store(false, std::memory_order_release);
    if (waiting_.load(std::memory_order_acquire) > 0) {
        std::lock_guard lock(mutex_);
        available_.notify_one();
    }
}

void RunAfterCommit(std::vector<std::function<void()>>& actions) {
    for (auto& action : actions) {
        try {
            action();
        } catch (const std::exception& e) {
            // A follow-up (a counter, a wake-up) is not worth failing a committed change for.
            LogLine(std::string("after-commit action failed: ") + e.what());
        }
    }
}

bool IsPostgresUrl(const std::string& database) {
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

std::string MaskDatabaseUrl(const std::string& database) {
    // postgresql://user:password@host/db?password=... : both forms are hidden.
    std::string out = database;
    const auto scheme = out.find("://");
    if (scheme != std::string::npos) {
        const auto at = out.find('@', scheme + 3);
        const auto colon = out.find(':', scheme + 3);
        if (at != std::string::npos && colon != std::string::npos && colon < at)
            out.replace(colon + 1, at - colon - 1, "***");
    }
    for (std::size_t at = out.find("password="); at != std::string::npos;
         at = out.find("password=", at + 1)) {
        const auto end = out.find('&', at);
        out.replace(at + 9, (end == std::string::npos ? out.size() : end) - at - 9, "***");
    }
    return out;
}

std::unique_ptr<DatabasePool> OpenStore(const StoreSettings& settings) {
    if (settings.database.empty()) return std::make_unique<SqliteStore>(settings);
    if (IsPostgresUrl(settings.database)) return std::make_unique<PostgresStore>(settings);
    throw std::runtime_error(
        "--database takes a postgresql:// URL (or nothing for the SQLite file in the data "
        "folder), not \"" +
        MaskDatabaseUrl(settings.database) + "\"");
}

}  // namespace quorvelle::server

// The server's store: a pool of connections to one database (SQLite file or PostgreSQL) and the
// one way to change it, Write(). Reads borrow a connection with Acquire(); a write job runs as
// one transaction and either commits whole or changes nothing. Notify() inside a write job sends
// an event to every Listen()er of its channel once the job has committed: in this process for
// SQLite, in every process on the same database for PostgreSQL (LISTEN/NOTIFY).
// SqliteStore and PostgresStore implement it; OpenStore() picks one from the settings.
#pragma once

#include "server/Database.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quorvelle::server {

class WriteTransaction;

class DatabasePool {
  public:
    virtual ~DatabasePool();

    // A connection on loan to the calling thread; returned to the pool when this goes away.
    class Lease {
      public:
        Lease(DatabasePool& pool, std::size_t slot) : pool_(&pool), slot_(slot) {}
        Lease(Lease&& other) noexcept
            : pool_(other.pool_),
              slot_(other.slot_),
              redirect_(other.redirect_),
              borrowed_(other.borrowed_) {
            other.pool_ = nullptr;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease();
        Database& operator*() const { return *operator->(); }
        Database* operator->() const {
            return redirect_ ? redirect_ : borrowed_ ? borrowed_ : pool_->slots_[slot_].db.get();
        }
        DatabasePool& pool() const { return *pool_; }

      private:
        friend class DatabasePool;
        friend class SqliteStore;
        DatabasePool* pool_;
        std::size_t slot_;
        Database* redirect_ = nullptr;  // another connection while a write job runs there
        Database* borrowed_ = nullptr;  // the connection of a ReadScope (not this lease's own)
    };

    // The reads of one call in one read transaction on one connection: while a ReadScope lives
    // on a thread, Acquire() there lends out its connection, so that the call's statements share
    // a snapshot and, on SQLite, take the file's read locks once instead of once per statement
    // (PostgreSQL reads need no transaction: nothing is sent). A write job that the thread runs
    // meanwhile is seen by the reads after it: the read transaction starts again.
    class ReadScope {
      public:
        explicit ReadScope(DatabasePool& pool);
        ~ReadScope();
        ReadScope(const ReadScope&) = delete;
        ReadScope& operator=(const ReadScope&) = delete;

      private:
        friend class DatabasePool;
        DatabasePool& pool_;
        std::optional<Lease> lease_;  // empty when an outer scope of this pool is active
    };

    // While one lives on a thread, a ReadScope of `pool` that ends there leaves its read
    // transaction open, and the thread's next ReadScope takes it over unless a write has
    // committed in this process since it began (a reader that was answered after a commit
    // always reads after it): reading calls answered back to back take SQLite's locks once
    // instead of once each. The caller must make sure that EndKeptRead() runs soon on this
    // thread (an event thread: once the calls it has ready now are answered), so that the log
    // is not held. Only for a store whose commits all go through this process (FastReads).
    class KeepReads {
      public:
        explicit KeepReads(DatabasePool& pool);
        ~KeepReads();
        KeepReads(const KeepReads&) = delete;
        KeepReads& operator=(const KeepReads&) = delete;
        // True once for each transaction left open: its EndKeptRead() is the caller's to run.
        bool EndIsOurs();

      private:
        std::uint64_t outer_;
    };
    // Ends the read transaction this thread keeps open, if any.
    static void EndKeptRead();

    // Each thread first tries the connection it used last (no lock, its statements are warm),
    // then any free one, then opens another while under capacity, else waits.
    Lease Acquire();

    // Runs `job` as one write transaction; while it runs, `lease` points at the connection the
    // transaction is on (the calling thread waits). The job's changes are kept only if it calls
    // tx.Commit() and returns normally. Returns once they are committed; rethrows what the job
    // threw (its changes undone). A job may run more than once (PostgreSQL runs it again after
    // a conflict with a concurrent transaction), so it keeps its results only in the database,
    // in tx.AfterCommit() actions and in variables it sets afresh on every run.
    virtual void Write(Lease& lease, const std::function<void(WriteTransaction&)>& job) = 0;

    // What a call run by the writer thread leaves to do once its batch is over, told whether
    // the batch committed.
    using Finish = std::function<void(bool committed)>;
    // For a store with a writer thread (SQLite): runs `call` on it, inside the transaction of a
    // batch, so that a request that writes costs no hand-over between threads. The call's
    // write jobs join that transaction, each in a savepoint (a job that fails undoes only
    // itself), and Write() returns before the commit, so the call must keep its answer until
    // its Finish runs; its reads see the transaction. A call must be quick and must never wait
    // for another thread: every write waits for it. The Finish it returns (if any) runs on the
    // writer once the batch has committed or failed. False, and nothing runs, without a writer
    // thread or once the store is closing.
    virtual bool Submit(std::function<Finish()> call);
    // Runs `work` as a call of the writer thread (at once if this is that thread) and returns
    // once its batch has committed; rethrows what `work` threw, and fails when the batch does.
    // Without a writer thread it runs `work` here. For work that holds a lock around its write
    // jobs which calls on the writer take too: on the writer, nobody holds it while waiting
    // for the writer.
    virtual void OnWriter(const std::function<void()>& work);
    // Returns once every call submitted so far has run and finished and its answer has been
    // handed over (before what they answer through goes away).
    virtual void AwaitCalls() {}

    // Calls `handler` with the payload of every event sent on `channel` after this returns. An
    // empty payload means events may have been missed (a lost connection): resynchronise.
    // Handlers run on a thread of the store; they must be quick and must not write.
    virtual void Listen(const std::string& channel,
                        std::function<void(const std::string& payload)> handler) = 0;

    virtual Database::Engine engine() const = 0;
    // True when reads cost microseconds of this process's CPU (an embedded file), so that a
    // front end may run them on its event threads instead of handing them to workers.
    virtual bool FastReads() const = 0;

  protected:
    explicit DatabasePool(std::size_t capacity);
    // Opens one more pooled connection.
    virtual std::unique_ptr<Database> OpenConnection() = 0;
    // Sends `payload` on `channel` as part of the running write transaction.
    virtual void Notify(WriteTransaction& tx, const std::string& channel,
                        const std::string& payload) = 0;
    // A write job of this thread has committed: an open ReadScope reads from after it.
    void RefreshReadScope();
    // A write has committed (before its caller is answered): kept read transactions are stale.
    void CountCommit() { commits_.fetch_add(1, std::memory_order_release); }
    // While this lives, the thread's ReadScope (if any) lends nothing: for code that runs on
    // this thread on another caller's behalf.
    class ReadScopeAside {
      public:
        ReadScopeAside();
        ~ReadScopeAside();
        ReadScopeAside(const ReadScopeAside&) = delete;
        ReadScopeAside& operator=(const ReadScopeAside&) = delete;

      private:
        std::uint64_t pool_;
        Database* db_;
        std::uint64_t commits_;
    };
    // While this lives, Acquire() and ReadScope on this thread lend out `db`: the reads of a
    // call on the writer thread go through its transaction.
    class LendConnection {
      public:
        LendConnection(DatabasePool& pool, Database& db);
        ~LendConnection();
        LendConnection(const LendConnection&) = delete;
        LendConnection& operator=(const LendConnection&) = delete;

      private:
        ReadScopeAside outer_;
    };
    // Opens slot 0 now (so a wrong setting fails at start).
    void OpenFirst();
    // Closes every pooled connection (the derived class's destructor calls it first).
    void CloseAll();

    friend class WriteTransaction;

  private:
    struct Slot {
        std::unique_ptr<Database> db;
        std::atomic<bool> busy{false};
    };

    bool TryTake(std::size_t slot);
    void Release(std::size_t slot);

    std::vector<Slot> slots_;           // sized to capacity up front; never reallocated
    std::atomic<std::size_t> open_{0};  // slots [0, open_) hold a connection
    std::uint64_t id_;                  // tells this pool from an earlier one at the same address
    std::atomic<std::uint64_t> commits_{0};  // CountCommit()s so far
    std::mutex mutex_;
    std::condition_variable available_;
    std::atomic<int> waiting_{0};
};

// The view a write job has of its transaction: the connection, the commit decision, events,
// and actions to run once the change is committed (outside the transaction).
class WriteTransaction {
  public:
    WriteTransaction(DatabasePool& store, Database& db) : store_(store), db_(db) {}
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    Database& db() { return db_; }
    void AfterCommit(std::function<void()> action) { after_.push_back(std::move(action)); }
    // An event for the Listen()ers of `channel`, delivered only if this job commits.
    void Notify(const std::string& channel, const std::string& payload) {
        store_.Notify(*this, channel, payload);
    }
    // Keeps this job's changes.
    void Commit() { committed_ = true; }

    bool committed() const { return committed_; }
    std::vector<std::function<void()>> TakeAfterCommit() { return std::move(after_); }

  private:
    DatabasePool& store_;
    Database& db_;
    bool committed_ = false;
    std::vector<std::function<void()>> after_;
};

// Runs after-commit actions; one that throws is logged and the others still run.
void RunAfterCommit(std::vector<std::function<void()>>& actions);

// Where the store lives and how large its pool is.
struct StoreSettings {
    std::string database;              // "" = SQLite file below; "postgresql://…" = PostgreSQL
    std::filesystem::path sqliteFile;  // the default SQLite database
    std::size_t connections = 8;       // pooled connections, at most
    int cacheKiB = 2048;               // SQLite page cache per connection
    std::int64_t walCheckpointBytes = 256 << 20;  // SQLite: a write-ahead log past this restarts
};

// Opens the store the settings name and brings its schema up to date. Throws DbError or
// std::runtime_error with a reason a person can act on.
std::unique_ptr<DatabasePool> OpenStore(const StoreSettings& settings);

// True when `database` names a PostgreSQL database.
bool IsPostgresUrl(const std::string& database);

// `database` with any password replaced by "***", for logs.
std::string MaskDatabaseUrl(const std::string& database);

}  // namespace quorvelle::server

// A pool of SQLite connections to one database file, and the one way to change it: write jobs
// run on a dedicated writer thread over one writer connection. Jobs that arrive together share
// one commit (each inside its own savepoint, so a failing job undoes only itself), the writer's
// page cache stays warm, and no request thread ever spins in SQLite's busy handler. Readers
// never wait for the writer. A background thread checkpoints the write-ahead log, so no commit
// waits for the checkpoint's disk syncs.
#pragma once

#include "server/Database.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvelle::server {

class WriteTransaction;

class DatabasePool {
  public:
    static constexpr std::size_t kMaxJobsPerCommit = 64;

    // Opens the writer connection and one reader now, and up to `capacity` readers on demand.
    DatabasePool(const std::filesystem::path& file, std::size_t capacity);
    // Finishes the queued write jobs, then closes every connection.
    ~DatabasePool();

    // A connection on loan to the calling thread; returned to the pool when this goes away.
    class Lease {
      public:
        Lease(DatabasePool& pool, std::size_t slot) : pool_(&pool), slot_(slot) {}
        Lease(Lease&& other) noexcept
            : pool_(other.pool_), slot_(other.slot_), redirect_(other.redirect_) {
            other.pool_ = nullptr;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease();
        Database& operator*() const { return *operator->(); }
        Database* operator->() const {
            return redirect_ ? redirect_ : pool_->slots_[slot_].db.get();
        }
        DatabasePool& pool() const { return *pool_; }

      private:
        friend class DatabasePool;
        DatabasePool* pool_;
        std::size_t slot_;
        Database* redirect_ = nullptr;  // the writer connection while a write job runs
    };

    // Each thread first tries the connection it used last (no lock, its statements are warm),
    // then any free one, then opens another while under capacity, else waits.
    Lease Acquire();

    // Runs `job` as one write transaction on the writer thread; while it runs, `lease` points at
    // the writer connection too (the calling thread waits). The job's changes are kept only if
    // it calls tx.Commit() and returns normally. Returns once they are committed; rethrows what
    // the job threw (its changes undone).
    void Write(Lease& lease, const std::function<void(WriteTransaction&)>& job);

  private:
    struct Slot {
        std::unique_ptr<Database> db;
        std::atomic<bool> busy{false};
    };
    struct Job;

    bool TryTake(std::size_t slot);
    void Release(std::size_t slot);
    void Writes();
    void RunBatch(std::vector<Job*>& batch);
    void Checkpoints();

    std::filesystem::path file_;
    std::vector<Slot> slots_;           // sized to capacity up front; never reallocated
    std::atomic<std::size_t> open_{0};  // slots [0, open_) hold a connection
    std::uint64_t id_;                  // tells this pool from an earlier one at the same address
    std::mutex mutex_;
    std::condition_variable available_;
    std::atomic<int> waiting_{0};

    std::unique_ptr<Database> writerDb_;
    std::mutex queueMutex_;
    std::condition_variable queued_;
    std::deque<Job*> jobs_;
    bool stopping_ = false;
    std::thread writer_;

    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool checkpointStop_ = false;
    std::thread checkpointer_;
};

// The view a write job has of its transaction: the writer connection, the commit decision, and
// actions to run once the change is committed (outside the transaction: pushes, counters).
class WriteTransaction {
  public:
    explicit WriteTransaction(Database& db) : db_(db) {}
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;

    Database& db() { return db_; }
    void AfterCommit(std::function<void()> action) { after_.push_back(std::move(action)); }
    // Keeps this job's changes (they are committed with the job's group).
    void Commit() { committed_ = true; }

  private:
    friend class DatabasePool;
    Database& db_;
    bool committed_ = false;
    std::vector<std::function<void()>> after_;
};

}  // namespace quorvelle::server

// Grouped commits on the writer thread, the checkpoints, and in-process events.
#include "server/SqliteStore.h"

#include "server/AccessLog.h"
#include "server/HandOff.h"
#include "server/Schema.h"

#include <chrono>
#include <stdexcept>
#include <utility>

namespace quorvelle::server {

namespace {

// Transaction control of the writer, prepared once like every other statement.
void Run(SqliteDatabase& db, const char* sql) {
    db.Prepare(sql).Run();
}

thread_local bool inJob = false;                    // this thread is running a write job
thread_local const void* writerThreadOf = nullptr;  // the store this thread is the writer of
constexpr int kCopyPassesBeforeRestart = 4;

// One thread waits until another says it is done. A condition variable, not a semaphore:
// libstdc++'s semaphore spins through a dozen sched_yield() calls before it sleeps, which on a
// busy server took an eighth of its time.
class DoneSignal {
  public:
    void Set() {
        std::lock_guard lock(mutex_);  // held while notifying: the waiter's object goes once done
        done_ = true;
        wake_.notify_one();
    }
    void Wait() {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return done_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
};

}  // namespace

// A queued write: a caller's job (the caller waits for it) or a call for the writer to run (the
// queue owns it).
struct SqliteStore::Job {
    const std::function<void(WriteTransaction&)>* run = nullptr;
    Lease* lease = nullptr;
    std::function<Finish()> call;
    Finish finish;  // what the call left to do after the batch
    std::exception_ptr error;
    DoneSignal done;  // set by the writer once the job's batch is over
};

// The transaction of the batch the writer is running.
struct SqliteStore::Batch {
    std::vector<std::vector<std::function<void()>>> after;  // of the kept jobs, in order
    std::exception_ptr error;  // set once the group has failed: none of it commits
};

thread_local SqliteStore::Batch* SqliteStore::callBatch_ = nullptr;

SqliteStore::SqliteStore(const StoreSettings& settings)
    : DatabasePool(settings.connections),
      file_(settings.sqliteFile),
      cacheKiB_(settings.cacheKiB),
      walLimitBytes_(settings.walCheckpointBytes) {
    writerDb_ = Open();
    MigrateSqlite(*writerDb_);
    {
        auto st = writerDb_->Prepare("PRAGMA page_size");
        if (st.Step()) frameBytes_ = st.Int(0) + 24;  // a frame is a page and its header
    }
    OpenFirst();
    checkpointer_ = std::thread([this] { Checkpoints(); });
    writer_ = std::thread([this] { Writes(); });
}

SqliteStore::~SqliteStore() {
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    jobsReady_.notify_one();
    writer_.join();  // after the jobs queued so far
    {
        std::lock_guard lock(checkpointMutex_);
        checkpointStop_ = true;
    }
    checkpointWake_.notify_all();
    checkpointer_.join();
    // The connections close now; the last one checkpoints fully and removes the log.
    CloseAll();
    writerDb_.reset();
}

std::unique_ptr<SqliteDatabase> SqliteStore::Open() {
    auto db = std::make_unique<SqliteDatabase>(file_);
    const std::string cache = "PRAGMA cache_size=-" + std::to_string(cacheKiB_);
    db->Exec(cache.c_str());
    // Once the log restarts, its file is cut back to this size: twice the restart point, so
    // that under steady writes it keeps its blocks from one round to the next. Cut back to the
    // restart point itself, it lost its end every round and grew it again in the next, and the
    // commits after each restart waited for the filesystem to allocate the blocks once more.
    const std::string limit = "PRAGMA journal_size_limit=" + std::to_string(2 * walLimitBytes_);
    db->Exec(limit.c_str());
    // Checkpoints are this store's to run: the background copy and the writer's restart. The
    // hook replaces the automatic checkpoints (a later PRAGMA wal_autocheckpoint would drop it)
    // and counts the log's frames and the commits.
    sqlite3_wal_hook(db->handle(), &SqliteStore::OnWalCommit, this);
    return db;
}

std::unique_ptr<Database> SqliteStore::OpenConnection() {
    return Open();
}

void SqliteStore::Write(Lease& lease, const std::function<void(WriteTransaction&)>& job) {
    if (inJob) throw std::logic_error("a write job may not start another write job");
    if (callBatch_ && writerThreadOf == this) {
        // A call on the writer: the job joins the batch's transaction.
        std::exception_ptr error;
        RunJob(job, lease, *callBatch_, &error);
        if (callBatch_->error) std::rethrow_exception(callBatch_->error);
        if (error) std::rethrow_exception(error);
        return;
    }
    if (writerThreadOf == this) throw std::logic_error("the writer may not wait for itself");
    Job entry;
    entry.run = &job;
    entry.lease = &lease;
    Enqueue(&entry);
    entry.done.Wait();
    RefreshReadScope();
    if (entry.error) std::rethrow_exception(entry.error);
}

bool SqliteStore::Enqueue(Job* job) {
    bool wake = false;
    {
        std::lock_guard lock(queueMutex_);
        if (stopping_) {
            if (job->call) return false;
            throw std::runtime_error("the database is closing");
        }
        jobs_.push_back(job);
        wake = writerWaiting_;
    }
    if (wake) jobsReady_.notify_one();  // a busy writer takes the job with its next batch
    return true;
}

bool SqliteStore::Submit(std::function<Finish()> call) {
    auto job = std::make_unique<Job>();
    job->call = std::move(call);
    if (!Enqueue(job.get())) return false;
    job.release();  // the writer's now
    return true;
}

void SqliteStore::OnWriter(const std::function<void()>& work) {
    if (callBatch_ && writerThreadOf == this) return work();
    if (writerThreadOf == this) throw std::logic_error("the writer may not wait for itself");
    struct Outcome {
        DoneSignal done;
        bool committed = false;
        std::exception_ptr error;
    } outcome;
    const bool queued = Submit([&outcome, &work]() -> Finish {
        try {
            work();
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return [&outcome](bool committed) {
            outcome.committed = committed;
            outcome.done.Set();
        };
    });
    if (!queued) throw std::runtime_error("the database is closing");
    outcome.done.Wait();
    RefreshReadScope();
    if (outcome.error) std::rethrow_exception(outcome.error);
    if (!outcome.committed) throw std::runtime_error("the write could not be committed");
}

void SqliteStore::AwaitCalls() {
    try {
        // A job queued behind every call so far: its caller is woken once the batch it ran in,
        // and so every batch before it, has handed its answers over.
        auto lease = Acquire();
        Write(lease, [](WriteTransaction&) {});
    } catch (const std::exception&) {
        // Closing already: the writer finishes the queue before it goes.
    }
}

void SqliteStore::Writes() {
    writerThreadOf = this;
    std::vector<Job*> batch;
    batch.reserve(kMaxJobsPerCommit);
    for (;;) {
        {
            std::unique_lock lock(queueMutex_);
            writerWaiting_ = true;
            jobsReady_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            writerWaiting_ = false;
            if (jobs_.empty()) return;  // stopping, and every queued job is done
            while (!jobs_.empty() && batch.size() < kMaxJobsPerCommit) {
                batch.push_back(jobs_.front());
                jobs_.pop_front();
            }
        }
        RunAndAnswer(batch);
        // The callers of write jobs go on once the answers are out: one of them may be waiting
        // to close what the answers go through.
        for (Job* job : batch)
            if (job) job->done.Set();
        batch.clear();
        if (LogIsLarge()) {
            // Every write waits while a restart copies what the background copy has not yet
            // and syncs both files: up to 25 ms of commits, and 2-9 ms of waiting, when it came
            // at any moment. So the background copy runs first (now), and the restart follows
            // it, unless the log is far past its limit.
            if (restartDue_.exchange(false) || LogIsFarTooLarge())
                RestartLog();
            else
                HurryCopy();
        }
    }
}

void SqliteStore::RunAndAnswer(std::vector<Job*>& batch) {
    // The batch's answers, and what its commit wakes, reach each event thread at once.
    const HandOffBatch handOff;
    bool committed = false;
    try {
        committed = RunBatch(batch);
    } catch (...) {
        // Out of memory, say: the callers must still be answered, and the next batch must not
        // find this one's transaction open.
        for (Job* job : batch)
            if (!job->error) job->error = std::current_exception();
        try {
            if (!sqlite3_get_autocommit(writerDb_->handle())) writerDb_->Exec("ROLLBACK");
        } catch (const std::exception&) {
            // Rolled back already.
        }
    }
    for (Job*& job : batch) {
        if (!job->call) continue;
        const std::unique_ptr<Job> owned(std::exchange(job, nullptr));
        if (!owned->finish) continue;
        try {
            owned->finish(committed);
        } catch (const std::exception& e) {
            LogLine(std::string("finishing a call failed: ") + e.what());
        }
    }
}

void SqliteStore::Listen(const std::string& channel,
                         std::function<void(const std::string& payload)> handler) {
    std::lock_guard lock(listenMutex_);
    listeners_.emplace(channel, std::move(handler));
}

void SqliteStore::Notify(WriteTransaction& tx, const std::string& channel,
                         const std::string& payload) {
    // Delivered after the commit, in job order, like every other after-commit action.
    tx.AfterCommit([this, channel, payload] {
        std::lock_guard lock(listenMutex_);
        const auto [first, last] = listeners_.equal_range(channel);
        for (auto it = first; it != last; ++it)
            it->second(payload);
    });
}

bool SqliteStore::RunBatch(std::vector<Job*>& batch) {
    SqliteDatabase& db = *writerDb_;
    Batch state;
    try {
        Run(db, "BEGIN IMMEDIATE");
    } catch (...) {
        state.error = std::current_exception();
    }
    for (Job* job : batch) {
        // After a failure a call still runs, so that it answers (its write jobs fail at once,
        // and its Finish is told that nothing was committed).
        if (job->call)
            RunCall(*job, state);
        else
            RunJob(*job->run, *job->lease, state, &job->error);
    }
    if (!state.error) {
        try {
            Run(db, "COMMIT");
        } catch (...) {
            state.error = std::current_exception();
        }
    }
    if (state.error) {
        // Nothing of the group was committed: every job that had not failed by itself fails
        // with the group's error (a call is told through its Finish).
        try {
            if (!sqlite3_get_autocommit(db.handle())) db.Exec("ROLLBACK");
        } catch (const DbError&) {
            // Already rolled back by SQLite.
        }
        for (Job* job : batch)
            if (!job->error) job->error = state.error;
        return false;
    }
    for (auto& actions : state.after)
        RunAfterCommit(actions);
    return true;
}

void SqliteStore::RunJob(const std::function<void(WriteTransaction&)>& job, Lease& lease,
                         Batch& state, std::exception_ptr* error) {
    if (state.error) return;
    SqliteDatabase& db = *writerDb_;
    try {
        Run(db, "SAVEPOINT job");
    } catch (...) {
        state.error = std::current_exception();
        return;
    }
    WriteTransaction tx(*this, db);
    Database* const redirect = lease.redirect_;
    lease.redirect_ = &db;
    inJob = true;
    try {
        job(tx);
    } catch (...) {
        *error = std::current_exception();
    }
    inJob = false;
    lease.redirect_ = redirect;
    try {
        if (!*error && tx.committed()) {
            Run(db, "RELEASE job");
            state.after.push_back(tx.TakeAfterCommit());
        } else {
            Run(db, "ROLLBACK TO job");
            Run(db, "RELEASE job");
        }
    } catch (...) {
        state.error = std::current_exception();
    }
}

void SqliteStore::RunCall(Job& job, Batch& state) {
    // The call's reads and write jobs go through the batch's transaction.
    const LendConnection lend(*this, *writerDb_);
    callBatch_ = &state;
    try {
        job.finish = job.call();
    } catch (...) {
        job.error = std::current_exception();  // a call answers its own errors: nothing to tell
    }
    callBatch_ = nullptr;
}

bool SqliteStore::LogIsLarge() const {
    return walFrames_.load(std::memory_order_relaxed) * frameBytes_ > walLimitBytes_;
}

bool SqliteStore::LogIsFarTooLarge() const {
    return walFrames_.load(std::memory_order_relaxed) * frameBytes_ > 2 * walLimitBytes_;
}

void SqliteStore::HurryCopy() {
    if (copyWanted_.exchange(true)) return;  // asked already
    std::lock_guard lock(checkpointMutex_);
    checkpointWake_.notify_one();
}

void SqliteStore::RestartLog() {
    // The background copy has just left only the commits made while it ran to copy. This
    // copies those, waits a moment for readers to move to the newest snapshot, and lets the next
    // commit write the log from its beginning again, over the blocks the file already has (and
    // cut it back after a far too large round). When readers do not move in time, the next commit
    // tries again, so the writer is never held up for long.
    sqlite3_busy_handler(writerDb_->handle(), &SqliteStore::WaitBrieflyForReaders, nullptr);
    const int rc = sqlite3_wal_checkpoint_v2(writerDb_->handle(), nullptr,
                                             SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    sqlite3_busy_timeout(writerDb_->handle(), 5000);
    if (rc == SQLITE_OK) {
        walFrames_ = 0;
        restartDue_ = false;
    }
}

int SqliteStore::WaitBrieflyForReaders(void*, int tries) {
    // A reader holds its snapshot for microseconds: poll for it, rather than sleeping in SQLite's
    // steps of milliseconds while every write waits, and give up after about two milliseconds.
    if (tries >= 40) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    return 1;
}

int SqliteStore::OnWalCommit(void* store, sqlite3*, const char*, int frames) {
    auto& self = *static_cast<SqliteStore*>(store);
    self.walFrames_.store(frames, std::memory_order_relaxed);
    self.CountCommit();  // runs after the commit, before its caller is answered
    return SQLITE_OK;
}

void SqliteStore::Checkpoints() {
    SqliteDatabase db(file_);
    std::unique_lock lock(checkpointMutex_);
    // Often, so that the log stays short between restarts; at once when the writer finds the log
    // past its limit.
    for (;;) {
        checkpointWake_.wait_for(lock, std::chrono::milliseconds(25),
                                 [this] { return checkpointStop_ || copyWanted_.load(); });
        if (checkpointStop_) return;
        lock.unlock();
        // PASSIVE: copies what it can without waiting for readers or blocking the writer. Past
        // the limit it copies again while a copy is slow (the commits made meanwhile are what
        // the next one has to copy), so that the writer's restart finds a moment's commits left.
        for (int pass = 0; pass < kCopyPassesBeforeRestart; ++pass) {
            const auto start = std::chrono::steady_clock::now();
            sqlite3_wal_checkpoint_v2(db.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                      nullptr);
            if (!LogIsLarge() ||
                std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1))
                break;
        }
        if (LogIsLarge()) restartDue_ = true;
        copyWanted_ = false;  // a request made during this copy is answered by it
        lock.lock();
    }
}

}  // namespace quorvelle::server

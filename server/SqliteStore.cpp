// Grouped commits written by the callers in turn, the checkpoints, and in-process events.
#include "server/SqliteStore.h"

#include "server/Schema.h"

#include <chrono>
#include <stdexcept>

namespace quorvelle::server {

namespace {

// Transaction control of the writer, prepared once like every other statement.
void Run(SqliteDatabase& db, const char* sql) {
    db.Prepare(sql).Run();
}

thread_local bool inBatch = false;  // this thread is writing a batch (its jobs, their actions)
constexpr int kCopyPassesBeforeRestart = 4;

}  // namespace

struct SqliteStore::Job {
    const std::function<void(WriteTransaction&)>* run = nullptr;
    Lease* lease = nullptr;
    std::exception_ptr error;
    bool finished = false;
    std::condition_variable wake;  // the job is done, or its caller's turn to write has come
};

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
}

SqliteStore::~SqliteStore() {
    {
        std::unique_lock lock(queueMutex_);
        stopping_ = true;
        idle_.wait(lock, [this] { return !writing_ && jobs_.empty(); });
    }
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
    // After a truncating checkpoint the log file is cut back to this size.
    const std::string limit = "PRAGMA journal_size_limit=" + std::to_string(walLimitBytes_);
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
    if (inBatch) throw std::logic_error("a write job may not start another write job");
    Job entry;
    entry.run = &job;
    entry.lease = &lease;
    std::unique_lock lock(queueMutex_);
    if (stopping_) throw std::runtime_error("the database is closing");
    jobs_.push_back(&entry);
    for (;;) {
        entry.wake.wait(lock,
                        [&] { return entry.finished || (!writing_ && jobs_.front() == &entry); });
        if (entry.finished) break;
        WriteBatch(lock);  // this caller's turn: its job and those queued behind it
    }
    lock.unlock();
    RefreshReadScope();
    if (entry.error) std::rethrow_exception(entry.error);
}

void SqliteStore::WriteBatch(std::unique_lock<std::mutex>& lock) {
    writing_ = true;
    std::vector<Job*> batch;
    while (!jobs_.empty() && batch.size() < kMaxJobsPerCommit) {
        batch.push_back(jobs_.front());
        jobs_.pop_front();
    }
    lock.unlock();
    {
        // The jobs are other callers' too: none of them reads through this thread's scope.
        const ReadScopeAside aside;
        inBatch = true;
        try {
            RunBatch(batch);
        } catch (...) {
            // Out of memory, say: the callers waiting behind must still be answered.
            for (Job* job : batch)
                if (!job->error) job->error = std::current_exception();
        }
        inBatch = false;
    }
    lock.lock();
    for (Job* job : batch) {
        job->finished = true;
        job->wake.notify_one();
    }
    if (LogIsLarge()) {
        lock.unlock();
        // Every write waits while a restart copies what the background copy has not yet and
        // syncs both files: up to 25 ms of commits, and 2-9 ms of waiting, when it came at any
        // moment. So the background copy runs first (now), and the restart follows it, unless
        // the log is far past its limit.
        if (restartDue_.exchange(false) || LogIsFarTooLarge())
            RestartLog();
        else
            HurryCopy();
        lock.lock();
    }
    writing_ = false;
    if (!jobs_.empty())
        jobs_.front()->wake.notify_one();  // the next batch is its caller's to write
    else
        idle_.notify_all();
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

void SqliteStore::RunBatch(std::vector<Job*>& batch) {
    SqliteDatabase& db = *writerDb_;
    std::vector<std::vector<std::function<void()>>> after(batch.size());
    std::vector<bool> kept(batch.size(), false);
    std::exception_ptr groupError;
    try {
        Run(db, "BEGIN IMMEDIATE");
    } catch (...) {
        groupError = std::current_exception();
    }
    for (std::size_t i = 0; i < batch.size() && !groupError; ++i) {
        Job& job = *batch[i];
        try {
            Run(db, "SAVEPOINT job");
        } catch (...) {
            groupError = std::current_exception();
            break;
        }
        WriteTransaction tx(*this, db);
        job.lease->redirect_ = &db;
        try {
            (*job.run)(tx);
        } catch (...) {
            job.error = std::current_exception();
        }
        job.lease->redirect_ = nullptr;
        try {
            if (!job.error && tx.committed()) {
                Run(db, "RELEASE job");
                kept[i] = true;
                after[i] = tx.TakeAfterCommit();
            } else {
                Run(db, "ROLLBACK TO job");
                Run(db, "RELEASE job");
            }
        } catch (...) {
            groupError = std::current_exception();
        }
    }
    if (!groupError) {
        try {
            Run(db, "COMMIT");
        } catch (...) {
            groupError = std::current_exception();
        }
    }
    if (groupError) {
        // Nothing of the group was committed: every job that had not failed by itself fails
        // with the group's error.
        try {
            if (!sqlite3_get_autocommit(db.handle())) db.Exec("ROLLBACK");
        } catch (const DbError&) {
            // Already rolled back by SQLite.
        }
        for (Job* job : batch)
            if (!job->error) job->error = groupError;
    } else {
        for (std::size_t i = 0; i < batch.size(); ++i)
            if (kept[i]) RunAfterCommit(after[i]);
    }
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
    // cut the file back to the limit). When readers do not move in time, the next commit tries
    // again, so the writer is never held up for long.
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

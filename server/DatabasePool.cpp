// Reader pool, the writer thread with its grouped commits, and the checkpointer.
#include "server/DatabasePool.h"

#include <chrono>
#include <semaphore>
#include <stdexcept>

namespace quorvelle::server {
namespace {

std::atomic<std::uint64_t> nextPoolId{1};

struct LastUsed {
    std::uint64_t pool = 0;
    std::size_t slot = 0;
};
thread_local LastUsed lastUsed;

}  // namespace

struct DatabasePool::Job {
    const std::function<void(WriteTransaction&)>* run;
    Lease* lease;
    std::exception_ptr error;
    std::binary_semaphore done{0};
};

DatabasePool::DatabasePool(const std::filesystem::path& file, std::size_t capacity)
    : file_(file), slots_(capacity == 0 ? 1 : capacity), id_(nextPoolId++) {
    writerDb_ = std::make_unique<Database>(file_);
    writerDb_->Exec("PRAGMA wal_autocheckpoint=0");
    slots_[0].db = std::make_unique<Database>(file_);
    open_ = 1;
    writer_ = std::thread([this] { Writes(); });
    checkpointer_ = std::thread([this] { Checkpoints(); });
}

DatabasePool::~DatabasePool() {
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    writer_.join();
    {
        std::lock_guard lock(checkpointMutex_);
        checkpointStop_ = true;
    }
    checkpointWake_.notify_all();
    checkpointer_.join();
    // The connections close now; the last one checkpoints fully and removes the log.
}

DatabasePool::Lease::~Lease() {
    if (pool_) pool_->Release(slot_);
}

bool DatabasePool::TryTake(std::size_t slot) {
    bool expected = false;
    return slots_[slot].busy.compare_exchange_strong(expected, true, std::memory_order_acquire);
}

DatabasePool::Lease DatabasePool::Acquire() {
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
            slots_[slot].db = std::make_unique<Database>(file_);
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

void DatabasePool::Write(Lease& lease, const std::function<void(WriteTransaction&)>& job) {
    if (std::this_thread::get_id() == writer_.get_id())
        throw std::logic_error("a write job may not start another write job");
    Job entry{&job, &lease, nullptr};
    {
        std::lock_guard lock(queueMutex_);
        if (stopping_) throw std::runtime_error("the database is closing");
        jobs_.push_back(&entry);
    }
    queued_.notify_one();
    entry.done.acquire();
    if (entry.error) std::rethrow_exception(entry.error);
}

void DatabasePool::Writes() {
    std::vector<Job*> batch;
    for (;;) {
        {
            std::unique_lock lock(queueMutex_);
            queued_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and every job is done
            while (!jobs_.empty() && batch.size() < kMaxJobsPerCommit) {
                batch.push_back(jobs_.front());
                jobs_.pop_front();
            }
        }
        RunBatch(batch);
        batch.clear();
    }
}

void DatabasePool::RunBatch(std::vector<Job*>& batch) {
    Database& db = *writerDb_;
    std::vector<std::vector<std::function<void()>>> after(batch.size());
    std::vector<bool> kept(batch.size(), false);
    std::exception_ptr groupError;
    try {
        db.Exec("BEGIN IMMEDIATE");
    } catch (...) {
        groupError = std::current_exception();
    }
    for (std::size_t i = 0; i < batch.size() && !groupError; ++i) {
        Job& job = *batch[i];
        try {
            db.Exec("SAVEPOINT job");
        } catch (...) {
            groupError = std::current_exception();
            break;
        }
        WriteTransaction tx(db);
        job.lease->redirect_ = &db;
        try {
            (*job.run)(tx);
        } catch (...) {
            job.error = std::current_exception();
        }
        job.lease->redirect_ = nullptr;
        try {
            if (!job.error && tx.committed_) {
                db.Exec("RELEASE job");
                kept[i] = true;
                after[i] = std::move(tx.after_);
            } else {
                db.Exec("ROLLBACK TO job");
                db.Exec("RELEASE job");
            }
        } catch (...) {
            groupError = std::current_exception();
        }
    }
    if (!groupError) {
        try {
            db.Exec("COMMIT");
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
            if (kept[i])
                for (auto& action : after[i]) {
                    try {
                        action();
                    } catch (...) {
                        // A follow-up (a push) is not worth stopping the writer for.
                    }
                }
    }
    for (Job* job : batch)
        job->done.release();
}

void DatabasePool::Checkpoints() {
    Database db(file_);
    std::unique_lock lock(checkpointMutex_);
    while (!checkpointWake_.wait_for(lock, std::chrono::milliseconds(250),
                                     [this] { return checkpointStop_; })) {
        lock.unlock();
        // PASSIVE: copies what it can without waiting for readers or blocking the writer.
        sqlite3_wal_checkpoint_v2(db.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                  nullptr);
        lock.lock();
    }
}

}  // namespace quorvelle::server

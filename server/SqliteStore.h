// The embedded store: a pool of SQLite connections to one WAL file, and one writer thread with
// its own connection. Write jobs that arrive together share one commit (each inside its own
// savepoint, so a failing job undoes only itself): callers queue their jobs and sleep until the
// writer has committed them. A whole request that writes can run on the writer too (Submit), so
// that it costs no hand-over between threads at all. Under load the writer never sleeps
// between batches, and the next batch starts the moment the last one commits (a lock handed
// from caller to caller waited for the next caller's thread to be scheduled, often longer than
// the commit). The writer's page cache stays warm, and no request thread ever spins in SQLite's
// busy handler. Readers never wait for the writer. A background thread copies the write-ahead
// log into the database every few milliseconds without blocking anyone; when the log grows
// past a limit anyway (a busy writer and readers that never pause keep it from restarting by
// itself), the background copy runs at once (again while a copy is slow), and right after it
// the writer copies the little that is left between two commits and restarts the log from its
// beginning.
#pragma once

#include "server/DatabasePool.h"
#include "server/SqliteDatabase.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <thread>

namespace quorvelle::server {

class SqliteStore final : public DatabasePool {
  public:
    static constexpr std::size_t kMaxJobsPerCommit = 64;

    // Opens the writer connection and one reader, and migrates the schema.
    explicit SqliteStore(const StoreSettings& settings);
    // Finishes the queued write jobs, then closes every connection.
    ~SqliteStore() override;

    void Write(Lease& lease, const std::function<void(WriteTransaction&)>& job) override;
    bool Submit(std::function<Finish()> call) override;
    void OnWriter(const std::function<void()>& work) override;
    void AwaitCalls() override;
    void Listen(const std::string& channel,
                std::function<void(const std::string& payload)> handler) override;
    Database::Engine engine() const override { return Database::Engine::kSqlite; }
    bool FastReads() const override { return true; }

  protected:
    std::unique_ptr<Database> OpenConnection() override;
    void Notify(WriteTransaction& tx, const std::string& channel,
                const std::string& payload) override;

  private:
    struct Job;
    struct Batch;

    // Queues a job or call for the writer; false for a call once closing (a job throws).
    bool Enqueue(Job* job);
    void Writes();
    // Runs the batch and answers its calls (which go, nulled out of `batch`).
    void RunAndAnswer(std::vector<Job*>& batch);
    // True when the batch committed.
    bool RunBatch(std::vector<Job*>& batch);
    void RunJob(const std::function<void(WriteTransaction&)>& job, Lease& lease, Batch& state,
                std::exception_ptr* error);
    void RunCall(Job& job, Batch& state);
    bool LogIsLarge() const;
    bool LogIsFarTooLarge() const;
    void HurryCopy();
    void RestartLog();
    static int WaitBrieflyForReaders(void* unused, int tries);
    static int OnWalCommit(void* store, sqlite3* db, const char* name, int frames);
    void Checkpoints();
    std::unique_ptr<SqliteDatabase> Open();

    std::filesystem::path file_;
    int cacheKiB_;
    std::int64_t walLimitBytes_;
    std::int64_t frameBytes_ = 4096 + 24;
    std::atomic<std::int64_t> walFrames_{0};  // in the log after the last commit

    static thread_local Batch* callBatch_;      // on the writer, while it runs a call
    std::unique_ptr<SqliteDatabase> writerDb_;  // the writer thread's alone
    std::mutex queueMutex_;
    std::deque<Job*> jobs_;
    bool writerWaiting_ = false;  // the writer sleeps until jobsReady_
    bool stopping_ = false;
    std::condition_variable jobsReady_;
    std::thread writer_;

    std::mutex listenMutex_;
    std::multimap<std::string, std::function<void(const std::string&)>> listeners_;

    std::mutex checkpointMutex_;
    std::condition_variable checkpointWake_;
    bool checkpointStop_ = false;
    std::atomic<bool> copyWanted_{false};  // the writer found the log past its limit
    std::atomic<bool> restartDue_{false};  // a background copy has just caught up with such a log
    std::thread checkpointer_;
};

}  // namespace quorvelle::server

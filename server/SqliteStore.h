// The embedded store: a pool of SQLite connections to one WAL file, and one writer connection.
// Write jobs that arrive together share one commit (each inside its own savepoint, so a failing
// job undoes only itself), written by the caller of the first of them on its own thread: no
// thread of the store's wakes up for a write, and the callers behind it wait for the commit only
// (the next batch is then the next caller's). The writer's page cache stays warm, and no request
// thread ever spins in SQLite's busy handler. Readers never wait for the writer. A
// background thread copies the write-ahead log into the database every few milliseconds without
// blocking anyone; when the log grows past a limit anyway (a busy writer and readers that never
// pause keep it from restarting by itself), the background copy runs at once (again while a copy
// is slow), and right after it the writer copies the little that is left between two commits and
// restarts the log from its beginning.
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

    void WriteBatch(std::unique_lock<std::mutex>& lock);
    void RunBatch(std::vector<Job*>& batch);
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

    std::unique_ptr<SqliteDatabase> writerDb_;
    std::mutex queueMutex_;
    std::deque<Job*> jobs_;
    bool writing_ = false;  // a caller is writing a batch on writerDb_
    bool stopping_ = false;
    std::condition_variable idle_;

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

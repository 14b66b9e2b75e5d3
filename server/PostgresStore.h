// The store for several server processes: a pool of PostgreSQL connections. A write job runs on
// the caller's own connection as one REPEATABLE READ transaction; when it collides with a
// concurrent transaction of this or another process (the same row changed, a deadlock, a unique
// key taken meanwhile) it is rolled back and run again, so every job sees and leaves a state as
// if the jobs of all processes had run one after another. Events travel with LISTEN/NOTIFY on
// channels named after the schema, so several deployments can share one database. A listener
// thread keeps its own connection and reconnects when it is lost.
#pragma once

#include "server/DatabasePool.h"
#include "server/PostgresDatabase.h"

#include <map>
#include <set>
#include <thread>

namespace quorvelle::server {

class PostgresStore final : public DatabasePool {
  public:
    static constexpr int kMaxAttempts = 20;

    // Connects, migrates the schema (one process at a time), and starts the listener.
    explicit PostgresStore(const StoreSettings& settings);
    ~PostgresStore() override;

    void Write(Lease& lease, const std::function<void(WriteTransaction&)>& job) override;
    void Listen(const std::string& channel,
                std::function<void(const std::string& payload)> handler) override;
    Database::Engine engine() const override { return Database::Engine::kPostgres; }
    bool FastReads() const override { return false; }

    // The full NOTIFY channel name for `channel`.
    const std::string& prefix() const { return prefix_; }

  protected:
    std::unique_ptr<Database> OpenConnection() override;
    void Notify(WriteTransaction& tx, const std::string& channel,
                const std::string& payload) override;

  private:
    void Listener();
    void Dispatch(const std::string& fullChannel, const std::string& payload);

    std::string url_;
    std::string prefix_;  // "qv_<schema>_"

    std::mutex listenMutex_;
    std::condition_variable listening_;
    std::multimap<std::string, std::function<void(const std::string&)>> handlers_;  // full names
    std::set<std::string> active_;  // channels the listener connection has LISTENed to
    bool listenerStop_ = false;
    bool listenerDown_ = false;  // the listener has no connection right now
    int wakePipe_[2] = {-1, -1};
    std::thread listener_;
};

}  // namespace quorvelle::server

// A fixed set of threads that run the requests which wait on the store (writes, and every
// request on PostgreSQL), so that the front end's event threads never block on them.
// Shutdown() runs what is queued, then joins every thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvelle::server {

class WorkerPool {
  public:
    explicit WorkerPool(int threads);
    ~WorkerPool();  // shuts down
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues `job`; false (not run) after Shutdown().
    bool Post(std::function<void()> job);
    void Shutdown();

  private:
    void Work();

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

}  // namespace quorvelle::server

// The HTTP layer's worker pool: each connection is served by one worker for its whole keep-alive
// life, so the pool grows on demand (up to a cap) instead of queueing connections behind busy
// workers; idle workers stay for the next connection. Shutdown() lets queued and running
// connections finish, then joins every worker.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quorvelle::server {

class ElasticThreadPool : public httplib::TaskQueue {
  public:
    ElasticThreadPool(std::size_t initial, std::size_t max);
    ~ElasticThreadPool() override;

    void enqueue(std::function<void()> fn) override;
    void shutdown() override;

  private:
    void Work();

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t unfinished_ = 0;
    std::size_t max_;
    bool shutdown_ = false;
};

}  // namespace quorvelle::server

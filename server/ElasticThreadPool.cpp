// Growing worker pool for httplib.
#include "server/ElasticThreadPool.h"

namespace quorvelle::server {

ElasticThreadPool::ElasticThreadPool(std::size_t initial, std::size_t max) : max_(max) {
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < initial && i < max_; ++i)
        threads_.emplace_back([this] { Work(); });
}

ElasticThreadPool::~ElasticThreadPool() {
    shutdown();
}

void ElasticThreadPool::enqueue(std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(fn));
        // `unfinished_` counts queued and running jobs: more of them than workers means a job
        // would wait for a connection to close.
        ++unfinished_;
        if (!shutdown_ && unfinished_ > threads_.size() && threads_.size() < max_)
            threads_.emplace_back([this] { Work(); });
    }
    ready_.notify_one();
}

void ElasticThreadPool::shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        shutdown_ = true;
        threads.swap(threads_);
    }
    ready_.notify_all();
    for (auto& t : threads)
        t.join();
}

void ElasticThreadPool::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return shutdown_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // shutting down with nothing left to do
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
        std::lock_guard lock(mutex_);
        --unfinished_;
    }
}

}  // namespace quorvelle::server

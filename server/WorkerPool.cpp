// Worker threads with one shared queue.
#include "server/WorkerPool.h"

#include "server/AccessLog.h"

namespace quorvelle::server {

// Jobs pass through one mutex-guarded deque: Post appends at the back and wakes one thread, and
// Work takes from the front and runs the job with the lock released. Once Shutdown sets stopping_,
// Post refuses new jobs, while the threads finish the backlog before they are joined.
WorkerPool::WorkerPool(int threads) {
    for (int i = 0; i < (threads < 1 ? 1 : threads); ++i)
        threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    Shutdown();
}

bool WorkerPool::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return false;
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
    return true;
}

void WorkerPool::Shutdown() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && threads_.empty()) return;
        stopping_ = true;
    }
    ready_.notify_all();
    for (auto& t : threads_)
        t.join();
    threads_.clear();
}

void WorkerPool::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // An empty queue gets past the wait only when stopping_ is set, so a thread leaves
            // after the backlog is gone.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // A std::exception escaping the thread function would terminate the process; caught here,
        // it costs only this job.
        try {
            job();
        } catch (const std::exception& e) {
            LogLine(std::string("server error: ") + e.what());
        }
    }
}

}  // namespace quorvelle::server

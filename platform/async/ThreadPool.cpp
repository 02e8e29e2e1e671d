#include "platform/async/ThreadPool.h"

#include <algorithm>

namespace platform {

namespace {
thread_local const ThreadPool* currentPool = nullptr;
}

ThreadPool& ThreadPool::Shared() {
    // The loop is created first so that it outlives the pool: jobs run while the pool shuts down
    // may still post to the main thread.
    FrameLoop::Main();
    static ThreadPool pool(std::max(2, static_cast<int>(std::thread::hardware_concurrency())));
    return pool;
}

ThreadPool::ThreadPool(int maxWorkers) : maxWorkers_(std::max(1, maxWorkers)) { workers_.reserve(maxWorkers_); }

int ThreadPool::WorkerCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(workers_.size());
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_) worker.join();
}

void ThreadPool::Enqueue(std::function<void()> job) {
    // Known to the frame loop from now on, so that lockstep waits for it and orders what it posts.
    auto tracked = FrameLoop::Main().TrackJob(std::move(job));
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(tracked));
        // Jobs already waiting have idle workers woken for them; this one needs a worker of its own.
        if (static_cast<int>(jobs_.size()) > idle_ && static_cast<int>(workers_.size()) < maxWorkers_)
            workers_.emplace_back([this] { WorkerLoop(); });
    }
    wake_.notify_one();
}

bool ThreadPool::IsWorkerThread() const { return currentPool == this; }

void ThreadPool::WorkerLoop() {
    currentPool = this;
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ++idle_;
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            --idle_;
            if (jobs_.empty()) return;  // stopping, and nothing left to run
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        try {
            job();
        } catch (...) {
            ReportUnhandledTaskError(std::current_exception());
        }
    }
}

} // namespace platform

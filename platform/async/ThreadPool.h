// The process-wide thread pool and the hops between it and the main thread. Work reaches the main
// thread through FrameLoop::Main().Post, which the loop drains at the start of every frame (and
// FrameLoop::Drain on demand); a FrameLoop::Reset drops what is still waiting there. Every job is
// tracked by the frame loop: in lockstep, work queued in one frame comes back at the start of the
// next, which waits for it.
#pragma once

#include <condition_variable>
#include <coroutine>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/FrameLoop.h"

namespace platform {

class ThreadPool {
public:
    // Up to one worker per core (at least two), joined at exit.
    static ThreadPool& Shared();

    // Workers start as jobs need them: a job queued while every started worker is busy starts one
    // more, up to `maxWorkers`. So a pool runs no more threads than jobs it had to run at once.
    explicit ThreadPool(int maxWorkers);
    // Runs the jobs still queued, then joins the workers.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Jobs start in the order queued. A job that throws is reported to the console as unhandled.
    void Enqueue(std::function<void()> job);
    // The workers started so far.
    int WorkerCount() const;
    int MaxWorkerCount() const { return maxWorkers_; }
    // Whether the calling thread is one of this pool's workers.
    bool IsWorkerThread() const;

private:
    void WorkerLoop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    int maxWorkers_;
    int idle_ = 0;  // started workers waiting for a job
    std::vector<std::thread> workers_;
};

// Runs `fn` on the shared pool. The task completes on the main thread with fn's result or error;
// a token cancelled before fn starts skips it and cancels the task.
template <class F, class R = std::remove_cvref_t<std::invoke_result_t<std::decay_t<F>&>>>
Task<R> RunOnThreadPool(F&& fn, CancellationToken token = {}) {
    if (token.IsCancellationRequested()) return Task<R>::FromCanceled();
    TaskCompletionSource<R> source;
    auto job = std::make_shared<std::decay_t<F>>(std::forward<F>(fn));
    ThreadPool::Shared().Enqueue([job, source, token] {
        auto complete = [source](auto set) {
            FrameLoop::Main().Post([source, set]() mutable { set(source); });
        };
        if (token.IsCancellationRequested()) {
            complete([](TaskCompletionSource<R>& s) { s.TrySetCanceled(); });
            return;
        }
        try {
            if constexpr (std::is_void_v<R>) {
                (*job)();
                complete([](TaskCompletionSource<R>& s) { s.TrySetResult(); });
            } else {
                auto result = std::make_shared<std::optional<R>>((*job)());
                complete([result](TaskCompletionSource<R>& s) { s.TrySetResult(std::move(**result)); });
            }
        } catch (...) {
            complete([e = std::current_exception()](TaskCompletionSource<R>& s) { s.TrySetException(e); });
        }
    });
    return source.GetTask();
}

// Continues the awaiting coroutine on a pool thread (always hops, even from a worker): the shared
// pool's, or that of a pool of the caller's own, which must outlive the await.
struct SwitchToThreadPoolAwaiter {
    ThreadPool* pool = nullptr;  // none: the shared pool
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const {
        (pool ? *pool : ThreadPool::Shared()).Enqueue([handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}
};
inline SwitchToThreadPoolAwaiter SwitchToThreadPool() { return {}; }
inline SwitchToThreadPoolAwaiter SwitchToThreadPool(ThreadPool& pool) { return {&pool}; }

// Continues on the main thread: at once when already there, else at the next drain of posted work.
// A cancelled token makes the await throw OperationCanceledException once on the main thread.
struct SwitchToMainThreadAwaiter {
    CancellationToken token;
    bool await_ready() const { return FrameLoop::Main().IsMainThread(); }
    void await_suspend(std::coroutine_handle<> handle) const {
        FrameLoop::Main().Post([handle] { handle.resume(); });
    }
    void await_resume() const { token.ThrowIfCancellationRequested(); }
};
inline SwitchToMainThreadAwaiter SwitchToMainThread(CancellationToken token = {}) { return {std::move(token)}; }

} // namespace platform

// Task<T>: an awaitable result driven by the frame loop. A task coroutine starts eagerly and runs
// until its first wait; awaiting a finished task goes on at once. Continuations run on the
// thread that completes the task, in the order they were added. Tasks are shared handles: every
// copy sees the same result, and a task can be awaited any number of times.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// Thrown into a task's awaiters when the task was cancelled.
class OperationCanceledException : public std::runtime_error {
public:
    OperationCanceledException() : std::runtime_error("The operation was canceled.") {}
    explicit OperationCanceledException(const std::string& message) : std::runtime_error(message) {}
};

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

namespace detail {

template <class T>
struct TaskValue {
    std::optional<T> value;
};
template <>
struct TaskValue<void> {};

template <class T>
class TaskState : public TaskValue<T> {
public:
    TaskStatus Status() const {
        std::lock_guard lock(mutex_);
        return status_;
    }
    bool IsDone() const { return Status() != TaskStatus::Pending; }

    template <class... A>
    bool TrySucceed(A&&... a) {
        std::vector<std::function<void()>> run;
        {
            std::lock_guard lock(mutex_);
            if (status_ != TaskStatus::Pending) return false;
            if constexpr (!std::is_void_v<T>) this->value.emplace(std::forward<A>(a)...);
            status_ = TaskStatus::Succeeded;
            run.swap(continuations_);
        }
        for (auto& c : run) c();
        return true;
    }

    bool TryFail(std::exception_ptr e) {
        bool canceled = false;
        try {
            std::rethrow_exception(e);
        } catch (const OperationCanceledException&) {
            canceled = true;
        } catch (...) {
        }
        std::vector<std::function<void()>> run;
        {
            std::lock_guard lock(mutex_);
            if (status_ != TaskStatus::Pending) return false;
            error_ = e;
            status_ = canceled ? TaskStatus::Canceled : TaskStatus::Faulted;
            run.swap(continuations_);
        }
        for (auto& c : run) c();
        return true;
    }

    // Runs `c` when the task is done (at once when it already is).
    void OnDone(std::function<void()> c) {
        {
            std::lock_guard lock(mutex_);
            if (status_ == TaskStatus::Pending) {
                continuations_.push_back(std::move(c));
                return;
            }
        }
        c();
    }

    std::exception_ptr Error() const {
        std::lock_guard lock(mutex_);
        return error_;
    }

    void ThrowIfFailed() const {
        auto e = Error();
        if (e) std::rethrow_exception(e);
    }

private:
    mutable std::mutex mutex_;
    TaskStatus status_ = TaskStatus::Pending;
    std::exception_ptr error_;
    std::vector<std::function<void()>> continuations_;
};

} // namespace detail

template <class T = void>
class Task;

template <class T>
class TaskCompletionSource;

namespace detail {

template <class T>
struct TaskPromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->TryFail(std::current_exception()); }
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
    Task<T> get_return_object();
    template <class U>
    void return_value(U&& v) { this->state->TrySucceed(std::forward<U>(v)); }
};

template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
    Task<void> get_return_object();
    void return_void() { this->state->TrySucceed(); }
};

} // namespace detail

template <class T>
class Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using value_type = T;

    // An empty task handle; awaiting it fails.
    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

    bool IsValid() const { return state_ != nullptr; }
    TaskStatus Status() const { return state_ ? state_->Status() : TaskStatus::Faulted; }
    bool IsCompleted() const { return state_ && state_->IsDone(); }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Succeeded; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    std::exception_ptr Exception() const { return state_ ? state_->Error() : nullptr; }

    // The result of a finished task; rethrows its error. Fails when the task is still running.
    decltype(auto) Result() const {
        Check();
        if (!state_->IsDone()) throw std::logic_error("Task is not completed");
        state_->ThrowIfFailed();
        if constexpr (!std::is_void_v<T>) return (*state_->value);
    }

    // Runs `callback` once the task is done (at once if it already is).
    void OnCompleted(std::function<void()> callback) const {
        Check();
        state_->OnDone(std::move(callback));
    }

    // Runs `callback` with this task once it is done. The waiting callback holds the task weakly, so
    // a task that never finishes and is dropped by everyone else is freed with its callbacks.
    void OnCompletedWith(std::function<void(const Task&)> callback) const {
        Check();
        std::weak_ptr<detail::TaskState<T>> weak = state_;
        state_->OnDone([weak, callback = std::move(callback)] {
            // Whoever completes a task holds it, so the state is alive while its callbacks run.
            if (auto state = weak.lock()) callback(Task(std::move(state)));
        });
    }

    // Starts the task without awaiting it: a failure is reported to the console as unhandled.
    void Forget() const;

    static Task FromException(std::exception_ptr e) {
        auto s = std::make_shared<detail::TaskState<T>>();
        s->TryFail(std::move(e));
        return Task(std::move(s));
    }
    static Task FromCanceled() { return FromException(std::make_exception_ptr(OperationCanceledException())); }

    struct Awaiter {
        std::shared_ptr<detail::TaskState<T>> state;
        bool await_ready() const { return state->IsDone(); }
        void await_suspend(std::coroutine_handle<> h) const {
            state->OnDone([h] { h.resume(); });
        }
        // A copy: every awaiter of a shared task sees the same value.
        T await_resume() const {
            state->ThrowIfFailed();
            if constexpr (!std::is_void_v<T>) return *state->value;
        }
    };

    Awaiter operator co_await() const {
        Check();
        return Awaiter{state_};
    }

    const std::shared_ptr<detail::TaskState<T>>& State() const { return state_; }

private:
    void Check() const {
        if (!state_) throw std::logic_error("Task is empty");
    }
    std::shared_ptr<detail::TaskState<T>> state_;
};

template <class T>
Task<T> detail::TaskPromise<T>::get_return_object() {
    return Task<T>(this->state);
}
inline Task<void> detail::TaskPromise<void>::get_return_object() { return Task<void>(this->state); }

template <class T>
Task<std::decay_t<T>> FromResult(T&& value) {
    auto s = std::make_shared<detail::TaskState<std::decay_t<T>>>();
    s->TrySucceed(std::forward<T>(value));
    return Task<std::decay_t<T>>(std::move(s));
}

inline Task<void> CompletedTask() {
    auto s = std::make_shared<detail::TaskState<void>>();
    s->TrySucceed();
    return Task<void>(std::move(s));
}

// A task completed by hand, from any thread.
template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : state_(std::make_shared<detail::TaskState<T>>()) {}

    Task<T> GetTask() const { return Task<T>(state_); }

    template <class... A>
    bool TrySetResult(A&&... a) { return state_->TrySucceed(std::forward<A>(a)...); }
    bool TrySetException(std::exception_ptr e) { return state_->TryFail(std::move(e)); }
    bool TrySetCanceled() { return state_->TryFail(std::make_exception_ptr(OperationCanceledException())); }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

// Reports a fire-and-forget task's failure to the console as an unhandled error.
void ReportUnhandledTaskError(std::exception_ptr e);

template <class T>
void Task<T>::Forget() const {
    if (!state_) return;
    auto s = state_;
    state_->OnDone([s] {
        if (s->Status() == TaskStatus::Faulted) ReportUnhandledTaskError(s->Error());
    });
}

} // namespace platform

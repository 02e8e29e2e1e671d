// Combinators over tasks. WhenAll waits for every task to finish, then fails with the error of the
// first faulted task in input order, else ends canceled when any task was canceled, else yields the
// results in input order. WhenAny ends with the first task to finish (the lowest index among tasks
// already finished), taking on its error or cancellation.
// GCC 12 rejects a braced list inside a co_await expression ("array used as initializer"): build the
// vector first, or use the variadic forms.
#pragma once

#include <exception>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/async/Task.h"

namespace platform {

namespace detail {

template <class T>
Task<> Settle(Task<T> task) {
    try {
        co_await task;
    } catch (...) {
    }
}

template <class T>
void CheckTask(const Task<T>& task) {
    if (!task.IsValid()) throw std::invalid_argument("Cannot wait for an empty task");
}

// Records the outcome of a finished task: the first error wins over any cancellation.
template <class T>
void CollectOutcome(const Task<T>& task, std::exception_ptr& error, bool& canceled) {
    if (task.IsFaulted() && !error) error = task.Exception();
    if (task.IsCanceled()) canceled = true;
}

inline void ThrowOutcome(const std::exception_ptr& error, bool canceled) {
    if (error) std::rethrow_exception(error);
    if (canceled) throw OperationCanceledException();
}

template <class... T>
Task<std::tuple<T...>> WhenAllTuple(Task<T>... tasks) {
    (CheckTask(tasks), ...);
    std::vector<Task<>> settled{Settle(tasks)...};
    for (auto& s : settled) co_await s;
    std::exception_ptr error;
    bool canceled = false;
    (CollectOutcome(tasks, error, canceled), ...);
    ThrowOutcome(error, canceled);
    co_return std::tuple<T...>(tasks.Result()...);
}

} // namespace detail

template <class T>
    requires(!std::is_void_v<T>)
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    for (auto& t : tasks) detail::CheckTask(t);
    for (auto& t : tasks) co_await detail::Settle(t);
    std::exception_ptr error;
    bool canceled = false;
    for (auto& t : tasks) detail::CollectOutcome(t, error, canceled);
    detail::ThrowOutcome(error, canceled);
    std::vector<T> results;
    results.reserve(tasks.size());
    for (auto& t : tasks) results.push_back(t.Result());
    co_return results;
}

inline Task<> WhenAll(std::vector<Task<>> tasks) {
    for (auto& t : tasks) detail::CheckTask(t);
    for (auto& t : tasks) co_await detail::Settle(t);
    std::exception_ptr error;
    bool canceled = false;
    for (auto& t : tasks) detail::CollectOutcome(t, error, canceled);
    detail::ThrowOutcome(error, canceled);
}

// Task<> arguments give a Task<>; tasks with results give a Task of the tuple of their results.
template <class... T>
    requires(sizeof...(T) > 0)
auto WhenAll(Task<T>... tasks) {
    if constexpr ((std::is_void_v<T> && ...)) {
        return WhenAll(std::vector<Task<>>{std::move(tasks)...});
    } else {
        static_assert((!std::is_void_v<T> && ...), "WhenAll cannot mix Task<> with tasks that have results");
        return detail::WhenAllTuple(std::move(tasks)...);
    }
}

// Ends with the index of the first task to finish. Throws std::invalid_argument for no tasks.
inline Task<int> WhenAny(const std::vector<Task<>>& tasks) {
    if (tasks.empty()) throw std::invalid_argument("WhenAny needs at least one task");
    for (auto& t : tasks) detail::CheckTask(t);
    TaskCompletionSource<int> source;
    for (size_t i = 0; i < tasks.size(); ++i) {
        tasks[i].OnCompletedWith([source, index = static_cast<int>(i)](const auto& task) mutable {
            if (task.IsCompletedSuccessfully()) source.TrySetResult(index);
            else source.TrySetException(task.IsCanceled() ? std::make_exception_ptr(OperationCanceledException())
                                                          : task.Exception());
        });
    }
    return source.GetTask();
}

// Ends with the index and result of the first task to finish.
template <class T>
    requires(!std::is_void_v<T>)
Task<std::pair<int, T>> WhenAny(const std::vector<Task<T>>& tasks) {
    if (tasks.empty()) throw std::invalid_argument("WhenAny needs at least one task");
    for (auto& t : tasks) detail::CheckTask(t);
    TaskCompletionSource<std::pair<int, T>> source;
    for (size_t i = 0; i < tasks.size(); ++i) {
        tasks[i].OnCompletedWith([source, index = static_cast<int>(i)](const auto& task) mutable {
            if (task.IsCompletedSuccessfully()) source.TrySetResult(index, task.Result());
            else source.TrySetException(task.IsCanceled() ? std::make_exception_ptr(OperationCanceledException())
                                                          : task.Exception());
        });
    }
    return source.GetTask();
}

template <class... T>
    requires(sizeof...(T) > 1 && (std::is_void_v<T> && ...))
Task<int> WhenAny(Task<T>... tasks) {
    return WhenAny(std::vector<Task<>>{std::move(tasks)...});
}

} // namespace platform

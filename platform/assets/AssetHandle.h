// Load handles of the asset system: AssetHandle is the untyped handle of one asynchronous
// operation (a load, an instantiation, a scene load or unload, a custom operation); AssetHandleOf<T>
// is a typed view of the same operation. Copies share the operation. A handle completes once, on a
// later frame or when WaitForCompletion forces it; it is awaitable through Task() or co_await.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/assets/AssetExceptions.h"
#include "platform/assets/SceneInstance.h"
#include "platform/async/Task.h"
#include "platform/core/TypeName.h"
#include "platform/engine/Object.h"

namespace platform {

enum class AsyncOperationStatus { None = 0, Succeeded = 1, Failed = 2 };

// What a handle started for T yields: engine objects by handle, scene loads and lists by value,
// every other asset as a shared pointer.
template <class T>
struct AssetResultTraits {
    using type = std::shared_ptr<T>;
};
template <class T>
    requires std::is_base_of_v<Object, T>
struct AssetResultTraits<T> {
    using type = Ref<T>;
};
template <>
struct AssetResultTraits<SceneInstance> {
    using type = SceneInstance;
};
template <class E>
struct AssetResultTraits<std::vector<E>> {
    using type = std::vector<E>;
};
template <class T>
using AssetResult = typename AssetResultTraits<T>::type;

class AssetHandle;
template <class T>
class AssetHandleOf;

namespace detail {

struct AssetOpState {
    std::type_index type = typeid(void);
    std::string typeName = "void";
    std::string debugName;
    bool done = false;
    bool released = false;
    AsyncOperationStatus status = AsyncOperationStatus::None;
    std::shared_ptr<void> result;  // an AssetResult of `type`
    std::exception_ptr error;
    std::function<float()> progress;
    std::vector<std::function<void(const AssetHandle&)>> completed;
    // Does the pending work now (WaitForCompletion); empty when the work cannot be hurried.
    std::function<void()> forceComplete;
    std::function<void()> onRelease;
    // Keeps a custom operation alive until it completes.
    std::shared_ptr<void> keepAlive;
    TaskCompletionSource<> completion;
};

std::shared_ptr<AssetOpState> NewOperation(std::type_index type, std::string typeName, std::string debugName);
// Completes the operation once: failed when `error` is set. Completion callbacks run first, in the
// order added, then the awaiting tasks resume.
void CompleteOperation(const std::shared_ptr<AssetOpState>& state, std::shared_ptr<void> result,
                       std::exception_ptr error);

} // namespace detail

class AssetHandle {
public:
    AssetHandle() = default;
    explicit AssetHandle(std::shared_ptr<detail::AssetOpState> state) : state_(std::move(state)) {}

    // False for the empty handle and once the handle has been released.
    bool IsValid() const { return state_ && !state_->released; }
    bool IsDone() const { return state_ && state_->done; }
    AsyncOperationStatus Status() const { return state_ ? state_->status : AsyncOperationStatus::None; }
    float PercentComplete() const;
    std::exception_ptr OperationException() const { return state_ ? state_->error : nullptr; }
    const std::string& DebugName() const;
    std::type_index ResultType() const { return state_ ? state_->type : std::type_index(typeid(void)); }
    const std::string& ResultTypeName() const;
    // The result as stored (an AssetResult of ResultType()); empty until the operation succeeded.
    const std::shared_ptr<void>& ResultObject() const;

    // Runs `callback` when the operation completes, or at once when it already has. Throws on an
    // invalid handle.
    void OnCompleted(std::function<void(const AssetHandle&)> callback) const;
    // Completes the operation at once when it is still pending (throws when it cannot be hurried).
    void WaitForCompletion() const;
    // Completes when the operation does; fails with its error, or at once for an invalid handle.
    ::platform::Task<> Task() const;
    auto operator co_await() const { return Task().operator co_await(); }

    // The same handle after checking that it was started for `type`; the empty handle stays empty.
    AssetHandle Convert(std::type_index type, std::string_view typeName) const;
    template <class T>
    AssetHandleOf<T> Convert() const;

    // Gives the operation back (what the asset system's Release does); throws on an invalid handle.
    void Release() const;

    const std::shared_ptr<detail::AssetOpState>& State() const { return state_; }
    friend bool operator==(const AssetHandle& a, const AssetHandle& b) { return a.state_ == b.state_; }
    size_t Hash() const { return std::hash<const void*>()(state_.get()); }

private:
    std::shared_ptr<detail::AssetOpState> state_;
};

template <class T>
class AssetHandleOf {
public:
    using ResultType = AssetResult<T>;

    AssetHandleOf() = default;
    // A typed view; throws HandleConversionException when the operation was not started for T.
    explicit AssetHandleOf(AssetHandle handle)
        : handle_(handle.Convert(typeid(T), QualifiedTypeName<T>())) {}

    bool IsValid() const { return handle_.IsValid(); }
    bool IsDone() const { return handle_.IsDone(); }
    AsyncOperationStatus Status() const { return handle_.Status(); }
    float PercentComplete() const { return handle_.PercentComplete(); }
    std::exception_ptr OperationException() const { return handle_.OperationException(); }

    // The result once the operation succeeded; the empty value before that or after a failure.
    const ResultType& Result() const {
        auto& object = handle_.ResultObject();
        if (!object) return Empty();
        return *static_cast<const ResultType*>(object.get());
    }

    void OnCompleted(std::function<void(const AssetHandleOf&)> callback) const {
        handle_.OnCompleted([callback = std::move(callback)](const AssetHandle& done) {
            callback(AssetHandleOf(done, Unchecked{}));
        });
    }
    const ResultType& WaitForCompletion() const {
        handle_.WaitForCompletion();
        return Result();
    }
    ::platform::Task<ResultType> Task() const {
        using R = ResultType;
        if (!handle_.IsValid())
            return ::platform::Task<R>::FromException(
                std::make_exception_ptr(AssetOperationException("Attempting to use an invalid operation handle.")));
        TaskCompletionSource<R> source;
        handle_.OnCompleted([source](const AssetHandle& done) mutable {
            if (done.Status() == AsyncOperationStatus::Succeeded) {
                source.TrySetResult(AssetHandleOf(done, Unchecked{}).Result());
            } else {
                auto error = done.OperationException();
                source.TrySetException(error ? error
                                             : std::make_exception_ptr(AssetOperationException(
                                                   "The operation " + done.DebugName() + " failed.")));
            }
        });
        return source.GetTask();
    }
    auto operator co_await() const { return Task().operator co_await(); }

    void Release() const { handle_.Release(); }

    const AssetHandle& Untyped() const { return handle_; }
    operator AssetHandle() const { return handle_; }
    friend bool operator==(const AssetHandleOf& a, const AssetHandleOf& b) { return a.handle_ == b.handle_; }

private:
    friend class AssetHandle;
    struct Unchecked {};
    AssetHandleOf(AssetHandle handle, Unchecked) : handle_(std::move(handle)) {}
    static const ResultType& Empty() {
        static const ResultType empty{};
        return empty;
    }
    AssetHandle handle_;
};

namespace detail {
// The error a failed handle carries, or a general one when it carries none.
inline std::exception_ptr FailureOf(const AssetHandle& handle) {
    if (auto e = handle.OperationException()) return e;
    return std::make_exception_ptr(AssetOperationException("The operation " + handle.DebugName() + " failed."));
}
} // namespace detail

template <class T>
AssetHandleOf<T> AssetHandle::Convert() const {
    return AssetHandleOf<T>(*this);
}

} // namespace platform

template <>
struct std::hash<platform::AssetHandle> {
    size_t operator()(const platform::AssetHandle& h) const { return h.Hash(); }
};

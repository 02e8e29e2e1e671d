// Cooperative cancellation: a CancellationTokenSource hands out tokens; cancelling the source
// marks every token and runs the callbacks registered on them, in the order they were registered,
// on the thread that cancels. Sources and tokens are shared handles and safe from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

namespace detail {
class CancellationState;
}

// Unregisters a token callback when disposed or destroyed; disposing twice is harmless.
class [[nodiscard]] CancellationTokenRegistration {
public:
    CancellationTokenRegistration() = default;
    CancellationTokenRegistration(std::weak_ptr<detail::CancellationState> state, uint64_t id)
        : state_(std::move(state)), id_(id) {}
    CancellationTokenRegistration(CancellationTokenRegistration&& other) noexcept;
    CancellationTokenRegistration& operator=(CancellationTokenRegistration&& other) noexcept;
    CancellationTokenRegistration(const CancellationTokenRegistration&) = delete;
    CancellationTokenRegistration& operator=(const CancellationTokenRegistration&) = delete;
    ~CancellationTokenRegistration() { Dispose(); }

    void Dispose();

private:
    std::weak_ptr<detail::CancellationState> state_;
    uint64_t id_ = 0;
};

class CancellationToken {
public:
    // The token that is never cancelled.
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const;
    bool CanBeCanceled() const { return state_ != nullptr; }
    // Throws OperationCanceledException when cancellation was requested.
    void ThrowIfCancellationRequested() const;

    // Runs `callback` when the token is cancelled; at once (on this thread) when it already is.
    CancellationTokenRegistration Register(std::function<void()> callback) const;

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::CancellationState> state_;
};

class CancellationTokenSource {
public:
    CancellationTokenSource();

    CancellationToken Token() const { return CancellationToken(state_); }
    bool IsCancellationRequested() const;
    // Marks the tokens and runs their callbacks; later calls do nothing. When callbacks throw,
    // the rest still run and the first error is rethrown afterwards.
    void Cancel();

private:
    std::shared_ptr<detail::CancellationState> state_;
};

} // namespace platform

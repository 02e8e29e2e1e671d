// A scoped subscription: the handle that a subscribe operation gives back. It ends the
// subscription when it goes away, or earlier through End. Empty by default; move-only; ending
// twice, ending an empty handle, ending after the source is gone and ending from inside the
// callback it stops are all harmless. Keep the handle in the object whose callback it calls, so
// nothing is left that could call into that object once it is gone.
//
//   class Score {
//       platform::Subscription changed_;
//       explicit Score(SignalBus& bus) : changed_(bus.Subscribe<Changed>([this] { Recount(); })) {}
//   };
#pragma once

#include <functional>
#include <utility>

#include "platform/core/Disposable.h"

namespace platform {

class [[nodiscard]] Subscription final : public IDisposable {
public:
    Subscription() = default;
    // `end` runs at most once, when the subscription ends.
    explicit Subscription(std::function<void()> end) : end_(std::move(end)) {}
    Subscription(Subscription&& other) noexcept : end_(std::exchange(other.end_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            End();
            end_ = std::exchange(other.end_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() override { End(); }

    void End() {
        auto end = std::exchange(end_, nullptr);
        if (end) end();
    }
    void Dispose() override { End(); }

    // True until the handle is ended or moved from (the source may have gone away meanwhile).
    bool Active() const { return static_cast<bool>(end_); }
    explicit operator bool() const { return Active(); }

    // Gives up the handle without ending the subscription: it then lives as long as its source.
    void Release() { end_ = nullptr; }

private:
    std::function<void()> end_;
};

} // namespace platform

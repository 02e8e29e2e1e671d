// Signals between services, keyed by type: a signal is declared once per container, subscribers
// are called synchronously, in subscription order, inside Fire. A child container's bus sees the
// signals declared by its parents. Subscribe gives a handle that ends the subscription when it goes
// away; subscriptions made through a bus also end when that bus goes away (a handle that outlives
// its bus is harmless). Fire may be called from any thread; subscribers run on the firing thread,
// outside any lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Subscription.h"
#include "platform/core/TypeName.h"

namespace platform::di {

struct SubscriptionToken {
    std::type_index signal = typeid(void);
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class SignalNotDeclaredError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class SignalBus {
public:
    explicit SignalBus(SignalBus* parent = nullptr) : parent_(parent), self_(std::make_shared<SignalBus*>(this)) {}
    ~SignalBus();
    SignalBus(const SignalBus&) = delete;
    SignalBus& operator=(const SignalBus&) = delete;

    // Declaring the same signal twice on one bus is an error; a child may declare one its parent has.
    template <class T>
    void DeclareSignal() { Declare(typeid(T), QualifiedTypeName<T>()); }
    template <class T>
    bool IsDeclared() const { return FindPool(typeid(T)) != nullptr; }

    // The handler takes (const T&) or nothing. Throws SignalNotDeclaredError when no bus of the
    // chain declared T.
    template <class T, class F>
    [[nodiscard]] Subscription Subscribe(F&& handler) {
        SubscriptionToken token = AddHandler<T>(std::forward<F>(handler));
        std::weak_ptr<SignalBus*> bus = self_;
        return Subscription([bus, token] {
            if (auto b = bus.lock()) (*b)->Unsubscribe(token);
        });
    }
    // The token form, for callers that end the subscription explicitly with Unsubscribe.
    template <class T, class F>
    [[nodiscard]] SubscriptionToken AddHandler(F&& handler) {
        auto subscriber = std::make_shared<Subscriber<T>>();
        if constexpr (std::is_invocable_v<F&, const T&>) {
            subscriber->handler = std::forward<F>(handler);
        } else {
            static_assert(std::is_invocable_v<F&>, "a signal handler takes (const T&) or nothing");
            subscriber->handler = [h = std::forward<F>(handler)](const T&) mutable { h(); };
        }
        return Add(typeid(T), QualifiedTypeName<T>(), std::move(subscriber));
    }
    // False when the token is unknown (already unsubscribed, or from a bus that went away).
    bool Unsubscribe(const SubscriptionToken& token);

    // Throws SignalNotDeclaredError when no bus of the chain declared T.
    template <class T>
    void Fire(const T& signal) {
        Deliver<T>(RequirePool(typeid(T), QualifiedTypeName<T>(), "fired"), signal);
    }
    template <class T>
    void Fire() { Fire(T{}); }
    // False, and nothing delivered, when T is not declared.
    template <class T>
    bool TryFire(const T& signal) {
        Pool* pool = FindPool(typeid(T));
        if (!pool) return false;
        Deliver<T>(*pool, signal);
        return true;
    }
    template <class T>
    bool TryFire() { return TryFire(T{}); }

    template <class T>
    int SubscriberCount() const {
        Pool* pool = FindPool(typeid(T));
        if (!pool) return 0;
        std::lock_guard lock(pool->mutex);
        return static_cast<int>(pool->subscribers.size());
    }

    // Ends every subscription made through this bus (its container does it when disposed).
    void UnsubscribeAll();

private:
    struct SubscriberBase {
        virtual ~SubscriberBase() = default;
        std::uint64_t id = 0;
        SignalBus* owner = nullptr;
        std::atomic<bool> active{true};
    };
    template <class T>
    struct Subscriber : SubscriberBase {
        std::function<void(const T&)> handler;
    };
    struct Pool {
        std::string name;
        mutable std::mutex mutex;
        std::vector<std::shared_ptr<SubscriberBase>> subscribers;
    };

    template <class T>
    static void Deliver(Pool& pool, const T& signal) {
        std::vector<std::shared_ptr<SubscriberBase>> snapshot;
        {
            std::lock_guard lock(pool.mutex);
            snapshot = pool.subscribers;
        }
        // Subscribers added during delivery wait for the next signal; removed ones are skipped.
        for (auto& s : snapshot)
            if (s->active.load()) static_cast<Subscriber<T>&>(*s).handler(signal);
    }

    void Declare(std::type_index type, std::string_view name);
    Pool* FindPool(std::type_index type) const;
    Pool& RequirePool(std::type_index type, std::string_view name, const char* action) const;
    SubscriptionToken Add(std::type_index type, std::string_view name, std::shared_ptr<SubscriberBase> subscriber);
    static bool RemoveFromPool(Pool& pool, std::uint64_t id, SignalBus** owner);
    void Forget(std::uint64_t id);

    SignalBus* parent_;
    // What handles refer to, so a handle that outlives the bus does nothing.
    std::shared_ptr<SignalBus*> self_;
    mutable std::mutex mutex_;
    std::unordered_map<std::type_index, std::unique_ptr<Pool>> pools_;
    // Subscriptions made through this bus, wherever their signal is declared.
    std::vector<std::pair<Pool*, std::uint64_t>> own_;
};

} // namespace platform::di

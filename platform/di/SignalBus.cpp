/*
 * Keeps one pool of subscribers per declared signal type and searches from a bus up through its
 * parents, so the nearest declaration wins. A subscription is recorded both in the pool that
 * delivers it and in own_ of the bus it was made through. Both hold raw pointers across buses, so
 * a parent must outlive its children. Bus and pool locks are taken one after the other, never
 * nested.
 */
#include "platform/di/SignalBus.h"

#include <algorithm>

namespace platform::di {

namespace {
// Shared by all buses, so an id never matches another bus's subscriber; it starts at 1 because 0
// marks an empty token.
std::atomic<std::uint64_t> nextSubscriptionId{1};
}

SignalBus::~SignalBus() {
    // Goes first, so a handle destroyed along with a handler finds no bus to call back into.
    self_.reset();
    UnsubscribeAll();
}

void SignalBus::Declare(std::type_index type, std::string_view name) {
    std::lock_guard lock(mutex_);
    auto [it, added] = pools_.try_emplace(type);
    if (!added) throw std::logic_error("Signal " + std::string(name) + " is declared twice in the same container");
    it->second = std::make_unique<Pool>();
    it->second->name = std::string(name);
}

SignalBus::Pool* SignalBus::FindPool(std::type_index type) const {
    for (const SignalBus* bus = this; bus; bus = bus->parent_) {
        std::lock_guard lock(bus->mutex_);
        auto it = bus->pools_.find(type);
        if (it != bus->pools_.end()) return it->second.get();
    }
    return nullptr;
}

SignalBus::Pool& SignalBus::RequirePool(std::type_index type, std::string_view name, const char* action) const {
    if (Pool* pool = FindPool(type)) return *pool;
    throw SignalNotDeclaredError("Signal " + std::string(name) + " was " + action +
                                 " but no container declared it (DeclareSignal)");
}

SubscriptionToken SignalBus::Add(std::type_index type, std::string_view name,
                                 std::shared_ptr<SubscriberBase> subscriber) {
    Pool& pool = RequirePool(type, name, "subscribed to");
    std::uint64_t id = nextSubscriptionId++;
    subscriber->id = id;
    subscriber->owner = this;
    {
        std::lock_guard lock(pool.mutex);
        pool.subscribers.push_back(std::move(subscriber));
    }
    {
        std::lock_guard lock(mutex_);
        own_.emplace_back(&pool, id);
    }
    return SubscriptionToken{type, id};
}

bool SignalBus::RemoveFromPool(Pool& pool, std::uint64_t id, SignalBus** owner) {
    std::lock_guard lock(pool.mutex);
    auto it = std::find_if(pool.subscribers.begin(), pool.subscribers.end(),
                           [&](const std::shared_ptr<SubscriberBase>& s) { return s->id == id; });
    if (it == pool.subscribers.end()) return false;
    (*it)->active = false;
    if (owner) *owner = (*it)->owner;
    pool.subscribers.erase(it);
    return true;
}

void SignalBus::Forget(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    std::erase_if(own_, [&](const std::pair<Pool*, std::uint64_t>& e) { return e.second == id; });
}

bool SignalBus::Unsubscribe(const SubscriptionToken& token) {
    if (!token) return false;
    Pool* pool = FindPool(token.signal);
    if (!pool) return false;
    SignalBus* owner = nullptr;
    if (!RemoveFromPool(*pool, token.id, &owner)) return false;
    // The token may be passed to another bus of the chain, so the own_ entry is dropped from the
    // bus that made the subscription.
    if (owner) owner->Forget(token.id);
    return true;
}

void SignalBus::UnsubscribeAll() {
    std::vector<std::pair<Pool*, std::uint64_t>> own;
    {
        std::lock_guard lock(mutex_);
        own.swap(own_);
    }
    // own_ is already empty here, so no owner is asked for and Forget is not needed.
    for (auto& [pool, id] : own) RemoveFromPool(*pool, id, nullptr);
}

} // namespace platform::di

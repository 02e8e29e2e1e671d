// Memory pools: objects built through the container once and then spawned and despawned again
// and again. Spawn's arguments reach Reinitialize, which by default calls the item's
// OnSpawned(args...) when it has one; Despawn calls the item's OnDespawned() when it has one.
#pragma once

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/TypeName.h"
#include "platform/di/DiContainer.h"

namespace platform::di {

enum class PoolExpandMethod {
    OneAtATime,  // an empty pool makes one more object
    Double,      // an empty pool doubles its size
    Disabled,    // an empty pool refuses to spawn
};

struct MemoryPoolSettings {
    int initialSize = 0;
    // Despawned objects beyond this many are dropped instead of kept.
    int maxSize = std::numeric_limits<int>::max();
    PoolExpandMethod expandMethod = PoolExpandMethod::OneAtATime;
};

class PoolExceededFixedSizeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IMemoryPool {
public:
    virtual ~IMemoryPool() = default;
    virtual int NumTotal() const = 0;
    virtual int NumActive() const = 0;
    virtual int NumInactive() const = 0;
    // Sets the number of inactive objects, making or dropping some.
    virtual void Resize(int inactiveCount) = 0;
    virtual void ExpandBy(int count) = 0;
    virtual void Clear() = 0;
};

template <class T, class... Args>
class MemoryPool : public IMemoryPool {
public:
    using ItemType = T;
    using Creator = std::function<std::shared_ptr<T>()>;

    // Bound pools are filled to their initial size by the container; a pool made by hand is
    // filled by Resize(settings.initialSize) once it is fully constructed (so OnCreated of a
    // derived pool runs for those objects too).
    MemoryPool(MemoryPoolSettings settings, Creator create) : settings_(settings), create_(std::move(create)) {}

    std::shared_ptr<T> Spawn(Args... args) {
        if (inactive_.empty()) Expand();
        auto item = std::move(inactive_.back());
        inactive_.pop_back();
        active_.insert(item);
        OnSpawned(*item);
        Reinitialize(args..., *item);
        return item;
    }

    void Despawn(const std::shared_ptr<T>& item) {
        if (!item || active_.erase(std::weak_ptr<T>(item)) == 0)
            throw std::invalid_argument("Tried to despawn an object of " + std::string(QualifiedTypeName<T>()) +
                                        " that this pool has not spawned or has already taken back");
        OnDespawned(*item);
        if (NumInactive() >= settings_.maxSize) {
            OnDestroyed(*item);
            return;
        }
        inactive_.push_back(item);
    }

    int NumTotal() const override { return NumActive() + NumInactive(); }
    int NumActive() const override { return static_cast<int>(active_.size()); }
    int NumInactive() const override { return static_cast<int>(inactive_.size()); }

    void Resize(int inactiveCount) override {
        if (inactiveCount < 0) throw std::invalid_argument("A pool cannot be resized to a negative size");
        while (NumInactive() > inactiveCount) {
            auto item = std::move(inactive_.back());
            inactive_.pop_back();
            OnDestroyed(*item);
        }
        while (NumInactive() < inactiveCount) inactive_.push_back(MakeItem());
    }
    void ExpandBy(int count) override { Resize(NumInactive() + count); }
    void Clear() override { Resize(0); }

    const MemoryPoolSettings& Settings() const { return settings_; }

protected:
    virtual void OnCreated(T&) {}
    virtual void OnDestroyed(T&) {}
    virtual void OnSpawned(T&) {}
    virtual void OnDespawned(T& item) {
        if constexpr (requires { item.OnDespawned(); }) item.OnDespawned();
    }
    virtual void Reinitialize(Args... args, T& item) {
        if constexpr (requires { item.OnSpawned(args...); }) item.OnSpawned(args...);
        else ((void)args, ...);
    }

private:
    std::shared_ptr<T> MakeItem() {
        auto item = create_();
        if (!item) throw std::logic_error("A memory pool's creator returned no object");
        OnCreated(*item);
        return item;
    }

    void Expand() {
        switch (settings_.expandMethod) {
            case PoolExpandMethod::Disabled:
                throw PoolExceededFixedSizeError("The pool of " + std::string(QualifiedTypeName<T>()) +
                                                 " has reached its fixed size of " + std::to_string(NumTotal()));
            case PoolExpandMethod::OneAtATime: ExpandBy(1); break;
            case PoolExpandMethod::Double: ExpandBy(std::max(1, NumTotal())); break;
        }
    }

    MemoryPoolSettings settings_;
    Creator create_;
    std::vector<std::shared_ptr<T>> inactive_;
    // Spawned objects by their shared owner, never by address: the weak handle keeps the owner's
    // record alive, so an object dropped without despawning leaves no address for another to match.
    std::set<std::weak_ptr<T>, std::owner_less<std::weak_ptr<T>>> active_;
};

// Settings of a bound pool; they apply when the container first builds the pool.
template <class B>
class MemoryPoolBinder {
public:
    MemoryPoolBinder(B binder, std::shared_ptr<MemoryPoolSettings> settings)
        : binder_(std::move(binder)), settings_(std::move(settings)) {}

    MemoryPoolBinder& WithInitialSize(int size) {
        settings_->initialSize = size;
        return *this;
    }
    MemoryPoolBinder& WithMaxSize(int size) {
        settings_->maxSize = size;
        return *this;
    }
    MemoryPoolBinder& WithFixedSize(int size) {
        settings_->initialSize = size;
        settings_->maxSize = size;
        settings_->expandMethod = PoolExpandMethod::Disabled;
        return *this;
    }
    MemoryPoolBinder& ExpandByOneAtATime() {
        settings_->expandMethod = PoolExpandMethod::OneAtATime;
        return *this;
    }
    MemoryPoolBinder& ExpandByDoubling() {
        settings_->expandMethod = PoolExpandMethod::Double;
        return *this;
    }
    MemoryPoolBinder& NonLazy() {
        binder_.NonLazy();
        return *this;
    }
    B& Binder() { return binder_; }

private:
    B binder_;
    std::shared_ptr<MemoryPoolSettings> settings_;
};

// The pool is bound to itself, cached; its objects are built through the pool's container.
template <class T, class TPool>
auto DiContainer::BindMemoryPool() {
    auto settings = std::make_shared<MemoryPoolSettings>();
    auto binder = Bind<TPool>().FromMethod([settings](DiContainer& c) {
        std::weak_ptr<DiContainer> weak = c.weak_from_this();
        auto pool = std::make_shared<TPool>(*settings, [weak]() -> std::shared_ptr<T> {
            auto container = weak.lock();
            if (!container || container->IsDisposed())
                throw std::logic_error("A memory pool was used after its container was disposed");
            return container->template Instantiate<T>();
        });
        pool->Resize(settings->initialSize);
        return pool;
    });
    binder.AsCached();
    return MemoryPoolBinder<decltype(binder)>(binder, settings);
}

} // namespace platform::di

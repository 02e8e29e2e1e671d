// A memory pool that hands itself to each object it spawns, so the object can go back to it on
// its own when it is disposed. TBase is the class the object keeps the pool as.
#pragma once

#include <memory>

#include "platform/di/MemoryPool.h"

namespace ui {

template <class TBase>
class IDespawner {
public:
    virtual ~IDespawner() = default;
    virtual void DespawnItem(const std::shared_ptr<TBase>& item) = 0;
};

// The object's OnSpawned(IDespawner<TBase>*, args...) runs at every spawn; its OnDespawned() at
// every despawn.
template <class T, class TBase, class... Args>
class SelfPassingPool : public platform::di::MemoryPool<T, Args...>, public IDespawner<TBase> {
public:
    using platform::di::MemoryPool<T, Args...>::MemoryPool;

    void DespawnItem(const std::shared_ptr<TBase>& item) override {
        this->Despawn(std::static_pointer_cast<T>(item));
    }

protected:
    void Reinitialize(Args... args, T& item) override { item.OnSpawned(this, args...); }
};

} // namespace ui

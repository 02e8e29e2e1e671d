// A factory of one registered concrete class whose objects come from a pool of reusable objects:
// Create hands out an inactive object (building one through the container only when none is
// left) and Despawn takes it back for a later Create. Objects reach the caller as T, a type the
// class is assignable to; T's OnSpawned() and OnDespawned(), when it has them, run on each turn.
#pragma once

#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/core/TypeRegistry.h"
#include "platform/di/DiContainer.h"
#include "platform/di/MemoryPool.h"

namespace foundation {

template <class T>
class PooledFactory {
public:
    // The factory does not keep its container alive: the container owns what it builds.
    PooledFactory(const platform::TypeInfo& type, std::weak_ptr<platform::di::DiContainer> container,
                  platform::di::MemoryPoolSettings settings = {})
        : type_(&type), pool_(settings, [&type, container = std::move(container)]() -> std::shared_ptr<T> {
              auto owner = container.lock();
              if (!owner || owner->IsDisposed())
                  throw std::logic_error("A pooled factory of " + type.fullName + " was used after its container was disposed");
              return type.template Cast<T>(owner->Instantiate(type));
          }) {
        pool_.Resize(settings.initialSize);
    }

    const platform::TypeInfo& Type() const { return *type_; }
    std::shared_ptr<T> Create() { return pool_.Spawn(); }
    void Despawn(const std::shared_ptr<T>& item) { pool_.Despawn(item); }
    const platform::di::IMemoryPool& Pool() const { return pool_; }

private:
    const platform::TypeInfo* type_;
    platform::di::MemoryPool<T> pool_;
};

} // namespace foundation

/*
 * Enters the pool manager as an injectable class and the two pool components as ordinary types in
 * the given registry.
 */
#include "foundation/pool/PoolTypes.h"

#include "foundation/pool/ObjectPoolManager.h"
#include "foundation/pool/StartupPool.h"
#include "platform/di/Injectable.h"

namespace foundation {

void RegisterPoolTypes(platform::TypeRegistry& registry) {
    platform::di::RegisterInjectable<ObjectPoolManager>(registry);
    registry.Register<ObjectPool>();
    registry.Register<StartupPool>();
}

} // namespace foundation

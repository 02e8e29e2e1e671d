#include "foundation/pool/StartupPool.h"

#include "foundation/pool/ObjectPoolExtensions.h"

namespace foundation {

void StartupPool::Awake() {
    if (startupPoolMode == StartupPoolMode::Awake) CreateStartupPools();
}

void StartupPool::Start() {
    if (startupPoolMode == StartupPoolMode::Start) CreateStartupPools();
}

void StartupPool::CreateStartupPools() {
    if (startupPoolsCreated) return;
    startupPoolsCreated = true;
    for (auto& model : startupPools) ObjectPoolExtensions::CreatePool(model.prefab, model.size, nullptr);
}

} // namespace foundation

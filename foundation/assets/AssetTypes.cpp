/*
 * Registers the asset interface plainly and its implementation GameAssets as injectable, so that
 * the container can build it.
 */
#include "foundation/assets/AssetTypes.h"

#include "foundation/assets/GameAssets.h"
#include "platform/di/Injectable.h"

namespace foundation {

void RegisterAssetTypes(platform::TypeRegistry& registry) {
    registry.Register<IGameAssets>();
    platform::di::RegisterInjectable<GameAssets>(registry);
}

} // namespace foundation

/*
 * Registers the configuration types, the sound settings and the player profile with its holder,
 * each through its own call on the registry.
 */
#include "foundation/models/ModelTypes.h"

#include "foundation/config/PlinthConfig.h"
#include "foundation/models/PlayerState.h"
#include "foundation/models/SoundSetting.h"

namespace foundation {

void RegisterModelTypes(platform::TypeRegistry& registry) {
    registry.Register<IGameConfig>();
    registry.Register<PlinthConfig>();
    registry.Register<SoundSetting>();
    registry.Register<PlayerData>();
    registry.Register<PlayerState>();
}

} // namespace foundation

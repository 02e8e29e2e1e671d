#include "game/RegisterTypes.h"

#include "game/skin/SkeletonSkinService.h"

namespace game {

void RegisterTypes(platform::TypeRegistry& registry) {
    registry.Register<SkeletonSkinService>();
}

} // namespace game

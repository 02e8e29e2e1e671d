#include "game/RegisterTypes.h"

namespace game {

void RegisterTypes(platform::TypeRegistry& registry) {
    (void)registry;
}

} // namespace game

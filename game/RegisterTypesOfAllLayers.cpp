/*
 * Fills one registry with seven layers' classes by calling each layer's own registration function,
 * platform first and game last.
 */
#include "blueprint/RegisterTypes.h"
#include "features/RegisterTypes.h"
#include "foundation/RegisterTypes.h"
#include "game/RegisterTypes.h"
#include "platform/RegisterTypes.h"
#include "services/RegisterTypes.h"
#include "ui/RegisterTypes.h"

namespace game {

void RegisterTypesOfAllLayers(platform::TypeRegistry& registry) {
    platform::RegisterTypes(registry);
    foundation::RegisterTypes(registry);
    blueprint::RegisterTypes(registry);
    ui::RegisterTypes(registry);
    services::RegisterTypes(registry);
    features::RegisterTypes(registry);
    // The qualifier is needed: the argument is a platform type, so a bare RegisterTypes would also
    // find the platform's function and be ambiguous.
    game::RegisterTypes(registry);
}

} // namespace game

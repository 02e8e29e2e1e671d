/*
 * Registers the two helper components, Fps and SwipeManager, with the type registry passed in.
 */
#include "foundation/helpers/HelpersTypes.h"

#include "foundation/helpers/Fps.h"
#include "foundation/helpers/SwipeManager.h"

namespace foundation {

void RegisterHelpersTypes(platform::TypeRegistry& registry) {
    registry.Register<Fps>();
    registry.Register<SwipeManager>();
}

} // namespace foundation

/*
 * Enters five hook interfaces in the registry it is given; it keeps no state, and each call
 * registers them again.
 */
#include "platform/di/RegisterDiTypes.h"

#include "platform/di/Hooks.h"

namespace platform::di {

void RegisterTypes(TypeRegistry& registry) {
    registry.Register<IInitializable>();
    registry.Register<ITickable>();
    registry.Register<ILateTickable>();
    registry.Register<IDisposable>();
    registry.Register<ILateDisposable>();
}

} // namespace platform::di

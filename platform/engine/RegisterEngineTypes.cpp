/*
 * Makes Vector2 and Vector3 known to the type registry the caller passes in.
 */
#include "platform/engine/RegisterEngineTypes.h"

#include "platform/engine/Vector.h"

namespace platform {

void RegisterEngineTypes(TypeRegistry& registry) {
    registry.Register<Vector2>();
    registry.Register<Vector3>();
}

} // namespace platform

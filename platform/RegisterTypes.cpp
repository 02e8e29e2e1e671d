/*
 * Hands registration on to the dependency injection, engine and skeleton parts; their call order
 * sets the registration order.
 */
#include "platform/RegisterTypes.h"

#include "platform/anim/skeleton/SkeletonFile.h"
#include "platform/di/RegisterDiTypes.h"
#include "platform/engine/RegisterEngineTypes.h"

namespace platform {

void RegisterTypes(TypeRegistry& registry) {
    di::RegisterTypes(registry);
    RegisterEngineTypes(registry);
    anim::RegisterSkeletonTypes(registry);
}

} // namespace platform

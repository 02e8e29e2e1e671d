/*
 * Adds the on-disk skeleton structs and the figure's scene component to the caller's type
 * registry; nothing is registered until the function is called.
 */
#include "platform/anim/skeleton/SkeletonFile.h"

#include "platform/anim/skeleton/SkeletonGraphicComponent.h"
#include "platform/core/Json.h"

namespace platform::anim {

void RegisterSkeletonTypes(TypeRegistry& registry) {
    registry.Register<SkeletonFileSlot>();
    registry.Register<SkeletonFileSkin>();
    registry.Register<SkeletonFileAnimation>();
    registry.Register<SkeletonFile>();
    registry.Register<SkeletonGraphicComponent>();
}

} // namespace platform::anim

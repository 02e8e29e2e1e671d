#include "platform/anim/skeleton/SkeletonFile.h"

#include "platform/core/Json.h"

namespace platform::anim {

void RegisterSkeletonTypes(TypeRegistry& registry) {
    registry.Register<SkeletonFileSlot>();
    registry.Register<SkeletonFileSkin>();
    registry.Register<SkeletonFileAnimation>();
    registry.Register<SkeletonFile>();
}

} // namespace platform::anim

#include "platform/RegisterTypes.h"

#include "platform/anim/skeleton/SkeletonFile.h"

namespace platform {

void RegisterTypes(TypeRegistry& registry) {
    anim::RegisterSkeletonTypes(registry);
}

} // namespace platform

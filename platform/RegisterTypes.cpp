#include "platform/RegisterTypes.h"

#include "platform/anim/skeleton/SkeletonFile.h"
#include "platform/di/RegisterDiTypes.h"

namespace platform {

void RegisterTypes(TypeRegistry& registry) {
    di::RegisterTypes(registry);
    anim::RegisterSkeletonTypes(registry);
}

} // namespace platform

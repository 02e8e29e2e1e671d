#include "platform/RegisterTypes.h"

#include "platform/di/RegisterDiTypes.h"

namespace platform {

void RegisterTypes(TypeRegistry& registry) {
    di::RegisterTypes(registry);
}

} // namespace platform

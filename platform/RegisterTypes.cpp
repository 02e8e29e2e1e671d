#include "platform/RegisterTypes.h"

#include "platform/engine/RegisterEngineTypes.h"

namespace platform {

void RegisterTypes(TypeRegistry& registry) {
    RegisterEngineTypes(registry);
}

} // namespace platform

#include "platform/RegisterTypes.h"

namespace platform {

void RegisterTypes(TypeRegistry& registry) {
    (void)registry;
}

} // namespace platform

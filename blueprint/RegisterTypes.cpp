#include "blueprint/RegisterTypes.h"

namespace blueprint {

void RegisterTypes(platform::TypeRegistry& registry) {
    (void)registry;
}

} // namespace blueprint

#include "foundation/RegisterTypes.h"

namespace foundation {

void RegisterTypes(platform::TypeRegistry& registry) {
    (void)registry;
}

} // namespace foundation

#include "services/RegisterTypes.h"

namespace services {

void RegisterTypes(platform::TypeRegistry& registry) {
    (void)registry;
}

} // namespace services

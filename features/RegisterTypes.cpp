#include "features/RegisterTypes.h"

namespace features {

void RegisterTypes(platform::TypeRegistry& registry) {
    (void)registry;
}

} // namespace features

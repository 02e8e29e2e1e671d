#include "services/RegisterTypes.h"

#include "services/purchase/RegisterPurchaseTypes.h"

namespace services {

void RegisterTypes(platform::TypeRegistry& registry) {
    RegisterPurchaseTypes(registry);
}

} // namespace services

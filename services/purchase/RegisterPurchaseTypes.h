// Registers the purchase contract's classes with the type registry.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace services {
void RegisterPurchaseTypes(platform::TypeRegistry& registry);
} // namespace services

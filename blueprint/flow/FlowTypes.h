// Registers the blueprint flow's classes with the type registry.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace blueprint {
void RegisterFlowTypes(platform::TypeRegistry& registry);
} // namespace blueprint

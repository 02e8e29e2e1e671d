// Registers this layer's classes with the type registry, in discovery order.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace features {
void RegisterTypes(platform::TypeRegistry& registry);
} // namespace features

// Registers the platform layer's classes with the type registry, in discovery order.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace platform {
void RegisterTypes(TypeRegistry& registry);
} // namespace platform

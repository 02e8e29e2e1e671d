// Registers this layer's classes with the type registry, in discovery order.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace game {
void RegisterTypes(platform::TypeRegistry& registry);
} // namespace game

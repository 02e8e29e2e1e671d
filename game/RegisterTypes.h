// Registers this layer's classes with the type registry, in discovery order.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace game {
void RegisterTypes(platform::TypeRegistry& registry);
// Registers every layer's classes, from the platform's up to this layer's: what a program of the
// whole game registers before it starts, so discovery sees the layers in one order everywhere.
void RegisterTypesOfAllLayers(platform::TypeRegistry& registry);
} // namespace game

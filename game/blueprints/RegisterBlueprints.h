// Registers the game's design tables and their records with the type registry, with the marks
// that tell the reader where each table comes from and which column keys it.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace game {
void RegisterBlueprints(platform::TypeRegistry& registry);
} // namespace game

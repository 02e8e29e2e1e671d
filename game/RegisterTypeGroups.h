// Blocks of RegisterTypes, each in a file of its own: registering a class instantiates its JSON
// and field code, and one file holding every block would be the slowest unit of the build.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace game {
void RegisterGameStateTypes(platform::TypeRegistry& registry);
void RegisterScreenTypes(platform::TypeRegistry& registry);
} // namespace game

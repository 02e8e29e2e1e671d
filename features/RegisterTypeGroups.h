// Blocks of RegisterTypes, each in a file of its own: registering a class instantiates its JSON
// and field code, and one file holding every block would be the slowest unit of the build.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace features {
void RegisterRewardTypes(platform::TypeRegistry& registry);
void RegisterUserDataTypes(platform::TypeRegistry& registry);
void RegisterAnalyticsTypes(platform::TypeRegistry& registry);
} // namespace features

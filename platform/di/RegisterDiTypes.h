// Registers the container's hook interfaces, so that binding a class to its interfaces finds them.
#pragma once

#include "platform/core/TypeRegistry.h"

namespace platform::di {
void RegisterTypes(TypeRegistry& registry);
} // namespace platform::di

// The kit's log service and the player-record store that writes through it, bound as the kit's
// root installer binds them; what is bound on its own for a part of the kit (the design-table
// flow in its tests and benchmarks) binds them through this too.
#pragma once

#include "platform/di/DiContainer.h"

namespace foundation {

void BindLogAndRecordStore(platform::di::DiContainer& container);

} // namespace foundation

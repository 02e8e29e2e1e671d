/*
 * Registers the logging interface and the service that implements it, one call each.
 */
#include "foundation/log/LogTypes.h"

#include "foundation/log/LogService.h"

namespace foundation {

void RegisterLogTypes(platform::TypeRegistry& registry) {
    registry.Register<ILogService>();
    registry.Register<LogService>();
}

} // namespace foundation

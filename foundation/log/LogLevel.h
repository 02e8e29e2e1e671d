// Severity of a line written through ILogService::Log.
#pragma once

#include <cstdint>

namespace foundation {

// No member has the value 0: a value-initialised level is not a valid level.
enum class LogLevel : int32_t {
    LOG = 1,
    WARNING = 2,
    ERROR = 3,
    EXCEPTION = 4,  // accepted by Log, which writes nothing for it; exceptions go through Exception
};

} // namespace foundation

/*
 * Writes a forgotten task's failure to the console as an exception entry.
 */
#include "platform/async/Task.h"

#include "platform/core/Console.h"

namespace platform {

void ReportUnhandledTaskError(std::exception_ptr e) {
    Console::Write(LogType::Exception, "Unhandled task error: " + DescribeException(e));
}

} // namespace platform

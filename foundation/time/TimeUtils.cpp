/*
 * Subtracts the Unix epoch from the UTC clock on each call; despite the names, no local offset
 * enters the result.
 */
#include "foundation/time/TimeUtils.h"

#include "platform/core/DateTime.h"

namespace foundation {

double TimeUtils::LocalMilliSeconds() {
    return (platform::DateTime::UtcNow() - platform::DateTime::UnixEpoch()).TotalMilliseconds();
}

double TimeUtils::LocalSeconds() {
    return (platform::DateTime::UtcNow() - platform::DateTime::UnixEpoch()).TotalSeconds();
}

} // namespace foundation

// The current UTC time as milliseconds or seconds since 1970-01-01 00:00, with fraction; the
// analytics session stamps focus changes with it.
#pragma once

namespace foundation {

class TimeUtils {
public:
    static double LocalMilliSeconds();
    static double LocalSeconds();
};

} // namespace foundation

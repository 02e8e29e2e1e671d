// Unix timestamps, the day/month/year text and calendar week numbers of date-times. Calendar rules
// are the invariant ones: Gregorian calendar, week 1 is the week holding January 1, weeks start on
// Sunday. Values outside the calendar's range throw std::out_of_range.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/DateTime.h"

namespace foundation {

class DateTimeExtensions {
public:
    // The value with its offset from UTC: zero for a UTC value, the local offset otherwise.
    static platform::DateTimeOffset GetTimestamp(platform::DateTime dateTime);
    // Seconds since 1970-01-01 00:00 UTC; a value that is not UTC is taken as local time.
    static int64_t GetTimestampInSecond(platform::DateTime dateTime);
    // The UTC date-time of Unix seconds.
    static platform::DateTime ToDateTime(int64_t timestamp);
    static int64_t GetCurrentTimestampInSecond();
    static int64_t GetCurrentTimestampInMilliSecond();
    // "dd/MM/yyyy".
    static std::string ToFormatDateTime(platform::DateTime dateTime);
    static int GetWeekIndexOfYear(platform::DateTime date);
    // Whole weeks since 0001-01-01.
    static int GetWeekIndexFromStart(platform::DateTime date);
    // The calendar weeks that the month touches.
    static int GetTotalWeeksOfMonth(int year, int month);
};

} // namespace foundation

/*
 * Converts between date-times and Unix time through DateTimeOffset, and works out week numbers by
 * plain day arithmetic. The month's week count is built on the week of the year, so both follow
 * the same Sunday rule.
 */
#include "foundation/time/DateTimeExtensions.h"

namespace foundation {

using platform::DateTime;
using platform::DateTimeOffset;

DateTimeOffset DateTimeExtensions::GetTimestamp(DateTime dateTime) { return DateTimeOffset(dateTime); }

int64_t DateTimeExtensions::GetTimestampInSecond(DateTime dateTime) {
    return DateTimeOffset(dateTime).ToUnixTimeSeconds();
}

DateTime DateTimeExtensions::ToDateTime(int64_t timestamp) {
    return DateTimeOffset::FromUnixTimeSeconds(timestamp).UtcDateTime();
}

int64_t DateTimeExtensions::GetCurrentTimestampInSecond() { return DateTimeOffset::UtcNow().ToUnixTimeSeconds(); }

int64_t DateTimeExtensions::GetCurrentTimestampInMilliSecond() {
    return DateTimeOffset::UtcNow().ToUnixTimeMilliseconds();
}

std::string DateTimeExtensions::ToFormatDateTime(DateTime dateTime) { return dateTime.ToString("dd/MM/yyyy"); }

int DateTimeExtensions::GetWeekIndexOfYear(DateTime date) {
    // Week 1 holds January 1 and every week starts on Sunday, so the week is the day of the year
    // counted from the Sunday on or before January 1.
    int dayOfYear = date.DayOfYear() - 1;
    // The weekday of January 1, with Sunday as 0. For a Wednesday January 10, dayOfYear is 9 and
    // (3 - 2 + 7) % 7 gives 1, a Monday; the week is then (9 + 1) / 7 + 1 = 2.
    int jan1 = (static_cast<int>(date.DayOfWeek()) - dayOfYear % 7 + 7) % 7;
    return (dayOfYear + jan1) / 7 + 1;
}

// Day one of the calendar was a Monday, so this index starts at 0 and changes on Mondays, not on
// Sundays.
int DateTimeExtensions::GetWeekIndexFromStart(DateTime date) { return (date - DateTime::MinValue()).Days() / 7; }

int DateTimeExtensions::GetTotalWeeksOfMonth(int year, int month) {
    DateTime first(year, month, 1);
    DateTime last(year, month, DateTime::DaysInMonth(year, month));
    return GetWeekIndexOfYear(last) - GetWeekIndexOfYear(first) + 1;
}

} // namespace foundation

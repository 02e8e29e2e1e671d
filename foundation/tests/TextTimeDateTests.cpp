/*
 * Checks the time helpers and the DateTime type beneath them: Unix timestamps, week counts,
 * calendar fields, and text in both directions. Tests that depend on the current time or zone use
 * the fixture, which resets the shared wall clock before and after each one; they then set an
 * instant or an offset in minutes. The calendar tests work on fixed dates and need no clock. Many
 * cases sit on the edges of the supported range, year 1 to year 9999, where going past must throw.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/time/DateTimeExtensions.h"
#include "foundation/time/TimeUtils.h"
#include "platform/core/DateTime.h"
#include "platform/core/Time.h"

using foundation::DateTimeExtensions;
using foundation::TimeUtils;
using platform::DateTime;
using platform::DateTimeKind;
using platform::TimeSpan;
using platform::WallClock;
using platform::WallTime;

namespace {

class TextTimeClock : public ::testing::Test {
protected:
    void SetUp() override { WallClock::Reset(); }
    void TearDown() override { WallClock::Reset(); }
    // 2023-11-14 22:13:20.123456 UTC
    static WallTime Instant() { return WallTime(std::chrono::microseconds(1'700'000'000'123'456)); }
};

} // namespace

TEST_F(TextTimeClock, TimeUtilsReadsTheUtcWallClock) {
    WallClock::Set(Instant());
    WallClock::SetLocalOffsetMinutes(120);  // local offset plays no part
    EXPECT_DOUBLE_EQ(TimeUtils::LocalMilliSeconds(), 1'700'000'000'123.456);
    EXPECT_DOUBLE_EQ(TimeUtils::LocalSeconds(), 1'700'000'000.123456);
    EXPECT_DOUBLE_EQ(TimeUtils::LocalSeconds() * 1000, TimeUtils::LocalMilliSeconds());
    WallClock::AdvanceSeconds(1.5);
    EXPECT_DOUBLE_EQ(TimeUtils::LocalSeconds(), 1'700'000'001.623456);

    // The instant is now 1.5 s later, ending in 1.623456. The integer forms drop the rest, leaving
    // 1 second or 1623 milliseconds.
    EXPECT_EQ(DateTimeExtensions::GetCurrentTimestampInSecond(), 1'700'000'001);
    EXPECT_EQ(DateTimeExtensions::GetCurrentTimestampInMilliSecond(), 1'700'000'001'623);
}

TEST_F(TextTimeClock, TimestampsTakeNonUtcValuesAsLocal) {
    WallClock::SetLocalOffsetMinutes(60);
    struct Case {
        DateTime value;
        int64_t seconds;
        int64_t offsetMinutes;
    };
    // With local time 60 minutes ahead, noon local is 11:00 UTC, so its timestamp is 3600 less
    // than that of noon UTC. A value of unspecified kind gives the same result as a local one.
    const std::vector<Case> cases = {
        {DateTime(2024, 3, 5, 12, 0, 0, 0, DateTimeKind::Utc), 1'709'640'000, 0},
        {DateTime(2024, 3, 5, 12, 0, 0, 0, DateTimeKind::Local), 1'709'636'400, 60},
        {DateTime(2024, 3, 5, 12, 0, 0), 1'709'636'400, 60},
        {DateTime::UnixEpoch(), 0, 0},
        {DateTime(1969, 12, 31, 23, 59, 59, 500, DateTimeKind::Utc), -1, 0},  // rounds toward the past
        {DateTime(1, 1, 1, DateTimeKind::Utc), -62'135'596'800, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeExtensions::GetTimestampInSecond(c.value), c.seconds) << c.value.ToString("o");
        auto stamp = DateTimeExtensions::GetTimestamp(c.value);
        EXPECT_EQ(stamp.Offset(), TimeSpan::FromMinutes(c.offsetMinutes)) << c.value.ToString("o");
        // The stamp keeps the clock reading as given; only the offset beside it tells UTC from
        // local.
        EXPECT_EQ(stamp.DateTimePart().Ticks(), c.value.Ticks());
    }
    // A local value so early that its UTC moment is before year 1 is out of range.
    WallClock::SetLocalOffsetMinutes(-60);
    // At -60 minutes, 23:30 local on the last day of 9999 is 00:30 UTC on the day after, which is
    // beyond the largest DateTime.
    EXPECT_THROW(DateTimeExtensions::GetTimestampInSecond(DateTime(9999, 12, 31, 23, 30, 0)), std::out_of_range);

    DateTime back = DateTimeExtensions::ToDateTime(1'709'640'000);
    // Equality compares the moment's ticks and not the kind, so the kind needs its own check.
    EXPECT_EQ(back, DateTime(2024, 3, 5, 12, 0, 0));
    EXPECT_EQ(back.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTimeExtensions::ToDateTime(-62'135'596'800), DateTime::MinValue());
    // One second after the last second of year 9999; the next line is one second before year 1.
    EXPECT_THROW(DateTimeExtensions::ToDateTime(253'402'300'800), std::out_of_range);
    EXPECT_THROW(DateTimeExtensions::ToDateTime(-62'135'596'801), std::out_of_range);
}

TEST(TextTimeCalendar, FormatAndWeekNumbers) {
    EXPECT_EQ(DateTimeExtensions::ToFormatDateTime(DateTime(2024, 3, 5, 23, 59, 0)), "05/03/2024");
    // The year is padded to four digits.
    EXPECT_EQ(DateTimeExtensions::ToFormatDateTime(DateTime(5, 11, 30)), "30/11/0005");

    struct WeekCase {
        DateTime date;
        int week;
    };
    // Weeks begin on Sunday, and week 1 is the one holding 1 January, however short. The week is
    // (days before the date + weekday of 1 January) / 7 + 1, with Sunday as 0. For 31 December
    // 2022 that is (364 + 6) / 7 + 1 = 53.
    const std::vector<WeekCase> weeks = {
        {DateTime(2023, 1, 1), 1},     // a Sunday
        {DateTime(2023, 1, 7), 1},     // the Saturday after
        {DateTime(2023, 1, 8), 2},
        {DateTime(2022, 1, 1), 1},     // a Saturday: week 1 is one day long
        {DateTime(2022, 1, 2), 2},
        {DateTime(2022, 12, 31), 53},
        {DateTime(2024, 12, 31), 53},  // leap year starting on Monday
        {DateTime(2024, 12, 28), 52},
        {DateTime(1, 1, 1), 1},
    };
    for (const auto& c : weeks) EXPECT_EQ(DateTimeExtensions::GetWeekIndexOfYear(c.date), c.week) << c.date.ToString("o");

    // Counts whole blocks of seven days from 1 January of year 1, starting at 0. That day is a
    // Monday, so these weeks turn over on Mondays, unlike the week of the year.
    EXPECT_EQ(DateTimeExtensions::GetWeekIndexFromStart(DateTime(1, 1, 1)), 0);
    EXPECT_EQ(DateTimeExtensions::GetWeekIndexFromStart(DateTime(1, 1, 7, 23, 59, 59)), 0);
    EXPECT_EQ(DateTimeExtensions::GetWeekIndexFromStart(DateTime(1, 1, 8)), 1);
    // 719162 days lie before this date, and 719162 / 7 rounds down to 102737.
    EXPECT_EQ(DateTimeExtensions::GetWeekIndexFromStart(DateTime(1970, 1, 1)), 102'737);

    struct MonthCase {
        int year, month, weeks;
    };
    // Counts the Sunday-to-Saturday rows a month touches: the weekday of its first day plus its
    // length, divided by 7 and rounded up. August 2015 gives 6 + 31 = 37, hence 6 rows; February
    // 2020 gives 6 + 29 = 35, exactly 5.
    const std::vector<MonthCase> months = {
        {2015, 2, 4},   // 28 days starting on Sunday
        {2015, 3, 5},
        {2015, 8, 6},   // 31 days starting on Saturday
        {2020, 2, 5},   // 29 days starting on Saturday
        {2022, 12, 5},
        {2021, 1, 6},   // starts on Friday
    };
    for (const auto& c : months)
        EXPECT_EQ(DateTimeExtensions::GetTotalWeeksOfMonth(c.year, c.month), c.weeks) << c.year << "-" << c.month;
    EXPECT_THROW(DateTimeExtensions::GetTotalWeeksOfMonth(2024, 13), std::out_of_range);
    EXPECT_THROW(DateTimeExtensions::GetTotalWeeksOfMonth(2024, 0), std::out_of_range);
    EXPECT_THROW(DateTimeExtensions::GetTotalWeeksOfMonth(10000, 1), std::out_of_range);
}

TEST(TextTimeCalendar, DateTimeCalendarFieldsRoundTrip) {
    // Every 997th day across the whole range: fields and ticks agree both ways.
    for (int64_t day = 0; day * TimeSpan::TicksPerDay <= DateTime::MaxTicks; day += 997) {
        DateTime d(day * TimeSpan::TicksPerDay);
        // Going through year, month and day drops nothing, because each value tested is a
        // midnight.
        DateTime rebuilt(d.Year(), d.Month(), d.Day());
        ASSERT_EQ(rebuilt.Ticks(), d.Ticks()) << day;
        // Day 0 is a Monday and Sunday has the value 0, hence the + 1. The step of 997 leaves 3
        // when divided by 7, so the loop passes through every weekday.
        ASSERT_EQ(static_cast<int>(d.DayOfWeek()), static_cast<int>((day + 1) % 7)) << day;
    }
    DateTime last = DateTime::MaxValue();
    EXPECT_EQ(last.ToString("yyyy-MM-dd HH:mm:ss.fffffff"), "9999-12-31 23:59:59.9999999");
    // 31 days of January plus 29.
    EXPECT_EQ(DateTime(2024, 2, 29).DayOfYear(), 60);
    EXPECT_EQ(DateTime(2024, 12, 31).DayOfYear(), 366);
    EXPECT_EQ(DateTime(2024, 3, 5).DayOfWeek(), platform::DayOfWeek::Tuesday);
    EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
    EXPECT_THROW(DateTime(2024, 1, 1, 24, 0, 0), std::out_of_range);
    EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), std::out_of_range);
    EXPECT_THROW(DateTime::MaxValue().AddSeconds(1), std::out_of_range);
}

TEST_F(TextTimeClock, DateTimeTextAndKinds) {
    WallClock::SetLocalOffsetMinutes(-330);
    // One tick is 100 ns, so it shows as the seventh decimal digit and proves that no precision is
    // lost in the text.
    DateTime utc = DateTime(2024, 3, 5, 12, 34, 56, 789, DateTimeKind::Utc).AddTicks(1);
    struct Case {
        DateTime value;
        const char* format;
        const char* text;
    };
    // The end of the "o" form depends on the kind: Z for UTC, the offset for local, nothing for
    // unspecified. Fractions are cut, not rounded, so .789 prints as .78 with "ff". Quoted or
    // backslashed letters are copied as they are, and hour 0 prints as 12 AM.
    const std::vector<Case> cases = {
        {utc, "o", "2024-03-05T12:34:56.7890001Z"},
        {utc.ToLocalTime(), "o", "2024-03-05T07:04:56.7890001-05:30"},
        {DateTime::SpecifyKind(utc, DateTimeKind::Unspecified), "o", "2024-03-05T12:34:56.7890001"},
        {utc, "dddd, dd MMMM yyyy h:mm tt", "Tuesday, 05 March 2024 12:34 PM"},
        {utc, "ddd d MMM yy H:m:s.ff", "Tue 5 Mar 24 12:34:56.78"},
        {utc, "'day' d \\a\\t HH\"h\"", "day 5 at 12h"},
        {utc, "G", "03/05/2024 12:34:56"},
        {DateTime(2024, 1, 2, 0, 5, 0), "hh:mm tt", "12:05 AM"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.ToString(c.format), c.text) << c.format;
    // A quote left open and an unknown single letter are both format errors.
    EXPECT_THROW(utc.ToString("'open"), std::invalid_argument);
    EXPECT_THROW(utc.ToString("Q"), std::invalid_argument);

    // Parsing reads the numeric forms back.
    DateTime parsed = DateTime::ParseExact("2024-03-05T12:34:56.7890001Z", "o");
    EXPECT_EQ(parsed, utc);
    EXPECT_EQ(parsed.Kind(), DateTimeKind::Utc);
    DateTime fromOffset = DateTime::ParseExact("2024-03-05T07:04:56.7890001-05:30", "o");
    EXPECT_EQ(fromOffset.Kind(), DateTimeKind::Local);
    EXPECT_EQ(fromOffset.ToUniversalTime(), utc);
    // A single d or M accepts one digit, while dd further down insists on two.
    EXPECT_EQ(DateTime::ParseExact("5/3/2024", "d/M/yyyy"), DateTime(2024, 3, 5));
    EXPECT_EQ(DateTime::ParseExact("05/03/2024", "dd/MM/yyyy", DateTimeKind::Utc).Kind(), DateTimeKind::Utc);
    EXPECT_THROW(DateTime::ParseExact("05-03-2024", "dd/MM/yyyy"), std::invalid_argument);
    EXPECT_THROW(DateTime::ParseExact("05/03/2024 ", "dd/MM/yyyy"), std::invalid_argument);
    EXPECT_THROW(DateTime::ParseExact("5/03/2024", "dd/MM/yyyy"), std::invalid_argument);
    // The text fits the pattern but the date does not exist, so the error is one of range and not
    // of format.
    EXPECT_THROW(DateTime::ParseExact("31/02/2024", "dd/MM/yyyy"), std::out_of_range);

    // Unspecified counts as local one way and as UTC the other.
    DateTime plain(2024, 3, 5, 12, 0, 0);
    // Taken as local, noon moves 5:30 forward to reach UTC; the next line takes it as UTC and
    // moves it 5:30 back.
    EXPECT_EQ(plain.ToUniversalTime(), DateTime(2024, 3, 5, 17, 30, 0));
    EXPECT_EQ(plain.ToLocalTime(), DateTime(2024, 3, 5, 6, 30, 0));

    WallClock::Set(WallTime(std::chrono::microseconds(1'700'000'000'123'456)));
    EXPECT_EQ(DateTime::UtcNow().ToString("o"), "2023-11-14T22:13:20.1234560Z");
    EXPECT_EQ(DateTime::Now().ToString("o"), "2023-11-14T16:43:20.1234560-05:30");
    // The wall clock counts microseconds and ticks are finer, so the way there and back is exact.
    EXPECT_EQ(DateTime::UtcNow().ToWallTime(), WallClock::UtcNow());
}

// Calendar date-times and durations counted in 100 ns ticks since 0001-01-01 00:00 (proleptic
// Gregorian), with a kind that says whether a value is UTC, local or unspecified. "Now" comes
// from WallClock; local time is UTC plus WallClock's local offset. Text forms are the invariant
// ones: a "/" in a format is always "/", ":" always ":", names are English.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Json.h"
#include "platform/core/Time.h"

namespace platform {

class TimeSpan {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}

    static constexpr TimeSpan FromDays(int64_t days) { return TimeSpan(days * TicksPerDay); }
    static constexpr TimeSpan FromHours(int64_t hours) { return TimeSpan(hours * TicksPerHour); }
    static constexpr TimeSpan FromMinutes(int64_t minutes) { return TimeSpan(minutes * TicksPerMinute); }
    static constexpr TimeSpan FromSeconds(int64_t seconds) { return TimeSpan(seconds * TicksPerSecond); }
    static constexpr TimeSpan FromMilliseconds(int64_t ms) { return TimeSpan(ms * TicksPerMillisecond); }

    constexpr int64_t Ticks() const { return ticks_; }
    // Whole components, truncated toward zero.
    constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
    constexpr int Hours() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }
    // The whole span in one unit, with fraction.
    constexpr double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
    constexpr double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
    constexpr double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
    constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
    constexpr double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }

    constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(ticks_ + o.ticks_); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(ticks_ - o.ticks_); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    int64_t ticks_ = 0;
};

enum class DateTimeKind { Unspecified, Utc, Local };

enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// What a parse makes of a text that names its zone: with None, "Z" gives a UTC value and an offset
// gives the moment in local time; with AdjustToUniversal both give the moment in UTC. A text
// without a zone keeps the kind asked for either way.
enum class DateTimeStyles { None, AdjustToUniversal };

class DateTime {
public:
    static constexpr int64_t MinTicks = 0;
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 00:00

    // 0001-01-01 00:00, unspecified kind.
    constexpr DateTime() = default;
    // Throws std::out_of_range outside MinTicks..MaxTicks.
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // Throws std::out_of_range for a field outside its calendar range.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, DateTimeKind kind) : DateTime(year, month, day, 0, 0, 0, 0, kind) {}
    // Nothing when a field is outside its calendar range; `fractionTicks` is below one second.
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, int64_t fractionTicks = 0,
                                             DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }
    static DateTime UnixEpoch() { return DateTime(UnixEpochTicks, DateTimeKind::Utc); }
    static DateTime FromWallTime(WallTime time, DateTimeKind kind = DateTimeKind::Utc);
    static DateTime UtcNow();
    static DateTime Now();

    static bool IsLeapYear(int year);
    // Throws std::out_of_range for a year outside 1..9999 or a month outside 1..12.
    static int DaysInMonth(int year, int month);

    int64_t Ticks() const { return ticks_; }
    DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
    int Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
    int Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }
    platform::DayOfWeek DayOfWeek() const;
    int DayOfYear() const;
    DateTime Date() const;
    TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

    // An unspecified value counts as local for ToUniversalTime and as UTC for ToLocalTime.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;
    WallTime ToWallTime() const;  // the value's clock reading, whatever its kind
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value.ticks_, kind); }

    DateTime Add(TimeSpan span) const { return DateTime(ticks_ + span.Ticks(), kind_); }
    DateTime AddTicks(int64_t ticks) const { return DateTime(ticks_ + ticks, kind_); }
    DateTime AddDays(double days) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMilliseconds(double milliseconds) const;

    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime operator-(TimeSpan span) const { return Add(-span); }
    TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
    // Compares the clock readings only, as the kinds are not converted.
    bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }
    std::strong_ordering operator<=>(const DateTime& o) const { return ticks_ <=> o.ticks_; }

    // Custom format: d dd ddd dddd, M MM MMM MMMM, y yy yyy yyyy, H HH h hh, m mm, s ss, f..fffffff,
    // tt, K, '/' and ':' separators, 'quoted' or "quoted" literals and \-escapes; any other
    // character is copied. Throws std::invalid_argument for a malformed format.
    std::string ToString(std::string_view format) const;
    // The invariant general form "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;
    // Reads `text` laid out exactly as `format` (numeric fields and literals only). Throws
    // std::invalid_argument when the text does not match and std::out_of_range for a bad date.
    static DateTime ParseExact(std::string_view text, std::string_view format,
                               DateTimeKind kind = DateTimeKind::Unspecified,
                               DateTimeStyles styles = DateTimeStyles::None);
    // As ParseExact, with nothing for any failure, a malformed format included.
    static std::optional<DateTime> TryParseExact(std::string_view text, std::string_view format,
                                                 DateTimeKind kind = DateTimeKind::Unspecified,
                                                 DateTimeStyles styles = DateTimeStyles::None);
    // Reads the usual invariant texts: ISO 8601 dates and times ("2024-01-02", "2024-01-02T03:04",
    // "2024-01-02 03:04:05.5Z", "2024-01-02T03:04:05+02:00", offsets also as "+0200" or "+02") and
    // the general form ("01/02/2024 03:04:05"), with white space around. Nothing when it cannot.
    static std::optional<DateTime> TryParse(std::string_view text, DateTimeStyles styles = DateTimeStyles::None);

private:
    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// A clock reading together with its offset from UTC.
class DateTimeOffset {
public:
    // 0001-01-01 00:00 at offset zero.
    DateTimeOffset() = default;
    // A UTC value gets offset zero; a local or unspecified one the local offset (WallClock).
    explicit DateTimeOffset(DateTime dateTime);
    // Throws std::out_of_range when the UTC moment falls outside DateTime's range.
    DateTimeOffset(DateTime dateTime, TimeSpan offset);

    static DateTimeOffset UtcNow();
    static DateTimeOffset Now();
    static DateTimeOffset FromUnixTimeSeconds(int64_t seconds);
    static DateTimeOffset FromUnixTimeMilliseconds(int64_t milliseconds);
    // The texts DateTime::TryParse reads; one without an offset is in local time (WallClock).
    // Nothing when the text cannot be read or its UTC moment is out of range.
    static std::optional<DateTimeOffset> TryParse(std::string_view text);

    // The clock reading, unspecified kind.
    DateTime DateTimePart() const { return clock_; }
    TimeSpan Offset() const { return offset_; }
    DateTime UtcDateTime() const;
    int64_t UtcTicks() const { return clock_.Ticks() - offset_.Ticks(); }
    // Whole units since 1970-01-01 00:00 UTC, rounded toward the past.
    int64_t ToUnixTimeSeconds() const;
    int64_t ToUnixTimeMilliseconds() const;
    // ISO 8601 with the offset, "2024-01-02T03:04:05+02:00"; fraction digits only where there are some.
    std::string ToIsoString() const;

    // Equal when they name the same moment.
    bool operator==(const DateTimeOffset& o) const { return UtcTicks() == o.UtcTicks(); }

private:
    DateTime clock_;
    TimeSpan offset_;
};

} // namespace platform

// JSON keeps a date-time as its round-trip text and reads any text DateTime::TryParse reads.
template <>
struct platform::JsonTraits<platform::DateTime> {
    static constexpr bool custom = true;
    static void Write(Json& out, const platform::DateTime& value, JsonWriter&);
    static void Read(const Json& in, platform::DateTime& value, JsonReader&);
};

template <>
struct platform::JsonTraits<platform::DateTimeOffset> {
    static constexpr bool custom = true;
    static void Write(Json& out, const platform::DateTimeOffset& value, JsonWriter&);
    static void Read(const Json& in, platform::DateTimeOffset& value, JsonReader&);
};

// Calendar date-times with 100-nanosecond ticks counted from 0001-01-01 00:00:00, and a
// date-time with an offset from UTC. Texts are read and written in the invariant form only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Json.h"

namespace blueprint {

enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
public:
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;

    DateTime() = default;
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified) : ticks_(ticks), kind_(kind) {}
    // Nothing when a part is out of range.
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                             int64_t fractionTicks = 0, DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime MinValue() { return DateTime(0); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }

    int64_t Ticks() const { return ticks_; }
    DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return int(ticks_ / (3600 * TicksPerSecond) % 24); }
    int Minute() const { return int(ticks_ / (60 * TicksPerSecond) % 60); }
    int Second() const { return int(ticks_ / TicksPerSecond % 60); }
    int64_t FractionTicks() const { return ticks_ % TicksPerSecond; }

    // Round-trip form: 2024-01-02T03:04:05.0000000, then "Z" for UTC.
    std::string ToRoundTripString() const;
    // General invariant form: 01/02/2024 03:04:05.
    std::string ToGeneralString() const;

    // Exactly the round-trip form: seven fraction digits, then optionally "Z" or an offset
    // "+hh:mm"; a text with a zone is converted to UTC.
    static std::optional<DateTime> ParseRoundTrip(std::string_view text);
    // ISO 8601 dates and times ("2024-01-02", "2024-01-02T03:04", "2024-01-02 03:04:05.5Z",
    // "2024-01-02T03:04:05+02:00") and the general form ("01/02/2024 03:04:05"); white space
    // around is allowed. Gives the clock time and the offset in minutes when the text has one.
    struct Parsed {
        int64_t ticks;
        std::optional<int> offsetMinutes;
    };
    static std::optional<Parsed> ParseLenient(std::string_view text);

    bool operator==(const DateTime& other) const { return ticks_ == other.ticks_; }
    auto operator<=>(const DateTime& other) const { return ticks_ <=> other.ticks_; }

private:
    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

class DateTimeOffset {
public:
    DateTimeOffset() = default;
    DateTimeOffset(DateTime clockTime, int offsetMinutes)
        : clock_(clockTime.Ticks(), DateTimeKind::Unspecified), offsetMinutes_(offsetMinutes) {}

    // The lenient date-time forms; a text without an offset is taken as UTC (the engine's
    // local zone).
    static std::optional<DateTimeOffset> TryParse(std::string_view text);

    DateTime ClockDateTime() const { return clock_; }
    DateTime UtcDateTime() const {
        return DateTime(clock_.Ticks() - int64_t(offsetMinutes_) * 60 * DateTime::TicksPerSecond, DateTimeKind::Utc);
    }
    int OffsetMinutes() const { return offsetMinutes_; }
    // 2024-01-02T03:04:05+02:00, fraction digits written only when present.
    std::string ToIsoString() const;

    // Two values are equal when they name the same instant.
    bool operator==(const DateTimeOffset& other) const { return UtcDateTime() == other.UtcDateTime(); }

private:
    DateTime clock_;
    int offsetMinutes_ = 0;
};

} // namespace blueprint

template <>
struct platform::JsonTraits<blueprint::DateTime> {
    static constexpr bool custom = true;
    static void Write(Json& out, const blueprint::DateTime& value, JsonWriter&);
    static void Read(const Json& in, blueprint::DateTime& value, JsonReader&);
};

template <>
struct platform::JsonTraits<blueprint::DateTimeOffset> {
    static constexpr bool custom = true;
    static void Write(Json& out, const blueprint::DateTimeOffset& value, JsonWriter&);
    static void Read(const Json& in, blueprint::DateTimeOffset& value, JsonReader&);
};

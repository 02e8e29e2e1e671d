#include "platform/core/DateTime.h"

#include <array>
#include <cmath>
#include <stdexcept>

namespace platform {
namespace {

constexpr std::array<std::string_view, 7> DayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 12> MonthNames = {"January", "February", "March",     "April",
                                                         "May",     "June",     "July",      "August",
                                                         "September", "October", "November", "December"};

// Day 0 is 0001-01-01. The shift to days since 1970 lets the civil-calendar conversion below work
// on the usual era arithmetic.
constexpr int64_t DaysTo1970 = 719'162;

struct Civil {
    int year;
    int month;
    int day;
};

Civil CivilFromDays(int64_t dayNumber) {
    int64_t z = dayNumber - DaysTo1970 + 719'468;
    int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    int64_t doe = z - era * 146'097;
    int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

int64_t DaysFromCivil(int year, int month, int day) {
    int64_t y = year - (month <= 2);
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146'097 + doe - 719'468 + DaysTo1970;
}

int64_t LocalOffsetTicks() { return int64_t{WallClock::LocalOffsetMinutes()} * TimeSpan::TicksPerMinute; }

void CheckTicks(int64_t ticks) {
    if (ticks < DateTime::MinTicks || ticks > DateTime::MaxTicks)
        throw std::out_of_range("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
}

int64_t TicksFromDouble(double value, int64_t scale) {
    double ticks = std::round(value * static_cast<double>(scale));
    if (!std::isfinite(ticks) || std::fabs(ticks) > static_cast<double>(DateTime::MaxTicks))
        throw std::out_of_range("The added or subtracted value results in an un-representable DateTime.");
    return static_cast<int64_t>(ticks);
}

// Standard one-letter formats, in their invariant patterns.
std::string_view ExpandStandard(std::string_view format) {
    if (format.size() != 1) return format;
    switch (format[0]) {
        case 'd': return "MM/dd/yyyy";
        case 'g': return "MM/dd/yyyy HH:mm";
        case 'G': return "MM/dd/yyyy HH:mm:ss";
        case 'o':
        case 'O': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 't': return "HH:mm";
        case 'T': return "HH:mm:ss";
        default: throw std::invalid_argument("Input string was not in a correct format.");
    }
}

size_t RunLength(std::string_view format, size_t pos) {
    size_t n = 1;
    while (pos + n < format.size() && format[pos + n] == format[pos]) ++n;
    return n;
}

void AppendNumber(std::string& out, int64_t value, size_t minDigits) {
    std::string digits = std::to_string(value);
    if (digits.size() < minDigits) out.append(minDigits - digits.size(), '0');
    out += digits;
}

void AppendOffset(std::string& out, int64_t offsetTicks) {
    out += offsetTicks < 0 ? '-' : '+';
    int64_t minutes = (offsetTicks < 0 ? -offsetTicks : offsetTicks) / TimeSpan::TicksPerMinute;
    AppendNumber(out, minutes / 60, 2);
    out += ':';
    AppendNumber(out, minutes % 60, 2);
}

// Reads a quoted literal starting at `pos` (the quote); returns its text and moves `pos` past it.
std::string ReadQuoted(std::string_view format, size_t& pos) {
    char quote = format[pos++];
    std::string text;
    while (pos < format.size() && format[pos] != quote) {
        if (format[pos] == '\\' && pos + 1 < format.size()) ++pos;
        text += format[pos++];
    }
    if (pos >= format.size()) throw std::invalid_argument("Cannot find a matching quote character in the format.");
    ++pos;
    return text;
}

} // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) { CheckTicks(ticks); }

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
    if (day < 1 || day > DaysInMonth(year, month))
        throw std::out_of_range("Year, Month, and Day parameters describe an un-representable DateTime.");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw std::out_of_range("Hour, Minute, and Second parameters describe an un-representable DateTime.");
    if (millisecond < 0 || millisecond > 999) throw std::out_of_range("Valid values are between 0 and 999, inclusive.");
    ticks_ = DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
             minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
             millisecond * TimeSpan::TicksPerMillisecond;
}

DateTime DateTime::FromWallTime(WallTime time, DateTimeKind kind) {
    return DateTime(UnixEpochTicks + time.time_since_epoch().count() * 10, kind);
}

DateTime DateTime::UtcNow() { return FromWallTime(WallClock::UtcNow(), DateTimeKind::Utc); }
DateTime DateTime::Now() { return FromWallTime(WallClock::LocalNow(), DateTimeKind::Local); }

bool DateTime::IsLeapYear(int year) {
    if (year < 1 || year > 9999) throw std::out_of_range("Year must be between 1 and 9999.");
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) throw std::out_of_range("Month must be between one and twelve.");
    static constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = IsLeapYear(year);  // also checks the year's range
    return month == 2 && leap ? 29 : days[month - 1];
}

int DateTime::Year() const { return CivilFromDays(ticks_ / TimeSpan::TicksPerDay).year; }
int DateTime::Month() const { return CivilFromDays(ticks_ / TimeSpan::TicksPerDay).month; }
int DateTime::Day() const { return CivilFromDays(ticks_ / TimeSpan::TicksPerDay).day; }

platform::DayOfWeek DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<platform::DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
    int64_t days = ticks_ / TimeSpan::TicksPerDay;
    return static_cast<int>(days - DaysFromCivil(CivilFromDays(days).year, 1, 1)) + 1;
}

DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_); }

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    return DateTime(ticks_ - LocalOffsetTicks(), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    return DateTime(ticks_ + LocalOffsetTicks(), DateTimeKind::Local);
}

WallTime DateTime::ToWallTime() const { return WallTime(std::chrono::microseconds((ticks_ - UnixEpochTicks) / 10)); }

DateTime DateTime::AddDays(double days) const { return AddTicks(TicksFromDouble(days, TimeSpan::TicksPerDay)); }
DateTime DateTime::AddSeconds(double seconds) const {
    return AddTicks(TicksFromDouble(seconds, TimeSpan::TicksPerSecond));
}
DateTime DateTime::AddMilliseconds(double ms) const {
    return AddTicks(TicksFromDouble(ms, TimeSpan::TicksPerMillisecond));
}

std::string DateTime::ToString() const { return ToString("G"); }

std::string DateTime::ToString(std::string_view format) const {
    format = ExpandStandard(format);
    Civil c = CivilFromDays(ticks_ / TimeSpan::TicksPerDay);
    std::string out;
    for (size_t pos = 0; pos < format.size();) {
        char ch = format[pos];
        size_t n = RunLength(format, pos);
        switch (ch) {
            case 'd':
                if (n <= 2) AppendNumber(out, c.day, n);
                else out += n == 3 ? DayNames[static_cast<int>(DayOfWeek())].substr(0, 3)
                                   : DayNames[static_cast<int>(DayOfWeek())];
                break;
            case 'M':
                if (n <= 2) AppendNumber(out, c.month, n);
                else out += n == 3 ? MonthNames[c.month - 1].substr(0, 3) : MonthNames[c.month - 1];
                break;
            case 'y':
                if (n <= 2) AppendNumber(out, c.year % 100, n);
                else AppendNumber(out, c.year, n);
                break;
            case 'H': AppendNumber(out, Hour(), n < 2 ? n : 2); break;
            case 'h': AppendNumber(out, Hour() % 12 == 0 ? 12 : Hour() % 12, n < 2 ? n : 2); break;
            case 'm': AppendNumber(out, Minute(), n < 2 ? n : 2); break;
            case 's': AppendNumber(out, Second(), n < 2 ? n : 2); break;
            case 'f': {
                if (n > 7) throw std::invalid_argument("Input string was not in a correct format.");
                int64_t fraction = ticks_ % TimeSpan::TicksPerSecond;
                for (size_t i = n; i < 7; ++i) fraction /= 10;
                AppendNumber(out, fraction, n);
                break;
            }
            case 't': out += Hour() < 12 ? (n == 1 ? "A" : "AM") : (n == 1 ? "P" : "PM"); break;
            case 'K':
                if (kind_ == DateTimeKind::Utc) out += 'Z';
                else if (kind_ == DateTimeKind::Local) AppendOffset(out, LocalOffsetTicks());
                n = 1;
                break;
            case '\'':
            case '"': out += ReadQuoted(format, pos); continue;
            case '\\':
                if (pos + 1 >= format.size()) throw std::invalid_argument("Input string was not in a correct format.");
                out += format[pos + 1];
                pos += 2;
                continue;
            case '%': n = 1; break;  // marks a lone custom specifier
            default: out += ch; n = 1; break;
        }
        pos += n;
    }
    return out;
}

DateTime DateTime::ParseExact(std::string_view text, std::string_view format, DateTimeKind kind) {
    auto fail = [] { throw std::invalid_argument("String was not recognized as a valid DateTime."); };
    format = ExpandStandard(format);
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int64_t fraction = 0;
    bool hasOffset = false;
    int64_t offsetTicks = 0;
    size_t at = 0;
    auto readNumber = [&](size_t minDigits, size_t maxDigits) {
        int64_t value = 0;
        size_t digits = 0;
        while (digits < maxDigits && at < text.size() && text[at] >= '0' && text[at] <= '9') {
            value = value * 10 + (text[at++] - '0');
            ++digits;
        }
        if (digits < minDigits) fail();
        return value;
    };
    auto expect = [&](std::string_view literal) {
        if (text.substr(at, literal.size()) != literal) fail();
        at += literal.size();
    };
    for (size_t pos = 0; pos < format.size();) {
        char ch = format[pos];
        size_t n = RunLength(format, pos);
        size_t width = n < 2 ? 1 : 2;  // a single letter takes one or two digits
        switch (ch) {
            case 'd':
                if (n > 2) fail();
                day = static_cast<int>(readNumber(width, 2));
                break;
            case 'M':
                if (n > 2) fail();
                month = static_cast<int>(readNumber(width, 2));
                break;
            case 'y':
                if (n != 4) fail();
                year = static_cast<int>(readNumber(4, 4));
                break;
            case 'H': hour = static_cast<int>(readNumber(width, 2)); break;
            case 'm': minute = static_cast<int>(readNumber(width, 2)); break;
            case 's': second = static_cast<int>(readNumber(width, 2)); break;
            case 'f':
                if (n > 7) fail();
                fraction = readNumber(n, n);
                for (size_t i = n; i < 7; ++i) fraction *= 10;
                break;
            case 'K':
                n = 1;
                if (at < text.size() && text[at] == 'Z') {
                    ++at;
                    kind = DateTimeKind::Utc;
                } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
                    bool negative = text[at++] == '-';
                    int64_t h = readNumber(2, 2);
                    expect(":");
                    int64_t m = readNumber(2, 2);
                    if (h > 14 || m > 59) fail();
                    offsetTicks = (h * 60 + m) * TimeSpan::TicksPerMinute * (negative ? -1 : 1);
                    hasOffset = true;
                }
                break;
            case '\'':
            case '"': expect(ReadQuoted(format, pos)); continue;
            case '\\':
                if (pos + 1 >= format.size()) fail();
                expect(format.substr(pos + 1, 1));
                pos += 2;
                continue;
            case '%': n = 1; break;
            default: expect(format.substr(pos, 1)); n = 1; break;
        }
        pos += n;
    }
    if (at != text.size()) fail();
    DateTime value(year, month, day, hour, minute, second, 0, kind);
    value = value.AddTicks(fraction);
    // A value that names its offset is a moment; like the platform's parser, give it in local time.
    if (hasOffset) return DateTime(value.ticks_ - offsetTicks, DateTimeKind::Utc).ToLocalTime();
    return value;
}

DateTimeOffset::DateTimeOffset(DateTime dateTime)
    : DateTimeOffset(dateTime, dateTime.Kind() == DateTimeKind::Utc ? TimeSpan() : TimeSpan(LocalOffsetTicks())) {}

DateTimeOffset::DateTimeOffset(DateTime dateTime, TimeSpan offset)
    : clock_(DateTime::SpecifyKind(dateTime, DateTimeKind::Unspecified)), offset_(offset) {
    CheckTicks(UtcTicks());
}

DateTimeOffset DateTimeOffset::UtcNow() { return DateTimeOffset(DateTime::UtcNow()); }
DateTimeOffset DateTimeOffset::Now() { return DateTimeOffset(DateTime::Now()); }

DateTimeOffset DateTimeOffset::FromUnixTimeSeconds(int64_t seconds) {
    constexpr int64_t minSeconds = -DateTime::UnixEpochTicks / TimeSpan::TicksPerSecond;
    constexpr int64_t maxSeconds = (DateTime::MaxTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond;
    if (seconds < minSeconds || seconds > maxSeconds)
        throw std::out_of_range("Valid values are between -62135596800 and 253402300799, inclusive.");
    return DateTimeOffset(DateTime(DateTime::UnixEpochTicks + seconds * TimeSpan::TicksPerSecond, DateTimeKind::Utc));
}

DateTimeOffset DateTimeOffset::FromUnixTimeMilliseconds(int64_t ms) {
    constexpr int64_t minMs = -DateTime::UnixEpochTicks / TimeSpan::TicksPerMillisecond;
    constexpr int64_t maxMs = (DateTime::MaxTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerMillisecond;
    if (ms < minMs || ms > maxMs)
        throw std::out_of_range("Valid values are between -62135596800000 and 253402300799999, inclusive.");
    return DateTimeOffset(DateTime(DateTime::UnixEpochTicks + ms * TimeSpan::TicksPerMillisecond, DateTimeKind::Utc));
}

DateTime DateTimeOffset::UtcDateTime() const { return DateTime(UtcTicks(), DateTimeKind::Utc); }

// UTC ticks are never negative, so dividing before subtracting the epoch rounds toward the past.
int64_t DateTimeOffset::ToUnixTimeSeconds() const {
    return UtcTicks() / TimeSpan::TicksPerSecond - DateTime::UnixEpochTicks / TimeSpan::TicksPerSecond;
}

int64_t DateTimeOffset::ToUnixTimeMilliseconds() const {
    return UtcTicks() / TimeSpan::TicksPerMillisecond - DateTime::UnixEpochTicks / TimeSpan::TicksPerMillisecond;
}

} // namespace platform

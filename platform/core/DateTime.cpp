/*
 * Converts between calendar fields, 100 ns tick counts and text. Day numbers are split into year,
 * month and day by one helper and rebuilt by its inverse, and both the formatter and the field
 * getters rest on that pair. Parsing runs in two stages: a reader fills a TextFields from the
 * text, then the fields are checked against the calendar and their zone is applied. Range checks
 * sit in the constructors, so the parsers that report failure by an empty result test ranges
 * before they construct. Local time is worked out from WallClock's offset at the moment of the
 * call, and the JSON traits at the end reuse the same text forms.
 */
#include "platform/core/DateTime.h"

#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace platform {
namespace {

// The order must follow the DayOfWeek enumerators, as ToString indexes this table with the enum's
// value.
constexpr std::array<std::string_view, 7> DayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                      "Thursday", "Friday", "Saturday"};
// Indexed by month - 1, since months count from one.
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

// Inverse of DaysFromCivil. Years are counted from 1 March, which puts the leap day at the end of
// the year. Day 0 gives z = 306, so doy = 306, mp = 10, d = 1 and m = 1, and the January
// correction turns year 0 into year 1.
Civil CivilFromDays(int64_t dayNumber) {
    int64_t z = dayNumber - DaysTo1970 + 719'468;
    // An era is 400 years, or 146,097 days. The adjustment for negative z makes the division round
    // down instead of toward zero.
    int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    int64_t doe = z - era * 146'097;
    // The corrections take leap days out before dividing by 365. On the last day of an era, doe =
    // 146,096 becomes 145,999, which gives year 399; without them it would give 400.
    int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months from March on repeat in groups of five that last 153 days, so this gives a month
    // index where 0 is March and 11 is February.
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year that began the year before, hence the
    // added one.
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Inverse of CivilFromDays, with the same March-based years. For 1970-01-01, y = 1969, era = 4,
// yoe = 369 and doy = 306, so the sum comes to 719,162, which is DaysTo1970. The fields are not
// checked here; callers validate them first.
int64_t DaysFromCivil(int year, int month, int day) {
    int64_t y = year - (month <= 2);
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146'097 + doe - 719'468 + DaysTo1970;
}

// Positive where local time is ahead of UTC: add it to go from UTC to local, subtract it to go
// back.
int64_t LocalOffsetTicks() { return int64_t{WallClock::LocalOffsetMinutes()} * TimeSpan::TicksPerMinute; }

// Both limits are allowed values.
void CheckTicks(int64_t ticks) {
    if (ticks < DateTime::MinTicks || ticks > DateTime::MaxTicks)
        throw std::out_of_range("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
}

// Rounds to the nearest whole tick, so 0.5 with the millisecond scale gives 5,000.
int64_t TicksFromDouble(double value, int64_t scale) {
    double ticks = std::round(value * static_cast<double>(scale));
    // NaN and infinity must be refused before the cast, which is undefined for them. Limiting the
    // size to MaxTicks also keeps the later sum with a valid tick count within int64_t, so the
    // DateTime constructor can judge the result.
    if (!std::isfinite(ticks) || std::fabs(ticks) > static_cast<double>(DateTime::MaxTicks))
        throw std::out_of_range("The added or subtracted value results in an un-representable DateTime.");
    return static_cast<int64_t>(ticks);
}

// Standard one-letter formats, in their invariant patterns; nothing for an unknown letter.
std::optional<std::string_view> StandardPattern(std::string_view format) {
    // Any other length, zero included, is taken as a custom pattern. The view returned then still
    // points into the caller's string. A lone custom letter has to be written with a percent sign,
    // such as "%d".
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
        default: return std::nullopt;
    }
}

// The throwing form of StandardPattern, for callers that treat a bad format as an error of their
// own.
std::string_view ExpandStandard(std::string_view format) {
    auto pattern = StandardPattern(format);
    if (!pattern) throw std::invalid_argument("Input string was not in a correct format.");
    return *pattern;
}

// Counts how often the character at pos repeats from there, so "yyyy-MM" at 0 gives 4. pos must be
// inside the format; the result is at least 1, which keeps the format loops moving.
size_t RunLength(std::string_view format, size_t pos) {
    size_t n = 1;
    while (pos + n < format.size() && format[pos + n] == format[pos]) ++n;
    return n;
}

// Pads with zeros on the left but never cuts: 7 with two digits gives "07", 2024 with two gives
// "2024". Values are expected not to be negative, as the zeros would land before the minus sign.
void AppendNumber(std::string& out, int64_t value, size_t minDigits) {
    std::string digits = std::to_string(value);
    if (digits.size() < minDigits) out.append(minDigits - digits.size(), '0');
    out += digits;
}

void AppendOffset(std::string& out, int64_t offsetTicks) {
    out += offsetTicks < 0 ? '-' : '+';
    // The sign is already written, so the division works on the magnitude. An offset of -90
    // minutes gives 1 and 30, hence "-01:30"; parts of a minute are dropped.
    int64_t minutes = (offsetTicks < 0 ? -offsetTicks : offsetTicks) / TimeSpan::TicksPerMinute;
    AppendNumber(out, minutes / 60, 2);
    out += ':';
    AppendNumber(out, minutes % 60, 2);
}

// Reads a quoted literal starting at `pos` (the quote); gives its text and moves `pos` past it,
// or nothing when the closing quote is missing.
std::optional<std::string> ReadQuoted(std::string_view format, size_t& pos) {
    char quote = format[pos++];
    std::string text;
    while (pos < format.size() && format[pos] != quote) {
        // Skipping the backslash lets the next character be copied as it is, even when it is the
        // closing quote.
        if (format[pos] == '\\' && pos + 1 < format.size()) ++pos;
        text += format[pos++];
    }
    if (pos >= format.size()) return std::nullopt;
    ++pos;
    return text;
}

// Covers the ASCII blanks only and does not depend on the locale.
bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// What a text said, before it is checked against the calendar.
struct TextFields {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    // In ticks, whatever the number of digits read: ".5" is 5,000,000.
    int64_t fraction = 0;
    bool zulu = false;                  // "Z"
    std::optional<int64_t> offsetTicks;  // "+hh:mm" and the like
};

// The two failures are kept apart because ParseExact throws a different exception for each.
enum class ParseResult { Ok, BadText, BadDate };

// A cursor over the text being parsed.
struct TextReader {
    // Not owned, so the string must outlive the reader. `at` never passes the end of the text,
    // which Literal relies on, as substr throws beyond it.
    std::string_view text;
    size_t at = 0;

    bool AtEnd() const { return at >= text.size(); }
    bool Peek(char c) const { return at < text.size() && text[at] == c; }
    bool Take(char c) {
        if (!Peek(c)) return false;
        ++at;
        return true;
    }
    // Moves on only when the whole literal matches; an empty literal matches anywhere.
    bool Literal(std::string_view literal) {
        if (text.substr(at, literal.size()) != literal) return false;
        at += literal.size();
        return true;
    }
    // minDigits..maxDigits decimal digits.
    bool Number(size_t minDigits, size_t maxDigits, int64_t& value) {
        value = 0;
        size_t digits = 0;
        while (digits < maxDigits && at < text.size() && text[at] >= '0' && text[at] <= '9') {
            value = value * 10 + (text[at++] - '0');
            ++digits;
        }
        return digits >= minDigits;
    }
    // The int64_t local picks the overload above. Callers ask for at most four digits here, so the
    // cast loses nothing.
    bool Number(size_t minDigits, size_t maxDigits, int& value) {
        int64_t v = 0;
        bool ok = Number(minDigits, maxDigits, v);
        value = static_cast<int>(v);
        return ok;
    }
    // "Z" or a signed offset; `lenient` also takes "+hhmm" and "+hh" besides "+hh:mm". An absent
    // zone is fine.
    bool Zone(TextFields& fields, bool lenient) {
        if (Take('Z')) {
            fields.zulu = true;
            return true;
        }
        if (!Peek('+') && !Peek('-')) return true;
        bool negative = text[at++] == '-';
        int hours = 0, minutes = 0;
        if (!Number(2, 2, hours)) return false;
        if (Take(':')) {
            // Once a colon is there the minutes are required, in lenient mode too.
            if (!Number(2, 2, minutes)) return false;
        } else if (!lenient) {
            return false;
        } else if (!AtEnd() && !Number(2, 2, minutes)) {
            return false;
        }
        // Each part is limited by itself, so the largest offset accepted is 14:59.
        if (hours > 14 || minutes > 59) return false;
        // "-05:30" gives -330 minutes, or -198,000,000,000 ticks. Resolve subtracts this from the
        // clock reading to reach UTC.
        fields.offsetTicks = (int64_t{hours} * 60 + minutes) * TimeSpan::TicksPerMinute * (negative ? -1 : 1);
        return true;
    }
};

// Walks the format and the text side by side. It reports a bad format as BadText without throwing,
// which TryParseExact depends on. Field ranges are left to Resolve; only digit counts and layout
// are judged here.
ParseResult ReadExact(std::string_view text, std::string_view format, TextFields& fields) {
    auto pattern = StandardPattern(format);
    if (!pattern) return ParseResult::BadText;
    format = *pattern;
    TextReader in{text};
    for (size_t pos = 0; pos < format.size();) {
        char ch = format[pos];
        size_t n = RunLength(format, pos);
        size_t width = n < 2 ? 1 : 2;  // a single letter takes one or two digits
        bool ok = true;
        switch (ch) {
            // Runs of three or more mean names when formatting, and names are not read back, so
            // they fail.
            case 'd': ok = n <= 2 && in.Number(width, 2, fields.day); break;
            case 'M': ok = n <= 2 && in.Number(width, 2, fields.month); break;
            case 'y': ok = n == 4 && in.Number(4, 4, fields.year); break;
            case 'H': ok = in.Number(width, 2, fields.hour); break;
            case 'm': ok = in.Number(width, 2, fields.minute); break;
            case 's': ok = in.Number(width, 2, fields.second); break;
            case 'f':
                // Needs exactly as many digits as the format has letters.
                ok = n <= 7 && in.Number(n, n, fields.fraction);
                // Scales the digits up to ticks: "125" read with "fff" is multiplied by 10,000 to
                // give 1,250,000.
                for (size_t i = n; i < 7; ++i) fields.fraction *= 10;
                break;
            case 'K':
                // Each K is a zone of its own, so only one letter is consumed. An absent zone
                // passes, which lets "o" read texts of unspecified kind.
                n = 1;
                ok = in.Zone(fields, false);
                break;
            case '\'':
            case '"': {
                auto literal = ReadQuoted(format, pos);
                if (!literal || !in.Literal(*literal)) return ParseResult::BadText;
                // ReadQuoted has already moved pos past the closing quote, so the step at the
                // loop's end must be skipped.
                continue;
            }
            case '\\':
                if (pos + 1 >= format.size() || !in.Literal(format.substr(pos + 1, 1))) return ParseResult::BadText;
                pos += 2;
                continue;
            // Consumes the marker alone and nothing of the text; the letter after it is handled on
            // the next pass.
            case '%': n = 1; break;
            default: ok = in.Literal(format.substr(pos, 1)); n = 1; break;
        }
        if (!ok) return ParseResult::BadText;
        pos += n;
    }
    // Text left over after the format is used up is a mismatch.
    return in.AtEnd() ? ParseResult::Ok : ParseResult::BadText;
}

// A date in ISO 8601 ("yyyy-MM-dd") or general ("MM/dd/yyyy") order, then optionally a time
// ("HH:mm", ":ss", ".fraction" of any length), then optionally a zone.
ParseResult ReadLenient(std::string_view text, TextFields& fields) {
    size_t b = 0, e = text.size();
    while (b < e && IsWhiteSpace(text[b])) ++b;
    while (e > b && IsWhiteSpace(text[e - 1])) --e;
    TextReader in{text.substr(b, e - b)};
    // The general form has a slash at index 2, where an ISO date has a year digit. The length test
    // keeps the index inside the text.
    bool general = in.text.size() >= 5 && in.text[2] == '/';
    bool dateOk = general ? in.Number(2, 2, fields.month) && in.Take('/') && in.Number(2, 2, fields.day) &&
                                in.Take('/') && in.Number(4, 4, fields.year)
                          : in.Number(4, 4, fields.year) && in.Take('-') && in.Number(2, 2, fields.month) &&
                                in.Take('-') && in.Number(2, 2, fields.day);
    if (!dateOk) return ParseResult::BadText;
    // The time is optional, and a zone may follow the date directly. Trailing blanks were trimmed,
    // so a space here promises a time.
    if (in.Take('T') || in.Take(' ')) {
        if (!in.Number(2, 2, fields.hour) || !in.Take(':') || !in.Number(2, 2, fields.minute)) return ParseResult::BadText;
        if (in.Take(':')) {
            if (!in.Number(2, 2, fields.second)) return ParseResult::BadText;
            if (in.Take('.')) {
                // Digits past the seventh are below one tick and are dropped.
                int64_t scale = TimeSpan::TicksPerSecond / 10;
                size_t start = in.at;
                while (!in.AtEnd() && in.text[in.at] >= '0' && in.text[in.at] <= '9') {
                    // The first digit is worth 1,000,000 ticks and each later one a tenth of that,
                    // so ".25" gives 2,500,000. From the eighth digit on scale is 0 and the digit
                    // adds nothing.
                    fields.fraction += (in.text[in.at++] - '0') * scale;
                    scale /= 10;
                }
                // A point must be followed by at least one digit.
                if (in.at == start) return ParseResult::BadText;
            }
        }
        // Allows one blank before the zone, as in "03:04:05 +02:00".
        in.Take(' ');
    }
    if (!in.Zone(fields, true) || !in.AtEnd()) return ParseResult::BadText;
    return ParseResult::Ok;
}

// The value the fields name, its zone applied as `styles` says.
ParseResult Resolve(const TextFields& fields, DateTimeKind kind, DateTimeStyles styles, std::optional<DateTime>& out) {
    auto clock = DateTime::FromParts(fields.year, fields.month, fields.day, fields.hour, fields.minute, fields.second,
                                     fields.fraction, kind);
    if (!clock) return ParseResult::BadDate;
    if (fields.zulu) {
        // "Z" decides the kind by itself, over both `kind` and `styles`; the clock reading is
        // unchanged.
        out = DateTime::SpecifyKind(*clock, DateTimeKind::Utc);
        return ParseResult::Ok;
    }
    if (!fields.offsetTicks) {
        // Only a text without a zone keeps the kind that was asked for.
        out = clock;
        return ParseResult::Ok;
    }
    auto inRange = [](int64_t ticks) { return ticks >= DateTime::MinTicks && ticks <= DateTime::MaxTicks; };
    int64_t utc = clock->Ticks() - *fields.offsetTicks;
    // An offset can push a valid reading past either end of the calendar. Testing here avoids the
    // constructor's exception, which would escape from TryParse.
    if (!inRange(utc)) return ParseResult::BadDate;
    if (styles == DateTimeStyles::AdjustToUniversal) {
        out = DateTime(utc, DateTimeKind::Utc);
        return ParseResult::Ok;
    }
    // The step from UTC to local can leave the range too. With a local offset of +01:00,
    // "2024-01-02T03:04+02:00" becomes 01:04 UTC and then 02:04 local.
    if (!inRange(utc + LocalOffsetTicks())) return ParseResult::BadDate;
    out = DateTime(utc + LocalOffsetTicks(), DateTimeKind::Local);
    return ParseResult::Ok;
}

} // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) { CheckTicks(ticks); }

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
    // DaysInMonth throws for a bad year or month, so this one test covers the whole date before
    // DaysFromCivil uses it.
    if (day < 1 || day > DaysInMonth(year, month))
        throw std::out_of_range("Year, Month, and Day parameters describe an un-representable DateTime.");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw std::out_of_range("Hour, Minute, and Second parameters describe an un-representable DateTime.");
    if (millisecond < 0 || millisecond > 999) throw std::out_of_range("Valid values are between 0 and 999, inclusive.");
    ticks_ = DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
             minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
             millisecond * TimeSpan::TicksPerMillisecond;
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int64_t fractionTicks, DateTimeKind kind) {
    // The order matters: DaysInMonth throws for a bad year or month, so both must be ruled out
    // before it is called.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    if (fractionTicks < 0 || fractionTicks >= TimeSpan::TicksPerSecond) return std::nullopt;
    return DateTime(DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
                        minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond + fractionTicks,
                    kind);
}

DateTime DateTime::FromWallTime(WallTime time, DateTimeKind kind) {
    // The wall time's count is in microseconds since 1970, each worth ten ticks.
    return DateTime(UnixEpochTicks + time.time_since_epoch().count() * 10, kind);
}

DateTime DateTime::UtcNow() { return FromWallTime(WallClock::UtcNow(), DateTimeKind::Utc); }
DateTime DateTime::Now() { return FromWallTime(WallClock::LocalNow(), DateTimeKind::Local); }

bool DateTime::IsLeapYear(int year) {
    if (year < 1 || year > 9999) throw std::out_of_range("Year must be between 1 and 9999.");
    // Century years are leap only when divisible by 400: 2000 is, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    if (month < 1 || month > 12) throw std::out_of_range("Month must be between one and twelve.");
    static constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = IsLeapYear(year);  // also checks the year's range
    return month == 2 && leap ? 29 : days[month - 1];
}

// Ticks are never negative, so the division gives the whole day. Each of these getters runs the
// full conversion; code that needs several fields can call CivilFromDays once, as ToString does.
int DateTime::Year() const { return CivilFromDays(ticks_ / TimeSpan::TicksPerDay).year; }
int DateTime::Month() const { return CivilFromDays(ticks_ / TimeSpan::TicksPerDay).month; }
int DateTime::Day() const { return CivilFromDays(ticks_ / TimeSpan::TicksPerDay).day; }

// The added one lines day 0 up with Monday, as Sunday is 0 in the enum. For 1970-01-01, 719,163 %
// 7 is 4, a Thursday.
platform::DayOfWeek DateTime::DayOfWeek() const {
    // 0001-01-01 was a Monday.
    return static_cast<platform::DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
    int64_t days = ticks_ / TimeSpan::TicksPerDay;
    // Counts the days since 1 January of the same year, from one: 1 March 2024 is 60 days after it
    // and gives 61.
    return static_cast<int>(days - DaysFromCivil(CivilFromDays(days).year, 1, 1)) + 1;
}

DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_); }

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    // The constructor throws when the shift leaves the valid range, and the same goes for
    // ToLocalTime.
    return DateTime(ticks_ - LocalOffsetTicks(), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    return DateTime(ticks_ + LocalOffsetTicks(), DateTimeKind::Local);
}

// A wall time holds microseconds, so the last tick digit is lost, rounding toward 1970.
WallTime DateTime::ToWallTime() const { return WallTime(std::chrono::microseconds((ticks_ - UnixEpochTicks) / 10)); }

// Two checks apply: TicksFromDouble refuses an amount that is too large, and AddTicks refuses a
// sum outside the range. The kind is kept.
DateTime DateTime::AddDays(double days) const { return AddTicks(TicksFromDouble(days, TimeSpan::TicksPerDay)); }
DateTime DateTime::AddSeconds(double seconds) const {
    return AddTicks(TicksFromDouble(seconds, TimeSpan::TicksPerSecond));
}
DateTime DateTime::AddMilliseconds(double ms) const {
    return AddTicks(TicksFromDouble(ms, TimeSpan::TicksPerMillisecond));
}

std::string DateTime::ToString() const { return ToString("G"); }

// Handles one run of equal letters per pass, with the run's length choosing the form. Literals and
// escapes move pos themselves and continue; the other cases leave in n how much to skip.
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
                // For 2005, "yy" gives "05" and "y" gives "5".
                if (n <= 2) AppendNumber(out, c.year % 100, n);
                else AppendNumber(out, c.year, n);
                break;
            case 'H': AppendNumber(out, Hour(), n < 2 ? n : 2); break;
            // On the twelve-hour clock both midnight and noon show as 12.
            case 'h': AppendNumber(out, Hour() % 12 == 0 ? 12 : Hour() % 12, n < 2 ? n : 2); break;
            case 'm': AppendNumber(out, Minute(), n < 2 ? n : 2); break;
            case 's': AppendNumber(out, Second(), n < 2 ? n : 2); break;
            case 'f': {
                if (n > 7) throw std::invalid_argument("Input string was not in a correct format.");
                int64_t fraction = ticks_ % TimeSpan::TicksPerSecond;
                // Cuts digits instead of rounding, so the text never runs ahead of the value. With
                // "fff", 50,000 ticks become 5, which the padding writes as "005".
                for (size_t i = n; i < 7; ++i) fraction /= 10;
                AppendNumber(out, fraction, n);
                break;
            }
            case 't': out += Hour() < 12 ? (n == 1 ? "A" : "AM") : (n == 1 ? "P" : "PM"); break;
            case 'K':
                // An unspecified value writes no zone at all, so that reading the text back gives
                // an unspecified value again.
                if (kind_ == DateTimeKind::Utc) out += 'Z';
                else if (kind_ == DateTimeKind::Local) AppendOffset(out, LocalOffsetTicks());
                n = 1;
                break;
            case '\'':
            case '"': {
                auto literal = ReadQuoted(format, pos);
                if (!literal) throw std::invalid_argument("Cannot find a matching quote character in the format.");
                out += *literal;
                continue;
            }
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

DateTime DateTime::ParseExact(std::string_view text, std::string_view format, DateTimeKind kind,
                             DateTimeStyles styles) {
    ExpandStandard(format);  // a malformed format is the caller's fault, not the text's
    TextFields fields;
    std::optional<DateTime> value;
    ParseResult result = ReadExact(text, format, fields);
    if (result == ParseResult::Ok) result = Resolve(fields, kind, styles, value);
    if (result == ParseResult::BadText) throw std::invalid_argument("String was not recognized as a valid DateTime.");
    if (result == ParseResult::BadDate)
        throw std::out_of_range("The DateTime represented by the string is out of range.");
    // Filled whenever the result is Ok, the only way to get here.
    return *value;
}

std::optional<DateTime> DateTime::TryParseExact(std::string_view text, std::string_view format, DateTimeKind kind,
                                                DateTimeStyles styles) {
    TextFields fields;
    std::optional<DateTime> value;
    // Resolve's result can be ignored, as `value` stays empty unless it succeeds.
    if (ReadExact(text, format, fields) == ParseResult::Ok) Resolve(fields, kind, styles, value);
    return value;
}

std::optional<DateTime> DateTime::TryParse(std::string_view text, DateTimeStyles styles) {
    TextFields fields;
    std::optional<DateTime> value;
    if (ReadLenient(text, fields) == ParseResult::Ok) Resolve(fields, DateTimeKind::Unspecified, styles, value);
    return value;
}

DateTimeOffset::DateTimeOffset(DateTime dateTime)
    : DateTimeOffset(dateTime, dateTime.Kind() == DateTimeKind::Utc ? TimeSpan() : TimeSpan(LocalOffsetTicks())) {}

// The kind is dropped because the offset now says how the reading relates to UTC. The check on the
// UTC moment lets UtcDateTime construct its result without leaving the range.
DateTimeOffset::DateTimeOffset(DateTime dateTime, TimeSpan offset)
    : clock_(DateTime::SpecifyKind(dateTime, DateTimeKind::Unspecified)), offset_(offset) {
    CheckTicks(UtcTicks());
}

DateTimeOffset DateTimeOffset::UtcNow() { return DateTimeOffset(DateTime::UtcNow()); }
DateTimeOffset DateTimeOffset::Now() { return DateTimeOffset(DateTime::Now()); }

DateTimeOffset DateTimeOffset::FromUnixTimeSeconds(int64_t seconds) {
    constexpr int64_t minSeconds = -DateTime::UnixEpochTicks / TimeSpan::TicksPerSecond;
    constexpr int64_t maxSeconds = (DateTime::MaxTicks - DateTime::UnixEpochTicks) / TimeSpan::TicksPerSecond;
    // Must come before the multiplication below, which could overflow for an unchecked count.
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

// Does not go through Resolve, which would turn the reading into UTC or local time and lose the
// offset the text gave.
std::optional<DateTimeOffset> DateTimeOffset::TryParse(std::string_view text) {
    TextFields fields;
    if (ReadLenient(text, fields) != ParseResult::Ok) return std::nullopt;
    auto clock = DateTime::FromParts(fields.year, fields.month, fields.day, fields.hour, fields.minute, fields.second,
                                     fields.fraction);
    if (!clock) return std::nullopt;
    // "Z" means offset zero, then comes an offset from the text, and the local one serves only
    // when neither was given.
    int64_t offset = fields.zulu ? 0 : fields.offsetTicks.value_or(LocalOffsetTicks());
    int64_t utc = clock->Ticks() - offset;
    // Tested first because the constructor would throw for the same condition.
    if (utc < DateTime::MinTicks || utc > DateTime::MaxTicks) return std::nullopt;
    return DateTimeOffset(*clock, TimeSpan(offset));
}

std::string DateTimeOffset::ToIsoString() const {
    std::string out = clock_.ToString("s");
    if (int64_t fraction = clock_.Ticks() % TimeSpan::TicksPerSecond) {
        std::string digits = std::to_string(fraction);
        // The leading zeros carry the place value: 500,000 ticks become "0500000", then "05" once
        // the zeros at the end are removed. That removal stops because the fraction is not zero.
        digits.insert(0, 7 - digits.size(), '0');
        while (digits.back() == '0') digits.pop_back();
        out += '.';
        out += digits;
    }
    AppendOffset(out, offset_.Ticks());
    return out;
}

DateTime DateTimeOffset::UtcDateTime() const { return DateTime(UtcTicks(), DateTimeKind::Utc); }

// UTC ticks are never negative, so dividing before subtracting the epoch rounds toward the past.
int64_t DateTimeOffset::ToUnixTimeSeconds() const {
    // One tick before 1970 gives 62,135,596,799 - 62,135,596,800 = -1; subtracting the ticks first
    // would give 0.
    return UtcTicks() / TimeSpan::TicksPerSecond - DateTime::UnixEpochTicks / TimeSpan::TicksPerSecond;
}

int64_t DateTimeOffset::ToUnixTimeMilliseconds() const {
    return UtcTicks() / TimeSpan::TicksPerMillisecond - DateTime::UnixEpochTicks / TimeSpan::TicksPerMillisecond;
}

} // namespace platform

// "o" keeps the seven fraction digits and the zone mark, so neither ticks nor kind are lost in the
// text.
void platform::JsonTraits<platform::DateTime>::Write(Json& out, const platform::DateTime& value, JsonWriter&) {
    out = value.ToString("o");
}

// "Z" reads as UTC, an offset as local time and no zone as unspecified. `value` is assigned only
// after a successful parse, so a JsonError leaves it as it was.
void platform::JsonTraits<platform::DateTime>::Read(const Json& in, platform::DateTime& value, JsonReader&) {
    if (!in.is_string()) throw JsonError("expected a date-time text");
    auto parsed = platform::DateTime::TryParse(in.get<std::string>());
    if (!parsed) throw JsonError("expected a date-time text");
    value = *parsed;
}

// Writes the offset itself, so the reader gets back the same reading and offset, not just the same
// moment.
void platform::JsonTraits<platform::DateTimeOffset>::Write(Json& out, const platform::DateTimeOffset& value,
                                                           JsonWriter&) {
    out = value.ToIsoString();
}

void platform::JsonTraits<platform::DateTimeOffset>::Read(const Json& in, platform::DateTimeOffset& value,
                                                          JsonReader&) {
    if (!in.is_string()) throw JsonError("expected a date-time text");
    // A text without a zone is accepted and takes the local offset of the machine that reads it.
    auto parsed = platform::DateTimeOffset::TryParse(in.get<std::string>());
    if (!parsed) throw JsonError("expected a date-time text");
    value = *parsed;
}

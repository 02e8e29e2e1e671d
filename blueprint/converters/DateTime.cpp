/*
 * Turns calendar dates and clock times into a single tick count and back, and reads and writes
 * their texts. The parsers cut a text into number fields with small helpers that move a shared
 * position forward, then hand the fields to FromParts, which checks their ranges. A zone offset is
 * range-checked on its own, and subtracting it from the clock time gives UTC. The JSON functions
 * at the end reuse the same parsers and writers and turn an empty result into a JsonError.
 */
#include "blueprint/converters/DateTime.h"

#include <cstdio>

#include "blueprint/converters/NumberText.h"

namespace blueprint {

namespace {

// Days from 0001-01-01 in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, so a leap day falls at the very end and month lengths need no
    // leap case; January and February belong to the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Five months in a row from March have 153 days, and the integer division gives the days
    // before each month: March 0, April 31, May 61.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 2024-01-02, era is 5 and doe is 8707, so the result is 730485 + 8707 - 306 = 738886.
    return era * 146097 + doe - 306;  // days since 0000-03-01 shifted to 0001-01-01
}

// The inverse of DaysFromCivil. Day 0 becomes 306 after the shift, which gives mp 10 and so day 1,
// month 1, year 1.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 306;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The corrections take the leap days out before dividing by 365. On the last day of an era,
    // doe 146096, they keep yoe at 399 where a plain division would give 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

const int64_t EpochDays = DaysFromCivil(1, 1, 1);

// The month indexes the table, so it must be 1 to 12; FromParts tests it before calling. 1900 is
// no leap year, 2000 is.
int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// Reads exactly `count` digits.
bool Digits(std::string_view s, size_t& pos, size_t count, int& value) {
    // On failure pos stays where it was, but value may already hold some of the digits, so callers
    // must not use it then.
    if (pos + count > s.size()) return false;
    value = 0;
    for (size_t i = 0; i < count; ++i) {
        char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    return true;
}

bool Expect(std::string_view s, size_t& pos, char c) {
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// "Z", "+hh:mm", "+hhmm" or "+hh" at pos; `strict` allows only "Z" and "+hh:mm".
bool ParseZone(std::string_view s, size_t& pos, std::optional<int>& offset, bool strict) {
    // A text that ends here is valid and leaves offset empty, which callers tell apart from the
    // zero offset of "Z". Characters left after the zone are not refused here, so callers compare
    // pos with the text's size.
    if (pos >= s.size()) return true;
    if (s[pos] == 'Z') {
        ++pos;
        offset = 0;
        return true;
    }
    if (s[pos] != '+' && s[pos] != '-') return false;
    int sign = s[pos] == '-' ? -1 : 1;
    ++pos;
    int hh = 0, mm = 0;
    if (!Digits(s, pos, 2, hh)) return false;
    if (Expect(s, pos, ':')) {
        if (!Digits(s, pos, 2, mm)) return false;
    } else if (strict) {
        return false;
    } else if (pos < s.size()) {
        if (!Digits(s, pos, 2, mm)) return false;
    }
    if (hh > 14 || mm > 59) return false;
    // The sign covers hours and minutes together: "-02:30" gives -150.
    offset = sign * (hh * 60 + mm);
    return true;
}

std::string TwoDigits(int v) {
    char b[3] = {char('0' + v / 10 % 10), char('0' + v % 10), 0};
    return b;
}

std::string FourDigits(int v) { return TwoDigits(v / 100) + TwoDigits(v % 100); }

} // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int64_t fractionTicks, DateTimeKind kind) {
    // The month test must come before DaysInMonth, which relies on it; the short-circuit keeps
    // that order.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    if (fractionTicks < 0 || fractionTicks >= TicksPerSecond) return std::nullopt;
    int64_t days = DaysFromCivil(year, month, day) - EpochDays;
    // 0001-01-02 00:00:01 gives 864,000,000,000 + 10,000,000 ticks. The hour is widened first so
    // the sum is computed in 64 bits.
    int64_t ticks = days * TicksPerDay + (int64_t(hour) * 3600 + minute * 60 + second) * TicksPerSecond + fractionTicks;
    return DateTime(ticks, kind);
}

int DateTime::Year() const {
    int y, m, d;
    CivilFromDays(ticks_ / TicksPerDay + EpochDays, y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(ticks_ / TicksPerDay + EpochDays, y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(ticks_ / TicksPerDay + EpochDays, y, m, d);
    return d;
}

std::string DateTime::ToRoundTripString() const {
    char frac[8];
    std::snprintf(frac, sizeof frac, "%07lld", static_cast<long long>(FractionTicks()));
    std::string out = FourDigits(Year()) + "-" + TwoDigits(Month()) + "-" + TwoDigits(Day()) + "T" + TwoDigits(Hour()) +
                      ":" + TwoDigits(Minute()) + ":" + TwoDigits(Second()) + "." + frac;
    // An unspecified kind gets no suffix. A Local value is written with a zero offset, so
    // ParseRoundTrip returns it as Utc with the same ticks.
    if (kind_ == DateTimeKind::Utc) out += "Z";
    else if (kind_ == DateTimeKind::Local) out += "+00:00";
    return out;
}

std::string DateTime::ToGeneralString() const {
    return TwoDigits(Month()) + "/" + TwoDigits(Day()) + "/" + FourDigits(Year()) + " " + TwoDigits(Hour()) + ":" +
           TwoDigits(Minute()) + ":" + TwoDigits(Second());
}

std::optional<DateTime> DateTime::ParseRoundTrip(std::string_view s) {
    size_t pos = 0;
    int y, mo, d, h, mi, se, f1, f2;
    if (!Digits(s, pos, 4, y) || !Expect(s, pos, '-') || !Digits(s, pos, 2, mo) || !Expect(s, pos, '-') ||
        !Digits(s, pos, 2, d) || !Expect(s, pos, 'T') || !Digits(s, pos, 2, h) || !Expect(s, pos, ':') ||
        !Digits(s, pos, 2, mi) || !Expect(s, pos, ':') || !Digits(s, pos, 2, se) || !Expect(s, pos, '.') ||
        !Digits(s, pos, 3, f1) || !Digits(s, pos, 4, f2))
        return std::nullopt;
    std::optional<int> offset;
    if (!ParseZone(s, pos, offset, true) || pos != s.size()) return std::nullopt;
    // The seven fraction digits were read as three and four: 1234567 arrives as 123 and 4567 and
    // is joined as 123 * 10000 + 4567.
    auto dt = FromParts(y, mo, d, h, mi, se, int64_t(f1) * 10000 + f2);
    if (!dt) return std::nullopt;
    if (!offset) return dt;
    // 03:04:05+02:00 becomes 01:04:05 UTC. Near either end of the calendar the shift can leave the
    // tick range, hence the test that follows.
    int64_t utc = dt->Ticks() - int64_t(*offset) * 60 * TicksPerSecond;
    if (utc < 0 || utc > MaxTicks) return std::nullopt;
    return DateTime(utc, DateTimeKind::Utc);
}

std::optional<DateTime::Parsed> DateTime::ParseLenient(std::string_view text) {
    std::string_view s = TrimWhiteSpace(text);
    size_t pos = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    int64_t fraction = 0;
    // A slash as third character selects the month-first general form; anything else must start
    // with a four-digit year.
    if (s.size() >= 5 && s[2] == '/') {
        if (!Digits(s, pos, 2, mo) || !Expect(s, pos, '/') || !Digits(s, pos, 2, d) || !Expect(s, pos, '/') ||
            !Digits(s, pos, 4, y))
            return std::nullopt;
    } else {
        if (!Digits(s, pos, 4, y) || !Expect(s, pos, '-') || !Digits(s, pos, 2, mo) || !Expect(s, pos, '-') ||
            !Digits(s, pos, 2, d))
            return std::nullopt;
    }
    if (pos < s.size() && (s[pos] == 'T' || s[pos] == ' ')) {
        ++pos;
        if (!Digits(s, pos, 2, h) || !Expect(s, pos, ':') || !Digits(s, pos, 2, mi)) return std::nullopt;
        if (Expect(s, pos, ':')) {
            if (!Digits(s, pos, 2, se)) return std::nullopt;
            if (Expect(s, pos, '.')) {
                // The first digit counts 1,000,000 ticks, so ".5" gives 5,000,000. After seven
                // digits scale reaches 0, and further digits are consumed without effect.
                int64_t scale = TicksPerSecond / 10;
                size_t start = pos;
                while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
                    fraction += (s[pos] - '0') * scale;
                    scale /= 10;
                    ++pos;
                }
                if (pos == start) return std::nullopt;
            }
        }
        // One space may stand between the time and its zone.
        if (pos < s.size() && s[pos] == ' ') ++pos;
    }
    std::optional<int> offset;
    if (!ParseZone(s, pos, offset, false) || pos != s.size()) return std::nullopt;
    auto dt = FromParts(y, mo, d, h, mi, se, fraction);
    if (!dt) return std::nullopt;
    return Parsed{dt->Ticks(), offset};
}

std::optional<DateTimeOffset> DateTimeOffset::TryParse(std::string_view text) {
    auto parsed = DateTime::ParseLenient(text);
    if (!parsed) return std::nullopt;
    int offset = parsed->offsetMinutes.value_or(0);
    int64_t utc = parsed->ticks - int64_t(offset) * 60 * DateTime::TicksPerSecond;
    // The instant is computed only to refuse one outside the tick range, since UtcDateTime
    // subtracts the offset without a check. The value itself keeps the clock time as written.
    if (utc < 0 || utc > DateTime::MaxTicks) return std::nullopt;
    return DateTimeOffset(DateTime(parsed->ticks), offset);
}

std::string DateTimeOffset::ToIsoString() const {
    std::string out = clock_.ToRoundTripString();
    // The first 19 characters end with the seconds; the seven-digit fraction is cut off here and
    // added back below only if it is not zero.
    out.resize(19);
    if (int64_t f = clock_.FractionTicks()) {
        char frac[9];
        std::snprintf(frac, sizeof frac, ".%07lld", static_cast<long long>(f));
        std::string fs = frac;
        while (fs.back() == '0') fs.pop_back();
        out += fs;
    }
    // The sign is written apart, because dividing a negative offset would give negative parts: -90
    // becomes "-01:30".
    int off = offsetMinutes_ < 0 ? -offsetMinutes_ : offsetMinutes_;
    out += offsetMinutes_ < 0 ? "-" : "+";
    out += TwoDigits(off / 60) + ":" + TwoDigits(off % 60);
    return out;
}

} // namespace blueprint

void platform::JsonTraits<blueprint::DateTime>::Write(Json& out, const blueprint::DateTime& value, JsonWriter&) {
    out = value.ToRoundTripString();
}

void platform::JsonTraits<blueprint::DateTime>::Read(const Json& in, blueprint::DateTime& value, JsonReader&) {
    if (!in.is_string()) throw JsonError("expected a date-time text");
    auto parsed = blueprint::DateTime::ParseLenient(in.get<std::string>());
    if (!parsed) throw JsonError("expected a date-time text");
    // A text with an offset becomes a UTC value; one without keeps its clock time and an
    // unspecified kind.
    if (parsed->offsetMinutes) {
        int64_t utc = parsed->ticks - int64_t(*parsed->offsetMinutes) * 60 * blueprint::DateTime::TicksPerSecond;
        if (utc < 0 || utc > blueprint::DateTime::MaxTicks) throw JsonError("date-time out of range");
        value = blueprint::DateTime(utc, blueprint::DateTimeKind::Utc);
    } else {
        value = blueprint::DateTime(parsed->ticks);
    }
}

void platform::JsonTraits<blueprint::DateTimeOffset>::Write(Json& out, const blueprint::DateTimeOffset& value,
                                                            JsonWriter&) {
    out = value.ToIsoString();
}

void platform::JsonTraits<blueprint::DateTimeOffset>::Read(const Json& in, blueprint::DateTimeOffset& value,
                                                           JsonReader&) {
    if (!in.is_string()) throw JsonError("expected a date-time text");
    auto parsed = blueprint::DateTimeOffset::TryParse(in.get<std::string>());
    if (!parsed) throw JsonError("expected a date-time text");
    value = *parsed;
}

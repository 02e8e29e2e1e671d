/*
 * Pins down how date texts become DateTime and DateTimeOffset values, and how both survive a trip
 * through JSON. The parse tests share a fixture that fixes the local offset, and the two large
 * ones drive tables of texts through ExpectParsed, which compares ticks and kind separately
 * because either can be wrong alone. The Try calls answer bad input with an empty optional, while
 * ParseExact and the JSON readers throw.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/core/Json.h"
#include "platform/core/Time.h"

using platform::DateTime;
using platform::DateTimeKind;
using platform::DateTimeOffset;
using platform::DateTimeStyles;
using platform::TimeSpan;
using platform::WallClock;

namespace {

// Local time is 05:30 behind UTC, so a value put into local time is told apart from a UTC one.
class DateTimeParse : public ::testing::Test {
protected:
    // Resetting first keeps settings left on the clock by an earlier test from mixing with the
    // fixed offset.
    void SetUp() override {
        WallClock::Reset();
        WallClock::SetLocalOffsetMinutes(-330);
    }
    // The offset is process-wide state, so it is put back for tests that do not use this fixture.
    void TearDown() override { WallClock::Reset(); }
};

// The kind is held beside the value because At builds its values without naming a kind, so the
// value alone could not say whether Utc or Local is wanted.
struct Expected {
    DateTime value;
    DateTimeKind kind;
};

// Dereferences the optional unchecked, so the parts must form a real date. The fraction counts
// ticks, ten million to the second: 5'000'000 is half a second.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int64_t fraction = 0) {
    return *DateTime::FromParts(y, mo, d, h, mi, s, fraction);
}

// A failed ASSERT leaves only this helper, not the calling test, so a table loop goes on with its
// next case. When both sides are empty, the early return keeps the dereferences below from
// running.
void ExpectParsed(const std::optional<DateTime>& parsed, const std::optional<Expected>& expected) {
    ASSERT_EQ(parsed.has_value(), expected.has_value());
    if (!parsed) return;
    EXPECT_EQ(parsed->Ticks(), expected->value.Ticks()) << parsed->ToString("o");
    EXPECT_EQ(parsed->Kind(), expected->kind);
}

} // namespace

TEST(DateTimeParts, FromPartsGivesNothingOutsideTheCalendar) {
    // Each time part is at its largest legal value here, on a date that exists only in a leap
    // year.
    auto value = DateTime::FromParts(2024, 2, 29, 23, 59, 59, 9'999'999, DateTimeKind::Utc);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->ToString("o"), "2024-02-29T23:59:59.9999999Z");
    EXPECT_EQ(DateTime::FromParts(9999, 12, 31, 23, 59, 59, 9'999'999)->Ticks(), DateTime::MaxTicks);
    struct Parts {
        int year, month, day, hour, minute, second;
        int64_t fraction;
    };
    // Each row breaks one part and keeps the others valid: 29 February in a common year, 31 April,
    // hour 24, and so on. The last two rows put the fraction just outside its range of 0 to
    // TicksPerSecond - 1.
    const std::vector<Parts> bad = {
        {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0}, {2024, 0, 1, 0, 0, 0, 0},  {2024, 13, 1, 0, 0, 0, 0},
        {2023, 2, 29, 0, 0, 0, 0}, {2024, 4, 31, 0, 0, 0, 0}, {2024, 1, 0, 0, 0, 0, 0},  {2024, 1, 1, 24, 0, 0, 0},
        {2024, 1, 1, 0, 60, 0, 0}, {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, -1}, {2024, 1, 1, 0, 0, 0, TimeSpan::TicksPerSecond},
    };
    for (const auto& p : bad)
        EXPECT_FALSE(DateTime::FromParts(p.year, p.month, p.day, p.hour, p.minute, p.second, p.fraction))
            << p.year << "-" << p.month << "-" << p.day << " " << p.hour << ":" << p.minute << ":" << p.second << "."
            << p.fraction;
}

TEST_F(DateTimeParse, RoundTripFormPutsZonedTextsInLocalTimeOrInUtc) {
    struct Case {
        const char* text;
        DateTimeStyles styles;
        std::optional<Expected> expected;
    };
    // The texts that parse are built around this value: 05:04:05 at +02:00 is 03:04:05 UTC, and
    // 330 minutes less is 21:34:05 on 1 January in local time. A text without a zone keeps its
    // clock reading and stays Unspecified, even under AdjustToUniversal.
    const DateTime utc = At(2024, 1, 2, 3, 4, 5, 1'234'567);
    // The range failures come from the shift to UTC: midnight on 0001-01-01 at +01:00 lies an hour
    // before the first tick, and the last tick of 9999 at -01:00 lies an hour past the end.
    const std::vector<Case> cases = {
        {"2024-01-02T03:04:05.1234567Z", DateTimeStyles::None, Expected{utc, DateTimeKind::Utc}},
        {"2024-01-02T03:04:05.1234567Z", DateTimeStyles::AdjustToUniversal, Expected{utc, DateTimeKind::Utc}},
        {"2024-01-02T05:04:05.1234567+02:00", DateTimeStyles::AdjustToUniversal, Expected{utc, DateTimeKind::Utc}},
        {"2024-01-02T05:04:05.1234567+02:00", DateTimeStyles::None,
         Expected{utc - TimeSpan::FromMinutes(330), DateTimeKind::Local}},
        {"2024-01-02T03:04:05.1234567", DateTimeStyles::AdjustToUniversal, Expected{utc, DateTimeKind::Unspecified}},
        // The form is exact: seven fraction digits, "+hh:mm" offsets of at most 14 hours.
        {"2024-01-02T03:04:05.123456Z", DateTimeStyles::None, std::nullopt},
        {"2024-01-02T03:04:05.1234567+0200", DateTimeStyles::None, std::nullopt},
        {"2024-01-02T03:04:05.1234567+15:00", DateTimeStyles::None, std::nullopt},
        {"2024-01-02T03:04:05.1234567Z ", DateTimeStyles::None, std::nullopt},
        {"2024-01-02", DateTimeStyles::None, std::nullopt},
        // Calendar and range failures give nothing instead of throwing.
        {"2023-02-29T00:00:00.0000000", DateTimeStyles::None, std::nullopt},
        {"0001-01-01T00:00:00.0000000+01:00", DateTimeStyles::AdjustToUniversal, std::nullopt},
        {"9999-12-31T23:59:59.9999999-01:00", DateTimeStyles::AdjustToUniversal, std::nullopt},
        // In UTC the moment fits, in local time (05:30 behind) it would not.
        {"0001-01-01T03:00:00.0000000+00:00", DateTimeStyles::None, std::nullopt},
    };
    for (const auto& c : cases) {
        // Puts the text into the failure message, since all cases fail at the same lines inside
        // ExpectParsed.
        SCOPED_TRACE(c.text);
        ExpectParsed(DateTime::TryParseExact(c.text, "o", DateTimeKind::Unspecified, c.styles), c.expected);
    }
    // Here the format is at fault, not the text. The Try form reports that with an empty optional
    // as well, and the throwing form with invalid_argument.
    EXPECT_FALSE(DateTime::TryParseExact("2024", "Q"));
    EXPECT_FALSE(DateTime::TryParseExact("2024", "'open"));
    EXPECT_THROW(DateTime::ParseExact("2024", "Q"), std::invalid_argument);
    EXPECT_EQ(DateTime::ParseExact("2024-01-02T05:04:05.1234567+02:00", "o", DateTimeKind::Unspecified,
                                   DateTimeStyles::AdjustToUniversal),
              utc);
    // In local time this would be 19:29:59 on the same day, which fits, but the UTC moment is
    // 00:59:59 on the next day, past the last tick. That alone is enough for out_of_range.
    EXPECT_THROW(DateTime::ParseExact("9999-12-31T23:59:59.9999999-01:00", "o"), std::out_of_range);
}

TEST_F(DateTimeParse, LenientFormsReadIsoAndGeneralTexts) {
    struct Case {
        const char* text;
        std::optional<Expected> expected;
    };
    const auto plain = [](DateTime v) { return Expected{v, DateTimeKind::Unspecified}; };
    const auto utc = [](DateTime v) { return Expected{v, DateTimeKind::Utc}; };
    // The loop passes AdjustToUniversal, so texts with an offset are expected as Utc:
    // 05:04:05+02:00 and 00:04:05-03:00 are both 03:04:05. Fraction digits after the seventh are
    // cut, not rounded, so .123456789 gives 1'234'567 ticks. Slashed dates put the month first,
    // which makes 01/02/2024 the second of January and 13/01/2024 no date.
    const std::vector<Case> cases = {
        {"2024-01-02", plain(At(2024, 1, 2))},
        {" \t2024-01-02T03:04\n", plain(At(2024, 1, 2, 3, 4))},
        {"2024-01-02 03:04:05", plain(At(2024, 1, 2, 3, 4, 5))},
        {"2024-01-02T03:04:05.5Z", utc(At(2024, 1, 2, 3, 4, 5, 5'000'000))},
        {"2024-01-02T03:04:05.123456789", plain(At(2024, 1, 2, 3, 4, 5, 1'234'567))},
        {"01/02/2024 03:04:05", plain(At(2024, 1, 2, 3, 4, 5))},
        {"01/02/2024", plain(At(2024, 1, 2))},
        {"2024-01-02Z", utc(At(2024, 1, 2))},
        // Offsets in any of their spellings, a space before them allowed.
        {"2024-01-02T05:04:05+02:00", utc(At(2024, 1, 2, 3, 4, 5))},
        {"2024-01-02T05:04:05 +0200", utc(At(2024, 1, 2, 3, 4, 5))},
        {"2024-01-02T05:04:05+02", utc(At(2024, 1, 2, 3, 4, 5))},
        {"2024-01-02T00:04:05-03:00", utc(At(2024, 1, 2, 3, 4, 5))},
        // Not dates.
        {"", std::nullopt},
        {"soon", std::nullopt},
        {"2024-1-02", std::nullopt},
        {"1/2/2024", std::nullopt},
        {"2024-01-02T03", std::nullopt},
        {"2024-01-02T03:04:05.", std::nullopt},
        {"2024-01-02T03:04:05+2", std::nullopt},
        {"2024-01-02T03:04:05+15:00", std::nullopt},
        {"2024-01-02 later", std::nullopt},
        {"13/01/2024", std::nullopt},
        {"2024-02-30", std::nullopt},
        {"0001-01-01T00:00+01:00", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ExpectParsed(DateTime::TryParse(c.text, DateTimeStyles::AdjustToUniversal), c.expected);
    }
    // Without AdjustToUniversal an offset gives local time, while "Z" stays UTC.
    ExpectParsed(DateTime::TryParse("2024-01-02T05:04:05+02:00"),
                 Expected{At(2024, 1, 1, 21, 34, 5), DateTimeKind::Local});
    ExpectParsed(DateTime::TryParse("2024-01-02T03:04:05Z"), Expected{At(2024, 1, 2, 3, 4, 5), DateTimeKind::Utc});
}

TEST_F(DateTimeParse, OffsetTextsKeepTheirClockAndOffset) {
    auto zoned = DateTimeOffset::TryParse("2024-01-02T05:04:05+02:00");
    ASSERT_TRUE(zoned);
    // The clock stays as written with the offset beside it; only UtcDateTime takes the offset off,
    // 05:04:05 less two hours.
    EXPECT_EQ(zoned->DateTimePart(), At(2024, 1, 2, 5, 4, 5));
    EXPECT_EQ(zoned->Offset(), TimeSpan::FromHours(2));
    EXPECT_EQ(zoned->UtcDateTime(), At(2024, 1, 2, 3, 4, 5));
    EXPECT_EQ(zoned->ToIsoString(), "2024-01-02T05:04:05+02:00");

    auto zulu = DateTimeOffset::TryParse("2024-01-02T03:04:05.25Z");
    ASSERT_TRUE(zulu);
    EXPECT_EQ(zulu->Offset(), TimeSpan());
    // Equality compares the moment, not the clock reading: 08:34:05.25 at +05:30 is 03:04:05.25
    // UTC.
    EXPECT_EQ(*zulu, DateTimeOffset(At(2024, 1, 2, 8, 34, 5, 2'500'000), TimeSpan::FromMinutes(330)));
    // The fraction is written without trailing zeros, and a zero offset comes out as +00:00 even
    // though the text said Z.
    EXPECT_EQ(zulu->ToIsoString(), "2024-01-02T03:04:05.25+00:00");

    // A text without an offset is in local time.
    auto local = DateTimeOffset::TryParse("01/02/2024 03:04:05");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->Offset(), TimeSpan::FromMinutes(-330));
    EXPECT_EQ(local->ToIsoString(), "2024-01-02T03:04:05-05:30");

    EXPECT_FALSE(DateTimeOffset::TryParse("soon"));
    // One minute is enough to leave the range: midnight at +00:01 is a minute before the first
    // tick, and 23:59:59 at -00:01 is 00:00:59 in year 10000.
    EXPECT_FALSE(DateTimeOffset::TryParse("0001-01-01T00:00:00+00:01"));
    EXPECT_FALSE(DateTimeOffset::TryParse("9999-12-31T23:59:59-00:01"));
    EXPECT_EQ(DateTimeOffset().ToIsoString(), "0001-01-01T00:00:00+00:00");
}

TEST_F(DateTimeParse, JsonKeepsValueAndKind) {
    const DateTime utc = *DateTime::FromParts(2024, 1, 2, 3, 4, 5, 1'234'567, DateTimeKind::Utc);
    // The first three values show one moment as Utc and Local and its clock reading as
    // Unspecified; the last two sit at the ends of the range, where any shift between zones while
    // reading could overflow.
    const std::vector<DateTime> values = {utc, DateTime::SpecifyKind(utc, DateTimeKind::Unspecified),
                                          utc.ToLocalTime(), DateTime::MinValue(), DateTime::MaxValue()};
    for (const DateTime& value : values) {
        platform::Json json = platform::ToJsonValue(value);
        SCOPED_TRACE(json.dump());
        ASSERT_TRUE(json.is_string());
        // The JSON holds nothing but this string, so its zone suffix has to carry the kind and its
        // seven fraction digits every tick.
        EXPECT_EQ(json.get<std::string>(), value.ToString("o"));
        DateTime back;
        platform::FromJsonValue(json, back);
        EXPECT_EQ(back.Ticks(), value.Ticks());
        EXPECT_EQ(back.Kind(), value.Kind());
    }
    DateTime lenient;
    // Reading accepts more than writing produces: a bare date is taken as midnight.
    platform::FromJsonText("\"2024-01-02\"", lenient);
    EXPECT_EQ(lenient, At(2024, 1, 2));

    DateTimeOffset offset(At(2024, 1, 2, 5, 4, 5, 5'000'000), TimeSpan::FromHours(-2));
    // An offset value uses the shorter ISO form, so half a second is .5 here and not the seven
    // digits a DateTime gets.
    EXPECT_EQ(platform::ToJsonText(offset), "\"2024-01-02T05:04:05.5-02:00\"");
    auto backOffset = platform::FromJsonText<DateTimeOffset>(platform::ToJsonText(offset));
    // Clock and offset are compared one by one, because equality would also hold for the same
    // moment at another offset.
    EXPECT_EQ(backOffset.DateTimePart(), offset.DateTimePart());
    EXPECT_EQ(backOffset.Offset(), offset.Offset());

    // A JSON number, a text that is no date and a month 13 all end in JsonError, so code that
    // reads JSON has one type to catch.
    EXPECT_THROW(platform::FromJsonText<DateTime>("12"), platform::JsonError);
    EXPECT_THROW(platform::FromJsonText<DateTime>("\"soon\""), platform::JsonError);
    EXPECT_THROW(platform::FromJsonText<DateTimeOffset>("\"2024-13-01\""), platform::JsonError);
}

/*
 * Checks how the text of a table cell becomes a typed value and how a value becomes text again.
 * Most cases go through the process-wide converter cache: Read and Write look up the converter for
 * a type, and an Expectation judges what a reading gave or how it failed. Further tests cover
 * which converters the cache keeps or makes anew, and which arguments and options are refused. The
 * last tests put the same texts through a typed CellReader and through the converter and compare
 * the outcomes. The cache and the type registry are shared by the whole process, so a converter
 * added there must be removed again before other tests run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>

#include "blueprint/converters/ByteArrayConverter.h"
#include "blueprint/converters/CellReader.h"
#include "blueprint/converters/CompositeConverters.h"
#include "blueprint/converters/ConversionErrors.h"
#include "blueprint/converters/TypeConverterCache.h"
#include "platform/core/Json.h"

namespace ct {

// The named values are separate bits, so "First,Second" reads as 1 | 2 = 3, a value without a name
// of its own. The reading cases also pin that names match by case: "first" fails.
enum class Flags { None = 0, First = 1, Second = 2 };
// Reflection sees just the enumerators listed here, so a new one has to be added to both lines.
BOOST_DESCRIBE_ENUM(Flags, None, First, Second)

struct IShape {
    // The virtual destructor makes the type polymorphic, which the dynamic_pointer_cast down to
    // Circle needs.
    virtual ~IShape() = default;
};
BOOST_DESCRIBE_STRUCT(IShape, (), ())
struct Circle : IShape {
    float radius = 0;
};
// The middle list declares the base and the last one the members. Without IShape there, reflection
// could not tell that a Circle is one.
BOOST_DESCRIBE_STRUCT(Circle, (IShape), (radius))
struct Unrelated {
    // Shares no base with IShape, so a "$type" naming it can be tested as a known but unsuitable
    // type.
    virtual ~Unrelated() = default;
    int n = 0;
};
BOOST_DESCRIBE_STRUCT(Unrelated, (), (n))

struct Point {
    int x = 0;
    int y = 0;
    // Is compares with EXPECT_EQ, which needs this operator for the Point case.
    bool operator==(const Point&) const = default;
};
BOOST_DESCRIBE_STRUCT(Point, (), (x, y))

} // namespace ct

using namespace blueprint;
using platform::DateTime;
using platform::DateTimeKind;
using platform::DateTimeOffset;

namespace {

// The type is used twice: to find the converter and as the target handed to it. Exceptions from
// either call reach the caller, which is how the failure cases are observed.
Object Read(Type type, CellText text) {
    return TypeConverterCache::ProcessWide().GetConverter(type)->ConvertFromString(text, type);
}

std::string Write(Type type, const Object& value) {
    return TypeConverterCache::ProcessWide().GetConverter(type)->ConvertToString(value, type).value_or("<none>");
}

// Describes one of three outcomes: a value check, a failure message, or an out-of-range failure.
// An empty value function is what marks a case as expected to fail, so the makers below fill in
// just one of the three.
struct Expectation {
    std::function<void(const Object&)> value;  // set when the reading succeeds
    std::string error;                          // part of the failure text otherwise
    // Set when std::out_of_range is expected; the message is then not compared.
    bool indexOutOfRange = false;
};

template <class T>
Expectation Is(T expected) {
    // The exact stored type is checked before the value, so an int where a uint8_t is due fails
    // even if the numbers agree. This is why the cases spell out uint8_t(255) and 0u. A failed
    // ASSERT leaves just this lambda, which keeps the any_cast from throwing and lets the loop go
    // on with the next case.
    return {[expected](const Object& o) {
                ASSERT_TRUE(o.has_value());
                ASSERT_EQ(o.type(), typeid(T)) << detail::DemangledName(o.type());
                EXPECT_EQ(std::any_cast<T>(o), expected);
            },
            {}};
}

// Expects an Object holding nothing, which is not the same as one holding an empty string or an
// empty vector.
Expectation IsNone() {
    return {[](const Object& o) { EXPECT_FALSE(o.has_value()); }, {}};
}

// The text is searched for as a part of the message, so the variable remainder can be left out.
Expectation Fails(std::string error) { return {{}, std::move(error)}; }
Expectation FailsOutOfRange() { return {{}, "", true}; }

struct Case {
    Type type;
    // Can be std::nullopt as well as "". The table has both for std::string, and both read as an
    // empty string.
    CellText text;
    Expectation expect;
};

// Just the opening of the message. FallbackFailureNamesTextAndMemberType pins the lines that
// follow it.
const std::string NoConversion = "The conversion cannot be performed.";

} // namespace

TEST(CellConverters, ReadCellsByMemberType) {
    platform::TypeRegistry::Instance().Register<ct::IShape>();
    platform::TypeRegistry::Instance().Register<ct::Circle>();
    // Registered on purpose: without it the ct::Unrelated case would fail as an unknown name, like
    // ct::Nowhere, and would say nothing about assignability.
    platform::TypeRegistry::Instance().Register<ct::Unrelated>();
    // The instant shared by the date cases: 05:04:05 at +02:00 is 03:04:05 in UTC.
    auto utc = *DateTime::FromParts(2024, 1, 2, 3, 4, 5, 0, DateTimeKind::Utc);
    // Some cases worked through: " -1,000.5e1 " loses its blanks and its comma and gives -1000.5 *
    // 10 = -10005. " 1,234.50- " takes its sign from the end and keeps two decimals, so it equals
    // the parts 123450, scale 2, negative. 2147483648 is one more than an int holds. Surplus parts
    // are dropped, so "1:x:y" gives (1, "x") and "1.5|2|3" gives (1.5, 2), while too few parts
    // fail as out of range.
    const Case cases[] = {
        // Empty cells.
        {TypeOf<std::string>(), "", Is(std::string())},
        {TypeOf<int>(), "", Fails(NoConversion)},
        {TypeOf<double>(), "", Fails(NoConversion)},
        {TypeOf<Decimal>(), "", Fails(NoConversion)},
        {TypeOf<bool>(), "", Fails(NoConversion)},
        {TypeOf<Array<int>>(), "", IsNone()},
        {TypeOf<std::pair<int, std::string>>(), "", IsNone()},
        {TypeOf<std::vector<int>>(), "", Is(std::vector<int>{})},
        {TypeOf<std::unordered_map<std::string, int>>(), "", Is(std::unordered_map<std::string, int>{})},
        {TypeOf<Vector2>(), "", IsNone()},
        {TypeOf<DateTime>(), "", IsNone()},
        {TypeOf<std::optional<int>>(), "", IsNone()},
        {TypeOf<std::string>(), std::nullopt, Is(std::string())},
        // Numbers.
        {TypeOf<int>(), " 42 ", Is(42)},
        {TypeOf<int>(), "+7", Is(7)},
        {TypeOf<int>(), "4.2", Fails(NoConversion)},
        {TypeOf<int>(), "2147483648", Fails(NoConversion)},
        {TypeOf<int64_t>(), "-9223372036854775808", Is(INT64_MIN)},
        {TypeOf<uint8_t>(), "255", Is(uint8_t(255))},
        {TypeOf<uint8_t>(), "256", Fails(NoConversion)},
        {TypeOf<uint32_t>(), "-0", Is(0u)},
        {TypeOf<int>(), "1e3", Fails(NoConversion)},
        {TypeOf<double>(), "4.2", Is(4.2)},
        {TypeOf<double>(), " -1,000.5e1 ", Is(-10005.0)},
        {TypeOf<double>(), "1e400", Is(std::numeric_limits<double>::infinity())},
        {TypeOf<float>(), "0.1", Is(0.1f)},
        {TypeOf<double>(), "4,2x", Fails(NoConversion)},
        {TypeOf<Decimal>(), " 1,234.50- ", Is(*Decimal::FromParts(123450, 2, true))},
        {TypeOf<Decimal>(), "1e3", Is(Decimal::FromInt64(1000))},
        // Flags and characters.
        {TypeOf<bool>(), "TRUE", Is(true)},
        {TypeOf<bool>(), " false ", Is(false)},
        {TypeOf<bool>(), "1", Is(true)},
        {TypeOf<bool>(), "0", Is(false)},
        {TypeOf<bool>(), "yes", Fails(NoConversion)},
        {TypeOf<bool>(), "2", Fails(NoConversion)},
        {TypeOf<char>(), " a ", Is('a')},
        {TypeOf<char>(), " ", Is(' ')},
        {TypeOf<char>(), "ab", Fails(NoConversion)},
        // Enumerations.
        {TypeOf<ct::Flags>(), "First,Second", Is(static_cast<ct::Flags>(3))},
        {TypeOf<ct::Flags>(), " Second ", Is(ct::Flags::Second)},
        {TypeOf<ct::Flags>(), "7", Is(static_cast<ct::Flags>(7))},
        {TypeOf<ct::Flags>(), "first", Fails(NoConversion)},
        {TypeOf<std::optional<ct::Flags>>(), "Second", Is(ct::Flags::Second)},
        // Collections inside one cell.
        {TypeOf<std::vector<std::string>>(), "a,,b", Is(std::vector<std::string>{"a", "", "b"})},
        {TypeOf<Array<int>>(), "1,2", Is(Array<int>{1, 2})},
        {TypeOf<Array<int>>(), "1,x", Fails(NoConversion)},
        {TypeOf<ReadOnlyList<int>>(), "3,4", Is(ReadOnlyList<int>(std::vector<int>{3, 4}))},
        {TypeOf<std::unordered_map<std::string, int>>(), "a:1,b:2", Is(std::unordered_map<std::string, int>{{"a", 1}, {"b", 2}})},
        {TypeOf<std::unordered_map<std::string, int>>(), "a:1,a:2", Fails("An item with the same key has already been added. Key: a")},
        {TypeOf<std::unordered_map<std::string, int>>(), "a", FailsOutOfRange()},
        {TypeOf<std::pair<int, std::string>>(), "1:x:y", Is(std::pair<int, std::string>(1, "x"))},
        {TypeOf<std::pair<int, std::string>>(), "1", FailsOutOfRange()},
        {TypeOf<std::tuple<int, bool, std::string>>(), "1:true:z", Is(std::tuple<int, bool, std::string>(1, true, "z"))},
        {TypeOf<std::tuple<int, bool, std::string>>(), "1:true", FailsOutOfRange()},
        {TypeOf<Vector2>(), "1.5|2", Is(Vector2{1.5f, 2})},
        {TypeOf<Vector2>(), "1.5", FailsOutOfRange()},
        {TypeOf<Vector2>(), "1.5|2|3", Is(Vector2{1.5f, 2})},
        {TypeOf<Vector2>(), "1.5|x", Fails("The input string 'x' was not in a correct format.")},
        {TypeOf<Vector3>(), "1|2|3", Is(Vector3{1, 2, 3})},
        {TypeOf<std::set<int>>(), "1", Fails("Converting IEnumerable types is not supported for a single field.")},
        // Dates, identifiers, addresses, bytes.
        {TypeOf<DateTime>(), "2024-01-02T03:04:05.0000000Z", Is(utc)},
        {TypeOf<DateTime>(), "2024-01-02T05:04:05.0000000+02:00", Is(utc)},
        {TypeOf<DateTime>(), "2024-01-02", IsNone()},
        {TypeOf<DateTime>(), "1700-01-01T00:00:00.0000000", IsNone()},
        {TypeOf<DateTimeOffset>(), "2024-01-02T05:04:05+02:00", Is(DateTimeOffset(DateTime(utc.Ticks()), platform::TimeSpan()))},
        {TypeOf<DateTimeOffset>(), "soon", Fails("String 'soon' was not recognized as a valid DateTime.")},
        {TypeOf<platform::Guid>(), "(0123456789abcdef0123456789ABCDEF)", Is(*platform::Guid::TryParse("0123456789abcdef0123456789abcdef"))},
        {TypeOf<platform::Guid>(), "0123", Fails("Guid should contain 32 digits")},
        {TypeOf<Uri>(), " https://example.test/a?b=1 ", Is(*Uri::TryCreateAbsolute("https://example.test/a?b=1"))},
        {TypeOf<Uri>(), "relative/path", Fails(NoConversion)},
        {TypeOf<ByteArray>(), "0x01AB", Is(ByteArray{1, 171})},
        {TypeOf<ByteArray>(), "01AB", Is(ByteArray{1, 171})},
        {TypeOf<ByteArray>(), "0x1", Fails("Index and length must refer to a location within the string.")},
        // The JSON fallback: "$type" only for a registered type assignable to the member's type.
        {TypeOf<ct::Point>(), R"({"x":1,"y":2})", Is(ct::Point{1, 2})},
        {TypeOf<ct::Point>(), "", IsNone()},
        {TypeOf<std::shared_ptr<ct::IShape>>(), R"({"$type":"ct::Unrelated","n":1})", Fails(NoConversion)},
        {TypeOf<std::shared_ptr<ct::IShape>>(), R"({"$type":"ct::Nowhere"})", Fails(NoConversion)},
    };
    for (const auto& c : cases) {
        // The cases share the same assertion lines, so without this trace a failure would not tell
        // which type and text it belongs to.
        SCOPED_TRACE(c.type.FullName() + " <- '" + std::string(c.text.value_or("<none>")) + "'");
        try {
            Object value = Read(c.type, c.text);
            // A reading that succeeds where a failure was expected is reported here, since nothing
            // would be thrown to reach the handlers.
            if (c.expect.value) c.expect.value(value);
            else ADD_FAILURE() << "expected a failure";
        } catch (const std::out_of_range& e) {
            // std::out_of_range derives from std::exception, so its handler has to come before the
            // general one or it would not be reached.
            EXPECT_TRUE(c.expect.indexOutOfRange) << e.what();
        } catch (const std::exception& e) {
            // These two checks are needed beside the text search: a case expecting a value or an
            // out-of-range failure has an empty error, and an empty text is found in any message.
            EXPECT_FALSE(c.expect.value) << e.what();
            EXPECT_FALSE(c.expect.indexOutOfRange) << e.what();
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.expect.error));
        }
    }
}

TEST(CellConverters, FallbackHonoursAssignableTypeNames) {
    platform::TypeRegistry::Instance().Register<ct::IShape>();
    platform::TypeRegistry::Instance().Register<ct::Circle>();
    Object o = Read(TypeOf<std::shared_ptr<ct::IShape>>(), R"({"$type":"ct::Circle","radius":2.5})");
    // The Object has to hold a pointer to the member's own type, IShape; a shared_ptr<Circle> in
    // it would make this any_cast throw. The cast that follows then shows that a Circle was really
    // built.
    auto shape = std::any_cast<std::shared_ptr<ct::IShape>>(o);
    auto circle = std::dynamic_pointer_cast<ct::Circle>(shape);
    ASSERT_TRUE(circle);
    // 2.5 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(circle->radius, 2.5f);
}

TEST(CellConverters, FallbackFailureNamesTextAndMemberType) {
    try {
        Read(TypeOf<int>(), "abc");
        // FAIL records the failure and returns from the test, so it does not end up in the handler
        // below.
        FAIL();
    } catch (const std::exception& e) {
        // Compares the whole message, including the indentation and the final line break, so any
        // change of its layout shows here.
        EXPECT_EQ(std::string(e.what()), "The conversion cannot be performed.\n    Text: 'abc'\n    MemberType: int\n");
    }
}

TEST(CellConverters, WriteValuesBack) {
    EXPECT_EQ(Write(TypeOf<ByteArray>(), Object(ByteArray{1, 171})), "0x01AB");
    EXPECT_EQ(Write(TypeOf<double>(), Object(0.1)), "0.1");
    // Together with 123456789012345 below, this pins where the exponent form starts: fifteen
    // digits are written out, 1e15 is not. The exponent has a sign and at least two digits, as in
    // "1E-05".
    EXPECT_EQ(Write(TypeOf<double>(), Object(1e15)), "1E+15");
    EXPECT_EQ(Write(TypeOf<double>(), Object(0.00001)), "1E-05");
    EXPECT_EQ(Write(TypeOf<double>(), Object(123456789012345.0)), "123456789012345");
    EXPECT_EQ(Write(TypeOf<float>(), Object(1.5f)), "1.5");
    EXPECT_EQ(Write(TypeOf<int>(), Object(42)), "42");
    // A string of blanks is written as an empty text, but blanks around other characters are kept,
    // as the next line shows.
    EXPECT_EQ(Write(TypeOf<std::string>(), Object(std::string("  "))), "");
    EXPECT_EQ(Write(TypeOf<std::string>(), Object(std::string(" a "))), " a ");
    EXPECT_EQ(Write(TypeOf<ct::Flags>(), Object(ct::Flags::Second)), "Second");
    // 6 is 2 + 4, and no enumerator has the bit 4, so the number is written instead of names.
    EXPECT_EQ(Write(TypeOf<ct::Flags>(), Object(static_cast<ct::Flags>(6))), "6");
    EXPECT_EQ(Write(TypeOf<std::vector<int>>(), Object(std::vector<int>{1, 2})), "1,2");
    // An empty Object gives no text for a vector, whereas for a pair it throws, as checked further
    // down.
    EXPECT_EQ(Write(TypeOf<std::vector<int>>(), Object()), "<none>");
    EXPECT_EQ(Write(TypeOf<std::map<std::string, int>>(), Object(std::map<std::string, int>{{"a", 1}, {"b", 2}})), "a:1,b:2");
    EXPECT_EQ(Write(TypeOf<std::pair<int, std::string>>(), Object(std::pair<int, std::string>(1, "x"))), "1:x");
    EXPECT_EQ(Write(TypeOf<Vector2>(), Object(Vector2{1.5f, 2})), "1.5|2");
    // The Object holds a bare int, not an optional, which matches what reading an optional type
    // gives.
    EXPECT_EQ(Write(TypeOf<std::optional<int>>(), Object(5)), "5");
    // An Array is written in brackets, unlike the vector above, although reading accepts the plain
    // "1,2" for it.
    EXPECT_EQ(Write(TypeOf<Array<int>>(), Object(Array<int>{1, 2})), "[1,2]");
    EXPECT_EQ(Write(TypeOf<ct::Point>(), Object(ct::Point{1, 2})), R"({"x":1,"y":2})");
    // Neither the last part, 1234567, nor the UTC kind appears in the text: the decimals are zeros
    // and no "Z" follows.
    EXPECT_EQ(Write(TypeOf<DateTime>(), Object(*DateTime::FromParts(2024, 1, 2, 3, 4, 5, 1234567, DateTimeKind::Utc))),
              "2024-01-02T03:04:05.0000000");
    // The quotation marks are part of the text that is written, and dashes are put in even though
    // the input had none.
    EXPECT_EQ(Write(TypeOf<platform::Guid>(), Object(*platform::Guid::TryParse("0123456789abcdef0123456789abcdef"))),
              "\"01234567-89ab-cdef-0123-456789abcdef\"");
    EXPECT_THROW(Write(TypeOf<std::pair<int, std::string>>(), Object()), std::invalid_argument);
    EXPECT_THROW(Write(TypeOf<ReadOnlyList<int>>(), Object(ReadOnlyList<int>())), NotImplementedError);
    EXPECT_THROW(Write(TypeOf<std::set<int>>(), Object(std::set<int>{1})), std::runtime_error);
}

TEST(TypeConverterCache, KeepsOneConverterPerComposedTypeAndMakesFallbacksAfresh) {
    auto& cache = TypeConverterCache::ProcessWide();
    // Asks twice and compares the pointers, so it tests for the same object and not for an equal
    // one.
    auto same = [&](Type t) { EXPECT_EQ(cache.GetConverter(t), cache.GetConverter(t)) << t.FullName(); };
    same(TypeOf<ct::Flags>());
    same(TypeOf<std::optional<int>>());
    same(TypeOf<Array<int>>());
    same(TypeOf<std::vector<int>>());
    same(TypeOf<std::unordered_map<std::string, int>>());
    same(TypeOf<Vector2>());
    same(TypeOf<Vector3>());
    same(TypeOf<std::pair<int, int>>());
    same(TypeOf<std::tuple<int, int, int>>());
    // Both pointers live until the comparison is done, so a freed address used again cannot make
    // two converters look like one.
    EXPECT_NE(cache.GetConverter<ct::Point>(), cache.GetConverter<ct::Point>());
    // Read-only lists share the converter registered for their definition.
    EXPECT_EQ(cache.GetConverter<ReadOnlyList<int>>(), cache.GetConverter(ReadOnlyListDefinition()));
    // A converter registered for the enumeration base serves every enumeration.
    TypeConverterCache own;
    // A separate cache and a recognisable converter object, so the process-wide cache keeps its
    // own handling of enumerations.
    auto custom = std::make_shared<DefaultTypeConverter>();
    own.AddConverter(EnumBaseType(), custom);
    EXPECT_EQ(own.GetConverter<ct::Flags>(), custom);
    // After the removal a lookup does not come back empty: it falls back to a
    // DefaultTypeConverter.
    own.RemoveConverter<int>();
    EXPECT_NE(std::dynamic_pointer_cast<DefaultTypeConverter>(own.GetConverter<int>()), nullptr);
}

TEST(TypeConverterCache, RefusesMissingArguments) {
    TypeConverterCache cache;
    try {
        // A default-made Type stands for a missing argument; the error has to carry the
        // parameter's name.
        cache.GetConverter(Type());
        FAIL();
    } catch (const ArgumentNullError& e) {
        EXPECT_EQ(e.ParamName, "type");
    }
    try {
        cache.AddConverter<int>(nullptr);
        FAIL();
    } catch (const ArgumentNullError& e) {
        EXPECT_EQ(e.ParamName, "typeConverter");
    }
}

TEST(TypeConverterCache, ConvertersRefuseBadSetUp) {
    auto& cache = TypeConverterCache::ProcessWide();
    try {
        // int is not an optional type, so the constructor itself has to throw and the FAIL after
        // it is not reached.
        NullableConverter converter(TypeOf<int>(), cache);
        FAIL();
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "type is not a nullable type.");
    }
    try {
        // Mixes an option of the Base64 family with one of the hexadecimal family. The message
        // lists the options that were given, joined by a comma and a blank.
        ByteArrayConverter converter(ByteArrayConverterOptions::Base64 | ByteArrayConverterOptions::HexDashes);
        FAIL();
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(),
                     "ByteArrayConverter must be configured exclusively with HexDecimal options, or exclusively with "
                     "Base64 options.  Was Base64, HexDashes");
        // The rejected options also travel with the error as data, so a handler need not parse the
        // message.
        EXPECT_EQ(e.Data.count("options"), 1u);
    }
    // Two digits per byte joined by dashes: 1 becomes 01 and 171 becomes AB. There is no "0x" in
    // front, unlike the text the process-wide converter writes.
    ByteArrayConverter dashes(ByteArrayConverterOptions::Hexadecimal | ByteArrayConverterOptions::HexDashes);
    EXPECT_EQ(dashes.ConvertToString(Object(ByteArray{1, 171}), TypeOf<ByteArray>()), "01-AB");
    EXPECT_EQ(std::any_cast<ByteArray>(dashes.ConvertFromString("01-AB", TypeOf<ByteArray>())), (ByteArray{1, 171}));
    // Three bytes fill four characters without padding: 01 AB FF splits into the six-bit groups 0,
    // 26, 47 and 63, which are A, a, v and /.
    ByteArrayConverter base64(ByteArrayConverterOptions::Base64);
    EXPECT_EQ(base64.ConvertToString(Object(ByteArray{1, 171, 255}), TypeOf<ByteArray>()), "Aav/");
    EXPECT_EQ(std::any_cast<ByteArray>(base64.ConvertFromString("Aav/", TypeOf<ByteArray>())), (ByteArray{1, 171, 255}));
}

TEST(TypeConverterCache, MakingItSetsTheInvariantForm) {
    // Has to be made before the stream, because a stream takes over the global locale at its own
    // construction.
    TypeConverterCache cache;
    std::ostringstream out;
    out << 1.5;
    EXPECT_EQ(out.str(), "1.5");
}

namespace {

// What reading a text gave: the value as text, or the failure's kind and message.
template <class T>
std::string Outcome(const std::function<T()>& read) {
    try {
        T value = read();
        // Comparing text avoids the need for operator== and lets two NaN results count as equal,
        // which they would not as numbers. The leading word keeps a value from passing for a
        // failure message.
        return "value " + Write(TypeOf<T>(), Box(value));
    } catch (const std::exception& e) {
        // The type name differs between compilers, but it is compared just with another name from
        // the same run.
        return std::string(typeid(e).name()) + ": " + e.what();
    }
}

// A cell reader gives what the converter gives, value and failure alike.
template <class T>
void ExpectSameAsConverter(std::vector<std::string> texts) {
    Type type = TypeOf<T>();
    // One reader serves the whole list, so anything it kept from an earlier text would show up in
    // a later one.
    auto reader = CellReader<T>::ProcessWide();
    for (const std::string& text : texts) {
        // Unboxing happens inside the measured call, so a failure there counts as part of the
        // outcome. It also settles what an empty Object means for T.
        std::string boxed = Outcome<T>([&] { return Unbox<T>(Read(type, text)); });
        std::string typed = Outcome<T>([&] {
            // Initialised so that a reader which leaves the target untouched still gives a defined
            // value to compare.
            T value{};
            reader.Read(text, value);
            return value;
        });
        EXPECT_EQ(typed, boxed) << type.FullName() << " from '" << text << "'";
    }
}

} // namespace

// The texts mix good, blank, malformed and too large input, such as 3.5e38, which lies above the
// largest float of about 3.4e38. No expected values are stated: this test shows agreement between
// the two paths, while ReadCellsByMemberType pins the results themselves.
TEST(CellReaders, ReadWhatTheConvertersRead) {
    ExpectSameAsConverter<int32_t>({"42", " 42 ", "-7", "4.2", "", "x", "99999999999"});
    ExpectSameAsConverter<uint8_t>({"255", "256", "-1"});
    ExpectSameAsConverter<bool>({"TRUE", "false", "1", "0", "2", "yes", ""});
    ExpectSameAsConverter<double>({"4.2", "-0", "+1.5", "1,000.5", "1e3", " 2 ", "NaN", "", "abc", "1e400"});
    ExpectSameAsConverter<float>({"1.25", ".5", "5.", "-.5", "3.5e38", "x"});
    ExpectSameAsConverter<char>({"a", " a ", " ", "ab", ""});
    ExpectSameAsConverter<std::string>({"", "  spaced  ", "a,b"});
    ExpectSameAsConverter<ct::Flags>({"First", "First,Second", " Second ", "first", "2", "9", ""});
    ExpectSameAsConverter<Vector2>({"1.5|2", "1.5|2|3", "1.5", "", "a|b"});
    ExpectSameAsConverter<std::vector<int>>({"1,2,3", "", "1,,2", "1,x"});
    ExpectSameAsConverter<std::vector<std::string>>({"a,,b", ""});
    ExpectSameAsConverter<Array<int>>({"1,2", "", "1,b"});
    ExpectSameAsConverter<std::optional<int>>({"5", "", "x"});
    ExpectSameAsConverter<std::pair<int, std::string>>({"1:x:y", "1", "", "a:b"});
    // Every item is read before a repeated key counts: a later item's own failure comes first.
    ExpectSameAsConverter<std::map<std::string, int>>({"a:1,b:2", "a:1,a:2", "a:1,a:2,b", "a:1,a:x", "a", "", "a:1:9"});
}

TEST(CellReaders, UseAConverterRegisteredInPlaceOfTheBuiltInOne) {
    class Doubling : public DefaultTypeConverter {
    public:
        // Doubles the number so that its result cannot be confused with the built-in one: "21"
        // gives {42}, where a plain list reading would give {21}.
        Object ConvertFromString(CellText text, Type) const override {
            return Object(std::vector<int64_t>{2 * std::stoll(std::string(text.value_or("0")))});
        }
    };
    auto& cache = TypeConverterCache::ProcessWide();
    // The order matters: the converter must be in the cache when the reader is obtained. It is
    // removed before the reading, which shows that the reader goes on using what it found then,
    // and leaves the shared cache without it for other tests.
    cache.AddConverter<std::vector<int64_t>>(std::make_shared<Doubling>());
    auto reader = CellReader<std::vector<int64_t>>::ProcessWide();
    cache.RemoveConverter<std::vector<int64_t>>();
    std::vector<int64_t> value;
    reader.Read("21", value);
    EXPECT_EQ(value, (std::vector<int64_t>{42}));
}

/*
 * Converts single cell values from text and back. Most readings try their own parser first and
 * hand the text to the inherited FallBack when it yields nothing or when there is no text. GUIDs
 * and date-times differ: they fall back only without text and throw FormatError for text they
 * cannot read. Plain strings accept everything and do not fall back. Writing is overridden for
 * strings, floating-point values and enumerations, which pass the cases they do not handle to
 * DefaultTypeConverter, except that strings throw on a foreign type.
 */
#include "blueprint/converters/ScalarConverters.h"

#include <cfloat>
#include <charconv>

#include "blueprint/converters/ConversionErrors.h"
#include "blueprint/converters/Decimal.h"
#include "blueprint/converters/TextCase.h"
#include "blueprint/converters/Uri.h"
#include "platform/core/DateTime.h"
#include "platform/core/Random.h"

namespace blueprint {

std::optional<bool> BooleanConverter::Parse(std::string_view text) {
    auto t = TrimWhiteSpace(text);
    if (EqualsIgnoreCase(t, "true")) return true;
    if (EqualsIgnoreCase(t, "false")) return false;
    // Goes through an integer, so "+1" and "01" also mean true and "000" means false; "2" gives
    // none.
    if (auto v = ParseInteger<int16_t>(text)) {
        if (*v == 1) return true;
        if (*v == 0) return false;
    }
    return std::nullopt;
}

Object BooleanConverter::ConvertFromString(CellText text, Type typeInfo) const {
    if (text)
        if (auto v = Parse(*text)) return Object(*v);
    return FallBack(text, typeInfo);
}

std::optional<char> CharConverter::Parse(std::string_view text) {
    // A single character is kept even when it is white space, so " " reads as a blank. Longer text
    // is trimmed first: " a " gives 'a', and two blanks give none.
    if (text.size() >= 2) text = TrimWhiteSpace(text);
    if (text.size() == 1) return text[0];
    return std::nullopt;
}

Object CharConverter::ConvertFromString(CellText text, Type typeInfo) const {
    if (text)
        if (auto v = Parse(*text)) return Object(*v);
    return FallBack(text, typeInfo);
}

// Missing text and empty text both become an empty string.
Object StringConverter::ConvertFromString(CellText text, Type) const { return Object(std::string(text.value_or(""))); }

std::optional<std::string> StringConverter::ConvertToString(const Object& value, Type) const {
    if (!value.has_value()) return std::string();
    auto p = std::any_cast<std::string>(&value);
    if (!p) throw std::invalid_argument("Unable to cast object of type '" + detail::DemangledName(value.type()) +
                                        "' to type 'std::string'.");
    // Text of nothing but white space is written as empty; other text keeps its surrounding
    // blanks.
    if (IsAllWhiteSpace(*p)) return std::string();
    return *p;
}

Object DecimalConverter::ConvertFromString(CellText text, Type typeInfo) const {
    if (text)
        if (auto v = Decimal::TryParse(*text)) return Object(*v);
    return FallBack(text, typeInfo);
}

const std::string& DoubleConverter::DefaultFormat() {
    // Worked out once, on first use. A text that read back beyond the range would come out as
    // infinity, compare unequal and select "G17".
    static const std::string format = [] {
        auto back = ParseDouble(FormatRoundTrip(DBL_MAX));
        return back && *back == DBL_MAX ? std::string("R") : std::string("G17");
    }();
    return format;
}

Object DoubleConverter::ConvertFromString(CellText text, Type typeInfo) const {
    if (text)
        if (auto v = ParseDouble(*text)) return Object(*v);
    return FallBack(text, typeInfo);
}

std::optional<std::string> DoubleConverter::ConvertToString(const Object& value, Type typeInfo) const {
    // any_cast matches the exact boxed type, so none or a boxed float goes to the base class.
    if (auto p = std::any_cast<double>(&value))
        return DefaultFormat() == "R" ? FormatRoundTrip(*p) : FormatGeneral(*p, 17);
    return DefaultTypeConverter::ConvertToString(value, typeInfo);
}

const std::string& SingleConverter::DefaultFormat() {
    static const std::string format = [] {
        auto back = ParseSingle(FormatRoundTrip(FLT_MAX));
        return back && *back == FLT_MAX ? std::string("R") : std::string("G9");
    }();
    return format;
}

Object SingleConverter::ConvertFromString(CellText text, Type typeInfo) const {
    if (text)
        if (auto v = ParseSingle(*text)) return Object(*v);
    return FallBack(text, typeInfo);
}

std::optional<std::string> SingleConverter::ConvertToString(const Object& value, Type typeInfo) const {
    // Nine significant digits are enough to tell any two floats apart, and widening to double for
    // FormatGeneral is exact.
    if (auto p = std::any_cast<float>(&value))
        return DefaultFormat() == "R" ? FormatRoundTrip(*p) : FormatGeneral(*p, 9);
    return DefaultTypeConverter::ConvertToString(value, typeInfo);
}

Object GuidConverter::ConvertFromString(CellText text, Type typeInfo) const {
    if (!text) return FallBack(text, typeInfo);
    std::string_view t = TrimWhiteSpace(*text);
    // Removes one matching pair of brackets; a mixed pair such as "(...}" stays and is left to
    // TryParse. The size test also keeps front and back from being called on empty text.
    if (t.size() >= 2 && ((t.front() == '(' && t.back() == ')') || (t.front() == '{' && t.back() == '}')))
        t = t.substr(1, t.size() - 2);
    if (auto g = platform::Guid::TryParse(t)) return Object(*g);
    throw FormatError("Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx).");
}

Object UriConverter::ConvertFromString(CellText text, Type typeInfo) const {
    if (text)
        if (auto u = Uri::TryCreateAbsolute(*text)) return Object(*u);
    return FallBack(text, typeInfo);
}

Object DateTimeOffsetConverter::ConvertFromString(CellText text, Type typeInfo) const {
    if (!text) return FallBack(text, typeInfo);
    if (auto v = platform::DateTimeOffset::TryParse(*text)) return Object(*v);
    throw FormatError("String '" + std::string(*text) + "' was not recognized as a valid DateTime.");
}

// The first character decides between number and names, without a second try. A number has to fit
// the underlying range but needs no member of that value. Names match with exact case and are
// combined with OR: members of bits 1 and 2 written as "A, B" give 3. One unknown name, or an
// empty one after a trailing comma, normally rejects the whole text.
std::optional<uint64_t> EnumConverter::ParseBits(std::string_view text, const TypeData& d) {
    auto t = TrimWhiteSpace(text);
    if (!t.empty() && ((t[0] >= '0' && t[0] <= '9') || t[0] == '-' || t[0] == '+')) {
        if (d.enumSigned) {
            if (auto v = ParseInteger<int64_t>(t); v && *v >= d.enumMin && *v <= int64_t(d.enumMax))
                return static_cast<uint64_t>(*v);
        } else if (auto v = ParseInteger<uint64_t>(t); v && *v <= d.enumMax) {
            return *v;
        }
    } else if (!t.empty() && !d.enumMembers.empty()) {
        uint64_t bits = 0;
        size_t start = 0;
        while (true) {
            size_t comma = t.find(',', start);
            auto name = TrimWhiteSpace(t.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
            bool found = false;
            for (auto& m : d.enumMembers)
                if (m.name == name) {
                    bits |= m.bits;
                    found = true;
                    break;
                }
            if (!found) return std::nullopt;
            if (comma == std::string_view::npos) return bits;
            start = comma + 1;
        }
    }
    return std::nullopt;
}

Object EnumConverter::ConvertFromString(CellText text, Type typeInfo) const {
    // The test for an empty descriptor must come before IsEnum, which dereferences it.
    if (text && typeInfo && typeInfo.IsEnum())
        if (auto bits = ParseBits(*text, typeInfo.Data())) return typeInfo->enumFromBits(*bits);
    return FallBack(text, typeInfo);
}

std::optional<std::string> EnumConverter::ConvertToString(const Object& value, Type typeInfo) const {
    if (!value.has_value()) return std::string();
    if (!typeInfo || !typeInfo.IsEnum()) return DefaultTypeConverter::ConvertToString(value, typeInfo);
    const TypeData& d = typeInfo.Data();
    uint64_t bits = d.enumToBits(value);
    // The first member with exactly these bits wins. Combinations are not split into names: with
    // members 1 and 2, the value 3 is written as "3", which ParseBits can read as a number.
    for (auto& m : d.enumMembers)
        if (m.bits == bits) return m.name;
    if (d.enumSigned) {
        // Sign-extend from the underlying width.
        int64_t v = static_cast<int64_t>(bits);
        // A 64-bit type needs no widening, as the cast already gives its sign. For an 8-bit type
        // enumMax is 127 and signBit 128, so bits 0xFF have the sign bit set, gain ones above the
        // low eight bits and become -1.
        if (d.enumMin < 0 && d.enumMax < uint64_t(INT64_MAX)) {
            uint64_t signBit = (d.enumMax + 1);
            if (bits & signBit) v = static_cast<int64_t>(bits | ~(signBit * 2 - 1));
        }
        return IntegerToText(v);
    }
    return IntegerToText(bits);
}

} // namespace blueprint

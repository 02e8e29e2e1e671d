// Locale-free reading and writing of number texts in the invariant form: the point is the
// decimal separator and ',' the group separator, whatever the process locale says.
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace blueprint {

inline bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view TrimWhiteSpace(std::string_view text);
bool IsAllWhiteSpace(std::string_view text);

namespace detail {
// Optional white space, an optional sign, decimal digits, optional white space. Gives the
// magnitude (saturated) and whether it overflowed 64 bits.
bool ParseIntegerParts(std::string_view text, bool& negative, uint64_t& magnitude);
} // namespace detail

// An integer text within the range of I, or nothing.
template <class I>
std::optional<I> ParseInteger(std::string_view text) {
    static_assert(std::is_integral_v<I>);
    bool negative = false;
    uint64_t magnitude = 0;
    if (!detail::ParseIntegerParts(text, negative, magnitude)) return std::nullopt;
    if constexpr (std::is_signed_v<I>) {
        uint64_t limit = negative ? uint64_t(std::numeric_limits<I>::max()) + 1 : uint64_t(std::numeric_limits<I>::max());
        if (magnitude > limit) return std::nullopt;
        if (negative) return static_cast<I>(-static_cast<int64_t>(magnitude - 1) - 1);
        return static_cast<I>(magnitude);
    } else {
        if (negative) return magnitude == 0 ? std::optional<I>(I(0)) : std::nullopt;
        if (magnitude > uint64_t(std::numeric_limits<I>::max())) return std::nullopt;
        return static_cast<I>(magnitude);
    }
}

// A floating-point text: white space, a leading sign, digits with ',' group separators and an
// optional '.' fraction, an optional exponent; also "Infinity", "-Infinity" and "NaN" in any
// letter case. Out-of-range magnitudes give infinity or zero.
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseSingle(std::string_view text);

// The shortest text that reads back as the same value, in the general form: fixed notation,
// or scientific ("1E+15", "1E-05") for very large or very small magnitudes.
std::string FormatRoundTrip(double value);
std::string FormatRoundTrip(float value);
// General form with the given number of significant digits.
std::string FormatGeneral(double value, int significantDigits);

template <class I>
std::string IntegerToText(I value) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

} // namespace blueprint

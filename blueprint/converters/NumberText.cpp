/*
 * Turns number texts into integers and floating-point values and back with from_chars and
 * to_chars, which ignore the process locale. A plain decimal goes straight to from_chars; other
 * floating-point texts pass through CleanFloatText, which removes what from_chars refuses and
 * estimates the magnitude in case the value is out of range. Writing takes the scientific text of
 * to_chars, splits it into digits and exponent, and lets Compose choose fixed or scientific
 * notation. A reading that fails is reported as false or none, not by an exception.
 */
#include "blueprint/converters/NumberText.h"

#include <cmath>
#include <cstdio>

#include "blueprint/converters/TextCase.h"

namespace blueprint {

std::string_view TrimWhiteSpace(std::string_view text) {
    // The result is a view into the caller's buffer and must not outlive it; blank text gives an
    // empty view.
    size_t b = 0, e = text.size();
    while (b < e && IsWhiteSpace(text[b])) ++b;
    while (e > b && IsWhiteSpace(text[e - 1])) --e;
    return text.substr(b, e - b);
}

bool IsAllWhiteSpace(std::string_view text) { return TrimWhiteSpace(text).empty(); }

namespace detail {
// Writes magnitude only on success. The sign must touch the digits: "-12" gives negative and 12,
// while "- 12", a lone sign and blank text fail.
bool ParseIntegerParts(std::string_view text, bool& negative, uint64_t& magnitude) {
    text = TrimWhiteSpace(text);
    negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        unsigned d = unsigned(c - '0');
        // Tested before multiplying, since value * 10 + d could wrap around; the quotient is the
        // largest value that still has room for d.
        if (value > (std::numeric_limits<uint64_t>::max() - d) / 10) {
            value = std::numeric_limits<uint64_t>::max();  // saturate; every range check fails
        } else {
            value = value * 10 + d;
        }
    }
    magnitude = value;
    return true;
}
} // namespace detail

namespace {

// Checks the float syntax and gives a clean text for from_chars (sign, digits, '.', exponent),
// plus a rough decimal exponent to decide between infinity and zero on overflow.
bool CleanFloatText(std::string_view text, std::string& clean, bool& negative, long& roughExponent, bool& special,
                    double& specialValue) {
    text = TrimWhiteSpace(text);
    special = false;
    negative = false;
    // The sign is kept in negative and left out of clean, so the caller has to apply it. For
    // infinity it is already in specialValue, and for NaN it is dropped.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (EqualsIgnoreCase(text, "infinity")) {
        special = true;
        specialValue = negative ? -HUGE_VAL : HUGE_VAL;
        return true;
    }
    if (EqualsIgnoreCase(text, "nan")) {
        special = true;
        specialValue = std::nan("");
        return true;
    }
    clean.clear();
    size_t i = 0;
    bool digits = false;
    long intDigits = 0;
    long leadingZerosAfterPoint = 0;
    bool nonZeroSeen = false;
    // A comma is accepted once a digit has been seen and is dropped whatever the group size, so
    // "1,23" reads as 123. After the point a comma ends the digits and the text is refused below.
    while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || (text[i] == ',' && digits))) {
        if (text[i] != ',') {
            digits = true;
            if (text[i] != '0') nonZeroSeen = true;
            if (nonZeroSeen) ++intDigits;
            clean.push_back(text[i]);
        }
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        clean.push_back('.');
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            digits = true;
            if (!nonZeroSeen) {
                if (text[i] == '0') ++leadingZerosAfterPoint;
                else nonZeroSeen = true;
            }
            clean.push_back(text[i]);
            ++i;
        }
    }
    if (!digits) return false;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        clean.push_back('e');
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) clean.push_back(text[i++]);
        bool expDigits = false;
        bool expNegative = !clean.empty() && clean.back() == '-';
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            expDigits = true;
            // Stops growing after six digits, so a very long exponent cannot overflow the
            // estimate; clean still receives each digit.
            if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
            clean.push_back(text[i]);
            ++i;
        }
        if (!expDigits) return false;
        if (expNegative) exponent = -exponent;
    }
    if (i != text.size()) return false;
    // Estimates the power of ten: "1234.5e3" has 4 integer digits and gives 4 + 3 = 7, while
    // "0.001e-400" has 2 zeros after the point and gives -2 - 400 = -402.
    roughExponent = (intDigits > 0 ? intDigits : -leadingZerosAfterPoint) + exponent;
    // A zero stays zero whatever its exponent, so "0e999" must not be estimated as large.
    if (!nonZeroSeen) roughExponent = -100000;
    return true;
}

// Plain decimal texts (an optional sign, digits, at most one point, short enough that no value can
// overflow) read as they stand; anything else is cleaned up first.
bool IsPlainDecimal(std::string_view text) {
    // Thirty characters keep the value below 1e30, well inside the range of float, which ends near
    // 3.4e38.
    if (text.empty() || text.size() > 30) return false;
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') digits = true;
        else if (c == '.' && !point) point = true;
        else return false;
    }
    return digits;
}

template <class F>
std::optional<F> ParseFloating(std::string_view text) {
    if (IsPlainDecimal(text)) {
        // from_chars accepts a leading minus but no plus, so the plus is skipped.
        const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
        F value{};
        auto res = std::from_chars(begin, text.data() + text.size(), value);
        if (res.ec == std::errc() && res.ptr == text.data() + text.size()) return value;
    }
    std::string clean;
    bool negative = false, special = false;
    long roughExponent = 0;
    double specialValue = 0;
    if (!CleanFloatText(text, clean, negative, roughExponent, special, specialValue)) return std::nullopt;
    if (special) return static_cast<F>(specialValue);
    F value{};
    auto res = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars reports overflow and underflow with the same code, so the estimate decides:
        // "1e400" gives 401 and infinity, "1e-400" gives -399 and zero.
        value = roughExponent > 0 ? std::numeric_limits<F>::infinity() : F(0);
    } else if (res.ec != std::errc() || res.ptr != clean.data() + clean.size()) {
        return std::nullopt;
    }
    // Applied last so that it also covers the substituted values: "-1e400" becomes negative
    // infinity.
    return negative ? -value : value;
}

// Turns a to_chars scientific text ("1.2345e+15") into digits and a decimal exponent.
void SplitScientific(const char* begin, const char* end, std::string& digits, int& exponent, bool& negative) {
    digits.clear();
    negative = false;
    const char* p = begin;
    if (p < end && *p == '-') {
        negative = true;
        ++p;
    }
    while (p < end && *p != 'e') {
        if (*p != '.') digits.push_back(*p);
        ++p;
    }
    exponent = 0;
    // The integer from_chars refuses a plus too, so "e+15" is read from the 1; "e-05" gives -5.
    if (p < end && *p == 'e') std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// The value is d.ddd times ten to the exponent, and digits must not be empty. Digits "12345" with
// exponent 2 give "123.45", "12" with exponent 4 gives "12000", and "12" with exponent -3 gives
// "0.0012". The precision selects the notation and cuts no digits: at 15, exponent 14 is still
// fixed and exponent 15 is scientific.
std::string Compose(const std::string& digits, int exponent, bool negative, int precision) {
    std::string out = negative ? "-" : "";
    if (exponent >= precision || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'E';
        out += exponent < 0 ? '-' : '+';
        int e = exponent < 0 ? -exponent : exponent;
        // The exponent has at least two digits, as in "1E-05".
        if (e < 10) out += '0';
        out += std::to_string(e);
        return out;
    }
    if (exponent < 0) {
        out += "0.";
        out.append(size_t(-exponent - 1), '0');
        out += digits;
        return out;
    }
    if (digits.size() <= size_t(exponent) + 1) {
        out += digits;
        out.append(size_t(exponent) + 1 - digits.size(), '0');
    } else {
        out += digits.substr(0, size_t(exponent) + 1);
        out += '.';
        out += digits.substr(size_t(exponent) + 1);
    }
    return out;
}

template <class F>
std::string FormatSpecial(F value) {
    // NaN is tested first because every ordering comparison with it is false, which would make it
    // "Infinity".
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

} // namespace

std::optional<double> ParseDouble(std::string_view text) { return ParseFloating<double>(text); }
std::optional<float> ParseSingle(std::string_view text) { return ParseFloating<float>(text); }

std::string FormatRoundTrip(double value) {
    if (!std::isfinite(value)) return FormatSpecial(value);
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    char buf[64];
    // Without a precision argument to_chars writes the shortest digits that read back as the same
    // value.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string digits;
    int exponent = 0;
    bool negative = false;
    SplitScientific(buf, res.ptr, digits, exponent, negative);
    return Compose(digits, exponent, negative, 15);
}

std::string FormatRoundTrip(float value) {
    if (!std::isfinite(value)) return FormatSpecial(value);
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    char buf[64];
    // The float overload matters here: 0.1f gives "0.1", while the same value widened to double
    // would need many more digits.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string digits;
    int exponent = 0;
    bool negative = false;
    SplitScientific(buf, res.ptr, digits, exponent, negative);
    return Compose(digits, exponent, negative, 7);
}

std::string FormatGeneral(double value, int significantDigits) {
    if (!std::isfinite(value)) return FormatSpecial(value);
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    char buf[64];
    // One digit stands before the point, hence the minus one. With 17 digits 0.1 becomes
    // "0.10000000000000001"; the count must leave the whole text within buf.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, significantDigits - 1);
    std::string digits;
    int exponent = 0;
    bool negative = false;
    SplitScientific(buf, res.ptr, digits, exponent, negative);
    return Compose(digits, exponent, negative, significantDigits);
}

} // namespace blueprint

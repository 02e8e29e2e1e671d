/*
 * Expands composite format texts in two layers. Format scans the text, copies literals, splits
 * each item into index, alignment and numeric format, and pads the result. FormatValue turns one
 * argument into text: a letter with up to two digits picks a standard form, anything else goes to
 * Custom as a pattern. The helpers build on fmt and then adjust its output where the invariant
 * number style differs. No state is kept between calls, and text that can't be read ends in a
 * CompositeFormatException.
 */
#include "foundation/timeline/CompositeFormat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace foundation {

namespace {

bool IsIntegral(const FormatArgument& v) { return std::holds_alternative<int32_t>(v); }

double AsDouble(const FormatArgument& v) {
    return std::visit([](auto x) { return static_cast<double>(x); }, v);
}

std::string DefaultForm(const FormatArgument& v) {
    // Shortest text that reads back as the same value, as the runtime writes numbers by default.
    return std::visit([](auto x) { return fmt::format("{}", x); }, v);
}

// "1234567.891" -> "1,234,567.891"; a leading '-' stays in front.
std::string Group(const std::string& digits) {
    size_t start = (!digits.empty() && digits[0] == '-') ? 1 : 0;
    size_t point = digits.find('.');
    size_t intEnd = point == std::string::npos ? digits.size() : point;
    std::string out = digits.substr(0, start);
    size_t len = intEnd - start;
    for (size_t i = 0; i < len; ++i) {
        out += digits[start + i];
        // A comma follows a digit when the integer digits still to come are a nonzero multiple of
        // three: in "12345" three are left after the 2, which gives "12,345".
        size_t left = len - i - 1;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    out += digits.substr(intEnd);
    return out;
}

// Integers without decimals are printed directly, the rest through double. With two decimals,
// -0.004 first comes out as "-0.00" and then loses its sign.
std::string Fixed(const FormatArgument& v, int decimals) {
    if (IsIntegral(v) && decimals == 0) return fmt::format("{}", std::get<int32_t>(v));
    std::string s = fmt::format("{:.{}f}", AsDouble(v), decimals);
    // A value that rounds to zero shows no sign.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

// fmt writes at least two exponent digits, while this form needs at least three, so the exponent
// is cut off, padded and joined again: 1234.5 with two decimals goes from "1.23e+03" to
// "1.23E+003".
std::string Exponential(const FormatArgument& v, int decimals, char e) {
    std::string s = fmt::format("{:.{}e}", AsDouble(v), decimals);
    size_t pos = s.find('e');
    std::string mantissa = s.substr(0, pos);
    char sign = s[pos + 1];
    std::string exp = s.substr(pos + 2);
    while (exp.size() < 3) exp.insert(exp.begin(), '0');
    return mantissa + e + sign + exp;
}

// Custom numeric formats built of '0', '#', '.', ',' and literal text around them.
std::string Custom(const FormatArgument& v, std::string_view f) {
    size_t first = f.find_first_of("0#");
    // Without a digit placeholder there is no place for the number, so the text is returned alone
    // and the value does not appear.
    if (first == std::string_view::npos) return std::string(f);
    size_t last = f.find_last_of("0#.,");
    std::string_view prefix = f.substr(0, first);
    std::string_view pattern = f.substr(first, last - first + 1);
    std::string_view suffix = f.substr(last + 1);
    // A percent sign outside the pattern scales the value by 100 and also stays in the output:
    // 0.25 under "0%" gives "25%".
    bool percent = prefix.find('%') != std::string_view::npos || suffix.find('%') != std::string_view::npos;

    size_t point = pattern.find('.');
    std::string_view intPart = pattern.substr(0, point);
    std::string_view fracPart = point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);
    bool grouping = intPart.find(',') != std::string_view::npos && intPart.back() != ',';
    int minInt = 0;
    for (char c : intPart)
        if (c == '0') ++minInt;
    int minFrac = 0, maxFrac = 0;
    for (char c : fracPart) {
        // The last '0' sets the least number of decimals, and every placeholder up to it counts:
        // "0.0##" gives 1 and 3, "0.0#0" gives 3 and 3.
        if (c == '0') minFrac = ++maxFrac;
        else if (c == '#') ++maxFrac;
    }
    double value = AsDouble(v) * (percent ? 100.0 : 1.0);
    // Rounds to the most decimals allowed, and without the sign, so that the padding and grouping
    // below handle digits only. Zeros beyond minFrac are then dropped: 1.5 under "0.0##" goes from
    // "1.500" to "1.5".
    std::string s = fmt::format("{:.{}f}", std::fabs(value), maxFrac);
    size_t dot = s.find('.');
    std::string ip = s.substr(0, dot);
    std::string fp = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    while (static_cast<int>(fp.size()) > minFrac && !fp.empty() && fp.back() == '0') fp.pop_back();
    // With only '#' before the point a zero integer part disappears: 0.5 under "#.##" gives ".5".
    if (ip == "0" && minInt == 0) ip.clear();
    while (static_cast<int>(ip.size()) < minInt) ip.insert(ip.begin(), '0');
    // Grouping comes after the zero padding so that padded zeros are grouped too: 12 under "0,000"
    // becomes "0012" and then "0,012".
    if (grouping) ip = Group(ip);
    std::string body = ip + (fp.empty() ? "" : "." + fp);
    // The sign is decided on the rounded text, so -0.001 under "0.00" gives "0.00" and not
    // "-0.00".
    bool negative = value < 0 && body.find_first_not_of("0.,") != std::string::npos;
    return std::string(prefix) + (negative ? "-" : "") + body + std::string(suffix);
}

} // namespace

std::string CompositeFormat::FormatValue(const FormatArgument& value, std::string_view f) {
    if (f.empty()) return DefaultForm(value);
    char kind = f[0];
    std::string_view digits = f.substr(1);
    bool standard = std::isalpha(static_cast<unsigned char>(kind)) &&
                    digits.size() <= 2 &&
                    std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
    if (!standard) return Custom(value, f);
    // -1 marks a missing precision, which keeps "N" (two decimals) apart from "N0" (none).
    int precision = digits.empty() ? -1 : std::atoi(std::string(digits).c_str());
    switch (kind) {
    case 'N':
    case 'n':
        return Group(Fixed(value, precision < 0 ? 2 : precision));
    case 'F':
    case 'f':
        return Fixed(value, precision < 0 ? 2 : precision);
    case 'P':
    case 'p':
        // The scaling is done in double and the percent sign added after grouping: 0.1234 under
        // "P" gives "12.34 %".
        return Group(Fixed(FormatArgument(AsDouble(value) * 100.0), precision < 0 ? 2 : precision)) + " %";
    case 'E':
    case 'e':
        return Exponential(value, precision < 0 ? 6 : precision, kind);
    case 'G':
    case 'g':
    case 'R':
    case 'r':
        // "G" without digits and "G0" both mean the shortest form; "R" gives that form whatever
        // its digits say.
        if (precision <= 0 || kind == 'R' || kind == 'r') return DefaultForm(value);
        return kind == 'G' ? fmt::format("{:.{}G}", AsDouble(value), precision) : fmt::format("{:.{}g}", AsDouble(value), precision);
    case 'D':
    case 'd':
    case 'X':
    case 'x': {
        // Decimal and hexadecimal forms exist for int32_t only; a float or double throws even when
        // it holds a whole number.
        if (!IsIntegral(value)) throw CompositeFormatException("Format specifier was invalid.");
        int32_t n = std::get<int32_t>(value);
        int width = precision < 0 ? 0 : precision;
        if (kind == 'D' || kind == 'd') {
            // Widened to 64 bits before negating, because the lowest int32_t has no positive
            // counterpart in 32 bits. The width counts digits without the sign: -5 under "D3"
            // gives "-005".
            std::string magnitude = fmt::format("{}", n < 0 ? -static_cast<int64_t>(n) : static_cast<int64_t>(n));
            while (static_cast<int>(magnitude.size()) < width) magnitude.insert(magnitude.begin(), '0');
            return (n < 0 ? "-" : "") + magnitude;
        }
        // Hexadecimal shows the two's complement bits, so -1 under "X" gives "FFFFFFFF".
        auto bits = static_cast<uint32_t>(n);
        return kind == 'X' ? fmt::format("{:0{}X}", bits, width) : fmt::format("{:0{}x}", bits, width);
    }
    default:
        throw CompositeFormatException("Format specifier was invalid.");
    }
}

// Each pass of the loop consumes one literal character, one doubled brace or one whole item. A
// lone '}' or an item that is never closed throws, and nothing of the partial output is returned.
std::string CompositeFormat::Format(std::string_view format, const std::vector<FormatArgument>& args) {
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            throw CompositeFormatException();
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // The item ends at the first '}', so a numeric format can't contain a brace.
        size_t close = format.find('}', i);
        if (close == std::string_view::npos) throw CompositeFormatException();
        std::string_view item = format.substr(i + 1, close - i - 1);
        size_t colon = item.find(':');
        std::string_view head = item.substr(0, colon);
        std::string_view numeric = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
        // The comma is looked for only before the colon, so the one in "{0:#,##0}" belongs to the
        // numeric format and is not read as an alignment.
        size_t comma = head.find(',');
        std::string_view indexText = head.substr(0, comma);
        while (!indexText.empty() && indexText.back() == ' ') indexText.remove_suffix(1);
        if (indexText.empty() ||
            !std::all_of(indexText.begin(), indexText.end(), [](char d) { return std::isdigit(static_cast<unsigned char>(d)); }))
            throw CompositeFormatException();
        // The text is known to be all digits here. A number too large for strtoul comes back as
        // its maximum and fails the range check below.
        size_t index = std::strtoul(std::string(indexText).c_str(), nullptr, 10);
        if (index >= args.size())
            throw CompositeFormatException("Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
        int alignment = 0;
        if (comma != std::string_view::npos) {
            std::string a(head.substr(comma + 1));
            char* end = nullptr;
            alignment = static_cast<int>(std::strtol(a.c_str(), &end, 10));
            if (a.empty() || (end && *end != '\0' && *end != ' ')) throw CompositeFormatException();
        }
        std::string text = FormatValue(args[index], numeric);
        // The alignment is a minimum width: longer text is kept whole. A positive width pads on
        // the left, a negative one on the right, so 2.5 under "{0,6:F1}" gets three spaces in
        // front.
        int pad = std::abs(alignment) - static_cast<int>(text.size());
        if (pad > 0) text = alignment > 0 ? std::string(static_cast<size_t>(pad), ' ') + text
                                          : text + std::string(static_cast<size_t>(pad), ' ');
        out += text;
        i = close + 1;
    }
    return out;
}

} // namespace foundation

/*
 * Converts byte arrays to and from cell text, either as Base64 or as hexadecimal digits with
 * optional dashes and 0x prefix. The options are checked once, at construction, where they also
 * fix the stride between bytes and the separator that the two conversions use. Reading and writing
 * then choose the Base64 helpers or the hexadecimal loop by the same flag. Malformed text ends in
 * an exception, while missing text and values of other types go to the inherited handling.
 */
#include "blueprint/converters/ByteArrayConverter.h"

#include <vector>

#include "blueprint/converters/Array.h"
#include "blueprint/converters/ConversionErrors.h"
#include "blueprint/converters/NumberText.h"

namespace blueprint {

namespace {

using BO = ByteArrayConverterOptions;

// Returns the options unchanged when they are consistent, so the constructor can call it within
// its initializer list. Base64 together with a hexadecimal flag throws, with the options attached
// to the error.
ByteArrayConverterOptions Checked(ByteArrayConverterOptions options) {
    if (HasFlag(options, BO::Base64) &&
        (HasFlag(options, BO::Hexadecimal) || HasFlag(options, BO::HexDashes) || HasFlag(options, BO::HexInclude0x))) {
        ArgumentError error(
            "ByteArrayConverter must be configured exclusively with HexDecimal options, or exclusively with Base64 "
            "options.  Was " +
            ToString(options));
        error.Data["options"] = options;
        throw error;
    }
    return options;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const char* Base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string EncodeBase64(const std::vector<unsigned char>& bytes) {
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap round to a huge number for fewer than
    // two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6) out.push_back(Base64Alphabet[(v >> s) & 63]);
    }
    // One or two bytes are left over. A single 0x4D becomes 0x4D0000, whose top two groups are 19
    // and 16, giving "TQ=="; with two bytes the third group carries data too and one '=' remains.
    if (size_t rest = bytes.size() - i) {
        uint32_t v = uint32_t(bytes[i]) << 16;
        if (rest == 2) v |= uint32_t(bytes[i + 1]) << 8;
        out.push_back(Base64Alphabet[(v >> 18) & 63]);
        out.push_back(Base64Alphabet[(v >> 12) & 63]);
        out.push_back(rest == 2 ? Base64Alphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::vector<unsigned char> DecodeBase64(std::string_view text) {
    static const char* message =
        "The input is not a valid Base-64 string as it contains a non-base 64 character, more than two padding "
        "characters, or an illegal character among the padding characters.";
    std::vector<int> values;
    size_t padding = 0;
    for (char c : text) {
        if (IsWhiteSpace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        // Once padding has begun, only more padding or white space may follow.
        if (padding) throw FormatError(message);
        const char* p = nullptr;
        for (const char* a = Base64Alphabet; *a; ++a)
            if (*a == c) p = a;
        if (!p) throw FormatError(message);
        values.push_back(int(p - Base64Alphabet));
    }
    // Padding is required, not optional: "TQ==" counts 2 + 2 and passes, while "TQ" alone is
    // refused.
    if (padding > 2 || (values.size() + padding) % 4 != 0) throw FormatError(message);
    std::vector<unsigned char> out;
    uint32_t acc = 0;
    int bits = 0;
    for (int v : values) {
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        // Each character adds six bits and a byte leaves as soon as eight are waiting. For "TQ=="
        // the values 19 and 16 make 1232 in 12 bits; shifted right by 4 that is 77, or 0x4D, and
        // the four spare bits are dropped. Older bits pushed out of acc have already been emitted.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

} // namespace

std::string ToString(ByteArrayConverterOptions options) {
    static const std::pair<BO, const char*> names[] = {
        {BO::Hexadecimal, "Hexadecimal"}, {BO::Base64, "Base64"}, {BO::HexDashes, "HexDashes"}, {BO::HexInclude0x, "HexInclude0x"}};
    std::string out;
    for (auto& [flag, name] : names)
        if (HasFlag(options, flag)) out += (out.empty() ? "" : ", ") + std::string(name);
    return out.empty() ? "None" : out;
}

// ByteLength is the distance between byte starts in the text: two digits, plus one for a dash.
// Within the initializers, options means the parameter, so the result does not depend on whether
// the member is set yet.
ByteArrayConverter::ByteArrayConverter(ByteArrayConverterOptions options)
    : ByteLength(HasFlag(Checked(options), BO::HexDashes) ? 3 : 2),
      HexStringPrefix(HasFlag(options, BO::HexDashes) ? "-" : ""),
      options(options) {}

Object ByteArrayConverter::ConvertFromString(CellText text, Type typeInfo) const {
    if (!text) return FallBack(text, typeInfo);
    std::string_view t = *text;
    if (HasFlag(options, BO::Base64)) return Object(ByteArray(DecodeBase64(t)));
    // The prefix is skipped whether or not HexInclude0x is set, but only with a lower-case x.
    size_t start = t.substr(0, 2) == "0x" ? 2 : 0;
    std::vector<unsigned char> bytes;
    // With dashes "0x01-0A" is read at positions 2 and 5, giving 1 and 10; the character between
    // pairs is stepped over. A lone last digit throws, and empty text gives a present, empty
    // array.
    for (size_t pos = start; pos < t.size(); pos += ByteLength) {
        if (pos + 2 > t.size())
            throw ArgumentOutOfRangeError("Index and length must refer to a location within the string. (Parameter 'length')");
        int hi = HexValue(t[pos]), lo = HexValue(t[pos + 1]);
        if (hi < 0 || lo < 0) throw FormatError("Could not find any recognizable digits.");
        bytes.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return Object(ByteArray(std::move(bytes)));
}

std::optional<std::string> ByteArrayConverter::ConvertToString(const Object& value, Type typeInfo) const {
    // The pointer form of any_cast yields null for another type instead of throwing, which leaves
    // such values to the base class.
    auto p = std::any_cast<ByteArray>(&value);
    if (!p) return DefaultTypeConverter::ConvertToString(value, typeInfo);
    // An absent array becomes empty text even with HexInclude0x, whereas a present, empty one is
    // then written as "0x".
    if (!*p) return std::string();
    auto bytes = p->ToVector();
    if (HasFlag(options, BO::Base64)) return EncodeBase64(bytes);
    static const char* digits = "0123456789ABCDEF";
    std::string out = HasFlag(options, BO::HexInclude0x) ? "0x" : "";
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The separator goes before every byte but the first, so bytes 1 and 10 with dashes give
        // "01-0A".
        if (i) out += HexStringPrefix;
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

} // namespace blueprint

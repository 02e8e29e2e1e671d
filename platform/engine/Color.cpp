/*
 * Reads a colour from text by way of one packed 32-bit number, red in the highest byte and alpha
 * in the lowest. Names are looked up in a table of such numbers, while text after "#" is built
 * into one digit by digit. Both routes end in the same conversion to four floats, and text that
 * fits neither gives no colour.
 */
#include "platform/engine/Color.h"

#include <array>
#include <cstdint>
#include <utility>

namespace platform {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // -1 lies outside the digit values 0 to 15, so callers test for a negative result.
    return -1;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Equal lengths are required first, since the loop indexes both texts by the length of the
    // first.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

Color FromBytes(uint32_t rgba) {
    auto channel = [rgba](int shift) { return static_cast<float>((rgba >> shift) & 0xFF) / 255.0f; };
    return {channel(24), channel(16), channel(8), channel(0)};
}

constexpr std::array<std::pair<std::string_view, uint32_t>, 23> Names{{
    {"aqua", 0x00FFFFFF},   {"black", 0x000000FF},     {"blue", 0x0000FFFF},    {"brown", 0xA52A2AFF},
    {"cyan", 0x00FFFFFF},   {"darkblue", 0x0000A0FF},  {"fuchsia", 0xFF00FFFF}, {"green", 0x008000FF},
    {"grey", 0x808080FF},   {"gray", 0x808080FF},      {"lightblue", 0xADD8E6FF}, {"lime", 0x00FF00FF},
    {"magenta", 0xFF00FFFF}, {"maroon", 0x800000FF},   {"navy", 0x000080FF},    {"olive", 0x808000FF},
    {"orange", 0xFFA500FF}, {"purple", 0x800080FF},    {"red", 0xFF0000FF},     {"silver", 0xC0C0C0FF},
    {"teal", 0x008080FF},   {"white", 0xFFFFFFFF},     {"yellow", 0xFFFF00FF},
}};

} // namespace

std::optional<Color> ColorUtility::ParseHtmlString(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text.front() != '#') {
        // A linear search is enough for so short a table; without a "#", hexadecimal digits alone
        // are not accepted.
        for (auto& [name, rgba] : Names)
            if (EqualsIgnoringCase(text, name)) return FromBytes(rgba);
        return std::nullopt;
    }
    std::string_view digits = text.substr(1);
    size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    bool shortForm = n <= 4;
    uint32_t rgba = 0;
    size_t channels = shortForm ? n : n / 2;
    for (size_t i = 0; i < channels; ++i) {
        int value;
        if (shortForm) {
            int d = HexDigit(digits[i]);
            if (d < 0) return std::nullopt;
            // Times 17 repeats the digit: 8 becomes 136, which is 0x88, and F becomes 255.
            value = d * 17;
        } else {
            int hi = HexDigit(digits[2 * i]), lo = HexDigit(digits[2 * i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            value = hi * 16 + lo;
        }
        // The first channel lands at bit 24 and the fourth at bit 0. "#F80" gives 0xFF880000 here,
        // and the opaque alpha added below makes it 0xFF8800FF.
        rgba |= static_cast<uint32_t>(value) << (24 - 8 * i);
    }
    // With three channels the lowest byte is still zero, which would read as fully transparent.
    if (channels == 3) rgba |= 0xFF;
    return FromBytes(rgba);
}

bool ColorUtility::TryParseHtmlString(std::string_view text, Color& color) {
    auto parsed = ParseHtmlString(text);
    if (parsed) color = *parsed;
    return parsed.has_value();
}

} // namespace platform

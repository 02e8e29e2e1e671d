// A 128-bit decimal number: a 96-bit integer mantissa, a sign and a scale of 0 to 28 decimal
// places, so cell values such as prices keep their exact digits (1.50 stays 1.50).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Json.h"

namespace blueprint {

class Decimal {
public:
    static constexpr int MaxScale = 28;

    Decimal() = default;
    static Decimal FromInt64(int64_t value);
    // Mantissa must fit 96 bits and scale be at most 28, else nothing.
    static std::optional<Decimal> FromParts(unsigned __int128 mantissa, int scale, bool negative);

    // A decimal text: white space around, a sign before or after the digits, ',' group
    // separators in the integer part, one '.' with fraction digits. Extra fraction digits are
    // rounded half away from zero; an integer part beyond 96 bits gives nothing.
    static std::optional<Decimal> TryParse(std::string_view text);

    std::string ToString() const;
    double ToDouble() const;

    unsigned __int128 Mantissa() const { return mantissa_; }
    int Scale() const { return scale_; }
    bool IsNegative() const { return negative_ && mantissa_ != 0; }

    // Numeric equality: 1.5 equals 1.50.
    bool operator==(const Decimal& other) const;

private:
    unsigned __int128 mantissa_ = 0;
    uint8_t scale_ = 0;
    bool negative_ = false;
};

} // namespace blueprint

template <>
struct platform::JsonTraits<blueprint::Decimal> {
    static constexpr bool custom = true;
    static void Write(Json& out, const blueprint::Decimal& value, JsonWriter&);
    static void Read(const Json& in, blueprint::Decimal& value, JsonReader&);
};

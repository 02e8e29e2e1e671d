#include "blueprint/converters/Decimal.h"

#include <charconv>
#include <cmath>

#include "blueprint/converters/NumberText.h"

namespace blueprint {

namespace {
constexpr unsigned __int128 MaxMantissa = (static_cast<unsigned __int128>(1) << 96) - 1;
}

Decimal Decimal::FromInt64(int64_t value) {
    Decimal d;
    d.negative_ = value < 0;
    // Adding 1 before negating avoids overflow for the smallest int64_t, whose magnitude
    // 9223372036854775808 does not fit the signed type.
    d.mantissa_ = value < 0 ? static_cast<unsigned __int128>(-(value + 1)) + 1 : static_cast<unsigned __int128>(value);
    return d;
}

std::optional<Decimal> Decimal::FromParts(unsigned __int128 mantissa, int scale, bool negative) {
    if (mantissa > MaxMantissa || scale < 0 || scale > MaxScale) return std::nullopt;
    Decimal d;
    d.mantissa_ = mantissa;
    d.scale_ = static_cast<uint8_t>(scale);
    d.negative_ = negative;
    return d;
}

std::optional<Decimal> Decimal::TryParse(std::string_view text) {
    text = TrimWhiteSpace(text);
    bool negative = false, leadingSign = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        leadingSign = true;
        text.remove_prefix(1);
        text = TrimWhiteSpace(text);
    }
    if (!text.empty() && (text.back() == '+' || text.back() == '-')) {
        // A sign may stand on one side only, so "-5-" is refused while "5-" reads as -5.
        if (leadingSign) return std::nullopt;
        negative = text.back() == '-';
        text.remove_suffix(1);
        text = TrimWhiteSpace(text);
    }
    unsigned __int128 mantissa = 0;
    int scale = 0;
    bool digits = false, full = false, roundUp = false;
    size_t i = 0;
    while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || (text[i] == ',' && digits))) {
        if (text[i] != ',') {
            digits = true;
            mantissa = mantissa * 10 + unsigned(text[i] - '0');
            // Testing after each digit keeps the mantissa within 96 bits, so the next
            // multiplication by 10 cannot overflow 128 bits.
            if (mantissa > MaxMantissa) return std::nullopt;
        }
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            digits = true;
            unsigned d = unsigned(text[i] - '0');
            if (!full) {
                unsigned __int128 next = mantissa * 10 + d;
                // The first digit that no longer fits decides the rounding; later ones are only
                // checked to be digits. With 28 zeros and then a 5 after the point, the mantissa
                // goes from 0 to 1 at scale 28.
                if (next > MaxMantissa || scale == MaxScale) {
                    full = true;
                    roundUp = d >= 5;
                } else {
                    mantissa = next;
                    ++scale;
                }
            }
            ++i;
        }
    }
    if (!digits || i != text.size()) return std::nullopt;
    if (roundUp && mantissa < MaxMantissa) ++mantissa;
    Decimal d;
    d.mantissa_ = mantissa;
    d.scale_ = static_cast<uint8_t>(scale);
    d.negative_ = negative;
    return d;
}

std::string Decimal::ToString() const {
    std::string digits;
    unsigned __int128 m = mantissa_;
    do {
        digits.insert(digits.begin(), char('0' + int(m % 10)));
        m /= 10;
    } while (m);
    // Zeros are added until one digit stands before the point: mantissa 5 with scale 2 becomes
    // "005", then "0.05".
    if (digits.size() <= scale_) digits.insert(digits.begin(), scale_ + 1 - digits.size(), '0');
    if (scale_ > 0) digits.insert(digits.end() - scale_, '.');
    return (IsNegative() ? "-" : "") + digits;
}

double Decimal::ToDouble() const {
    double v = 0;
    std::string text = ToString();
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

bool Decimal::operator==(const Decimal& other) const {
    if (mantissa_ == 0 && other.mantissa_ == 0) return true;
    if (IsNegative() != other.IsNegative()) return false;
    // Bring both to the larger scale; 96-bit mantissas times 10^28 fit in 192 bits, so compare
    // by stripping trailing zeros instead of scaling up.
    auto strip = [](unsigned __int128 m, int s) {
        // 1.50 goes from 150 at scale 2 to 15 at scale 1, the same pair as 1.5. Zeros of the
        // integer part stay, since the loop ends at scale 0.
        while (s > 0 && m % 10 == 0) {
            m /= 10;
            --s;
        }
        return std::pair{m, s};
    };
    return strip(mantissa_, scale_) == strip(other.mantissa_, other.scale_);
}

} // namespace blueprint

void platform::JsonTraits<blueprint::Decimal>::Write(Json& out, const blueprint::Decimal& value, JsonWriter&) {
    // Whole numbers within int64_t are written exactly as integers; the others go out as a double,
    // so 1.50 becomes 1.5.
    if (value.Scale() == 0 && value.Mantissa() <= static_cast<unsigned __int128>(INT64_MAX)) {
        auto m = static_cast<int64_t>(value.Mantissa());
        out = value.IsNegative() ? -m : m;
    } else {
        out = value.ToDouble();
    }
}

void platform::JsonTraits<blueprint::Decimal>::Read(const Json& in, blueprint::Decimal& value, JsonReader&) {
    std::optional<blueprint::Decimal> d;
    if (in.is_number_integer()) {
        // Unsigned values are read apart because those above the int64_t maximum would not fit the
        // signed branch.
        if (in.is_number_unsigned()) d = blueprint::Decimal::FromParts(in.get<uint64_t>(), 0, false);
        else d = blueprint::Decimal::FromInt64(in.get<int64_t>());
    } else if (in.is_number_float()) {
        char buf[400];
        // Fixed notation is needed because TryParse accepts no exponent; the buffer holds even the
        // longest shortest-form double.
        auto res = std::to_chars(buf, buf + sizeof buf, in.get<double>(), std::chars_format::fixed);
        if (res.ec == std::errc()) d = blueprint::Decimal::TryParse(std::string_view(buf, size_t(res.ptr - buf)));
    } else if (in.is_string()) {
        d = blueprint::Decimal::TryParse(in.get<std::string>());
    }
    if (!d) throw JsonError("expected a decimal number");
    value = *d;
}

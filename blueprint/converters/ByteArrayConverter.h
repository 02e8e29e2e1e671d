// Byte arrays in one cell: hexadecimal (optionally "0x" first, optionally '-' between bytes) or
// Base64. The registered converter writes and reads "0x01AB".
#pragma once

#include <cstdint>
#include <string>

#include "blueprint/converters/DefaultTypeConverter.h"

namespace blueprint {

enum class ByteArrayConverterOptions : int32_t {
    None = 0,
    Hexadecimal = 1,
    Base64 = 2,
    HexDashes = 4,
    HexInclude0x = 8,
};

constexpr ByteArrayConverterOptions operator|(ByteArrayConverterOptions a, ByteArrayConverterOptions b) {
    return static_cast<ByteArrayConverterOptions>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool HasFlag(ByteArrayConverterOptions value, ByteArrayConverterOptions flag) {
    return (static_cast<int32_t>(value) & static_cast<int32_t>(flag)) != 0;
}
// The names of the set flags, separated by ", " ("Hexadecimal, Base64").
std::string ToString(ByteArrayConverterOptions options);

class ByteArrayConverter : public DefaultTypeConverter {
public:
    // Fails with an argument error when Base64 is combined with any hexadecimal option.
    explicit ByteArrayConverter(ByteArrayConverterOptions options = ByteArrayConverterOptions::Hexadecimal |
                                                                    ByteArrayConverterOptions::HexInclude0x);

    Object ConvertFromString(CellText text, Type typeInfo) const override;
    std::optional<std::string> ConvertToString(const Object& value, Type typeInfo) const override;

    const uint8_t ByteLength;
    const std::string HexStringPrefix;
    const ByteArrayConverterOptions options;
};

} // namespace blueprint

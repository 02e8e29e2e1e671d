// Converters of single values: flags, integers, characters, text, decimals, floating point,
// GUIDs, URIs, date-times with offset and enumerations. A reading that does not succeed falls
// back to the JSON reading unless the converter says otherwise.
#pragma once

#include <string>

#include "blueprint/converters/DefaultTypeConverter.h"
#include "blueprint/converters/NumberText.h"

namespace blueprint {

class BooleanConverter : public DefaultTypeConverter {
public:
    Object ConvertFromString(CellText text, Type typeInfo) const override;
    // The converter's own reading, without the fallback.
    static std::optional<bool> Parse(std::string_view text);
};

template <class I>
class IntegerConverter : public DefaultTypeConverter {
public:
    Object ConvertFromString(CellText text, Type typeInfo) const override {
        if (text)
            if (auto v = ParseInteger<I>(*text)) return Object(*v);
        return FallBack(text, typeInfo);
    }
};

using ByteConverter = IntegerConverter<unsigned char>;
using SByteConverter = IntegerConverter<signed char>;
using Int16Converter = IntegerConverter<int16_t>;
using Int32Converter = IntegerConverter<int32_t>;
using Int64Converter = IntegerConverter<int64_t>;
using UInt16Converter = IntegerConverter<uint16_t>;
using UInt32Converter = IntegerConverter<uint32_t>;
using UInt64Converter = IntegerConverter<uint64_t>;

class CharConverter : public DefaultTypeConverter {
public:
    Object ConvertFromString(CellText text, Type typeInfo) const override;
    // The converter's own reading, without the fallback.
    static std::optional<char> Parse(std::string_view text);
};

class StringConverter : public DefaultTypeConverter {
public:
    Object ConvertFromString(CellText text, Type typeInfo) const override;
    std::optional<std::string> ConvertToString(const Object& value, Type typeInfo) const override;
};

class DecimalConverter : public DefaultTypeConverter {
public:
    Object ConvertFromString(CellText text, Type typeInfo) const override;
};

class DoubleConverter : public DefaultTypeConverter {
public:
    Object ConvertFromString(CellText text, Type typeInfo) const override;
    std::optional<std::string> ConvertToString(const Object& value, Type typeInfo) const override;
    // "R" when the largest value written in the round-trip form reads back, else "G17".
    static const std::string& DefaultFormat();
};

class SingleConverter : public DefaultTypeConverter {
public:
    Object ConvertFromString(CellText text, Type typeInfo) const override;
    std::optional<std::string> ConvertToString(const Object& value, Type typeInfo) const override;
    // "R" or "G9", chosen as for DoubleConverter.
    static const std::string& DefaultFormat();
};

class GuidConverter : public DefaultTypeConverter {
public:
    Object ConvertFromString(CellText text, Type typeInfo) const override;
};

class UriConverter : public DefaultTypeConverter {
public:
    Object ConvertFromString(CellText text, Type typeInfo) const override;
};

class DateTimeOffsetConverter : public DefaultTypeConverter {
public:
    Object ConvertFromString(CellText text, Type typeInfo) const override;
};

class EnumConverter : public DefaultTypeConverter {
public:
    Object ConvertFromString(CellText text, Type typeInfo) const override;
    // The converter's own reading as the value's raw bits, without the fallback.
    static std::optional<uint64_t> ParseBits(std::string_view text, const TypeData& enumType);
    std::optional<std::string> ConvertToString(const Object& value, Type typeInfo) const override;
};

} // namespace blueprint

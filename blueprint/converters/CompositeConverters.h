// Converters of values written inside one cell with separators: arrays, lists, maps, pairs,
// triples and vectors, plus optionals, read-only lists and the refusal for other sequences.
// Element converters are taken from the process-wide cache for every cell.
#pragma once

#include "blueprint/converters/DefaultTypeConverter.h"

namespace blueprint {

class TypeConverterCache;

// The first `count` components of a vector cell (pieces cut at `delimiter`, further ones ignored);
// too few pieces fail with an index-out-of-range error, a piece that is no number with a format error.
void ReadVectorComponents(std::string_view text, size_t count, char delimiter, float* components);

// Items separated by `delimiter`; none or empty text gives none.
class ArrayGenericConverter : public DefaultTypeConverter {
public:
    explicit ArrayGenericConverter(char delimiter) : delimiter(delimiter) {}
    Object ConvertFromString(CellText text, Type typeInfo) const override;
    const char delimiter;
};

// Items separated by `delimiter` into a new growable list of the type's first argument; none
// or empty text gives the empty list.
class ListGenericConverter : public DefaultTypeConverter {
public:
    explicit ListGenericConverter(char delimiter) : delimiter(delimiter) {}
    Object ConvertFromString(CellText text, Type typeInfo) const override;
    std::optional<std::string> ConvertToString(const Object& value, Type typeInfo) const override;
    const char delimiter;
};

// key`delimiterPair`value items separated by `delimiterItem`, in text order.
class DictionaryGenericConverter : public DefaultTypeConverter {
public:
    DictionaryGenericConverter(char delimiterItem, char delimiterPair)
        : delimiterItem(delimiterItem), delimiterPair(delimiterPair) {}
    Object ConvertFromString(CellText text, Type typeInfo) const override;
    std::optional<std::string> ConvertToString(const Object& value, Type typeInfo) const override;
    const char delimiterItem;
    const char delimiterPair;
};

class PairGenericConverter : public DefaultTypeConverter {
public:
    explicit PairGenericConverter(char delimiterPair) : delimiterPair(delimiterPair) {}
    Object ConvertFromString(CellText text, Type typeInfo) const override;
    std::optional<std::string> ConvertToString(const Object& value, Type typeInfo) const override;
    const char delimiterPair;
};

class Tuple3GenericConverter : public DefaultTypeConverter {
public:
    explicit Tuple3GenericConverter(char delimiterPair) : delimiterPair(delimiterPair) {}
    Object ConvertFromString(CellText text, Type typeInfo) const override;
    std::optional<std::string> ConvertToString(const Object& value, Type typeInfo) const override;
    const char delimiterPair;
};

class Vector2Converter : public DefaultTypeConverter {
public:
    explicit Vector2Converter(char delimiter) : delimiter(delimiter) {}
    Object ConvertFromString(CellText text, Type typeInfo) const override;
    std::optional<std::string> ConvertToString(const Object& value, Type typeInfo) const override;
    const char delimiter;
};

class Vector3Converter : public DefaultTypeConverter {
public:
    explicit Vector3Converter(char delimiter) : delimiter(delimiter) {}
    Object ConvertFromString(CellText text, Type typeInfo) const override;
    std::optional<std::string> ConvertToString(const Object& value, Type typeInfo) const override;
    const char delimiter;
};

// An optional: none or empty text gives no value, else the value type's converter reads it.
class NullableConverter : public DefaultTypeConverter {
public:
    // Fails with an argument error when `type` is not an optional type.
    NullableConverter(Type type, TypeConverterCache& typeConverterCache);
    Object ConvertFromString(CellText text, Type typeInfo) const override;
    std::optional<std::string> ConvertToString(const Object& value, Type typeInfo) const override;

    const Type NullableType;
    const Type UnderlyingType;
    const std::shared_ptr<ITypeConverter> UnderlyingTypeConverter;
};

// A read-only list read as a list; it cannot be written back.
class ReadonlyCollectionConverter : public ITypeConverter {
public:
    Object ConvertFromString(CellText text, Type typeInfo) const override;
    std::optional<std::string> ConvertToString(const Object& value, Type typeInfo) const override;
};

// Other sequences have no single-cell form.
class EnumerableConverter : public DefaultTypeConverter {
public:
    Object ConvertFromString(CellText text, Type typeInfo) const override;
    std::optional<std::string> ConvertToString(const Object& value, Type typeInfo) const override;
};

} // namespace blueprint

// Run-time type descriptors for cell conversion: what a converter may ask of a member's type
// (enumeration, array and element type, generic definition and arguments, sequence, name) and
// how to make and take apart values of it. Descriptors are made once per C++ type by TypeOf<T>()
// (TypeOf.h) and compared by identity; generic definitions have descriptors of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "blueprint/converters/Object.h"

namespace blueprint {

struct MemberInfo;
struct TypeData;

enum class GenericKind : uint8_t { None, Optional, List, Dictionary, Pair, Triple, ReadOnlyList };

class Type {
public:
    Type() = default;
    explicit Type(const TypeData* data) : data_(data) {}

    explicit operator bool() const { return data_ != nullptr; }
    bool operator==(const Type& other) const { return data_ == other.data_; }
    const TypeData* operator->() const { return data_; }
    const TypeData& Data() const { return *data_; }

    std::type_index Id() const;
    const std::string& FullName() const;
    bool IsEnum() const;
    bool IsArray() const;
    Type ElementType() const;
    bool IsGenericType() const;
    bool IsGenericTypeDefinition() const;
    // The definition this type was made from; a definition is its own.
    Type GetGenericTypeDefinition() const;
    const std::vector<Type>& GenericTypeArguments() const;
    // Whether the type can be iterated (the non-generic sequence contract); text excluded.
    bool ImplementsSequence() const;
    // Value types always hold a value; other types can be none.
    bool IsValueType() const;
    // A default-constructed value (none when the type cannot be made that way).
    Object CreateInstance() const;

private:
    const TypeData* data_ = nullptr;
};

struct TypeHash {
    size_t operator()(const Type& t) const { return std::hash<const void*>()(t.operator->()); }
};

struct EnumMember {
    std::string name;
    uint64_t bits;
};

struct TypeData {
    std::type_index id = typeid(void);
    std::string fullName;
    bool isEnum = false;
    bool isArray = false;
    bool isSequence = false;
    bool isValueType = false;
    bool isDefinition = false;
    bool isBlueprintCollection = false;
    GenericKind generic = GenericKind::None;
    const TypeData* definition = nullptr;
    std::vector<Type> typeArguments;
    Type elementType;
    int vectorSize = 0;  // 2 or 3 for the engine's vectors

    // Enumerations: the underlying range and the named members, values as raw bits.
    bool enumSigned = false;
    int64_t enumMin = 0;
    uint64_t enumMax = 0;
    std::vector<EnumMember> enumMembers;
    Object (*enumFromBits)(uint64_t) = nullptr;
    uint64_t (*enumToBits)(const Object&) = nullptr;

    Object (*create)() = nullptr;
    std::shared_ptr<void> (*makeShared)() = nullptr;

    // JSON form; absent when the type has none.
    Object (*fromJson)(const nlohmann::json&) = nullptr;
    void (*toJson)(const Object&, nlohmann::json&) = nullptr;

    // Lists, arrays, read-only lists, pairs and triples: made from and taken apart into items.
    Object (*buildItems)(std::vector<Object>&) = nullptr;
    std::vector<Object> (*items)(const Object&) = nullptr;
    // Maps: made from key-value pairs in order (a repeated key fails) and taken apart.
    Object (*buildEntries)(std::vector<std::pair<Object, Object>>&) = nullptr;
    std::vector<std::pair<Object, Object>> (*entries)(const Object&) = nullptr;
    // The growable list of the first type argument (lists and read-only lists).
    Type (*listOfFirstArgument)() = nullptr;

    Object (*vectorFrom)(const float*) = nullptr;
    void (*vectorTo)(const Object&, float*) = nullptr;

    // Public members of a described class, in declaration order, inherited ones first.
    void (*describeMembers)(std::vector<MemberInfo>&) = nullptr;
};

// Descriptors of generic definitions and of the enumeration base.
Type OptionalDefinition();
Type ListDefinition();
Type DictionaryDefinition();
Type PairDefinition();
Type TripleDefinition();
Type ReadOnlyListDefinition();
Type EnumBaseType();

// The descriptor of a type that TypeOf<T>() has made, found by its id; empty when none was made.
Type FindType(std::type_index id);

namespace detail {
// Records a descriptor made by TypeOf so FindType can return it.
const TypeData* PublishType(std::unique_ptr<TypeData> data);
} // namespace detail

} // namespace blueprint

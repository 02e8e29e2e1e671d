// Marks that describe tables and records, attached through their type registration
// (registry.Register<T>().Attr(...) or .FieldAttr("member", ...)).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "blueprint/converters/Object.h"
#include "blueprint/reader/CsvReader.h"
#include "platform/core/TypeRegistry.h"

namespace blueprint {

// Where a table applies; tables of the server are not read by the client.
enum class BlueprintScope : int32_t { Client = 0, Server = 1, Both = 2, CLI = 3 };
BOOST_DESCRIBE_ENUM(BlueprintScope, Client, Server, Both, CLI)

// On a table class: the name of its CSV text, whether it always comes from the packaged
// resources, and where it applies.
struct BlueprintReaderAttribute : platform::Attribute {
    BlueprintReaderAttribute(std::string dataPath, bool isLoadFromResource, ::blueprint::BlueprintScope blueprintScope)
        : DataPath(std::move(dataPath)), IsLoadFromResource(isLoadFromResource), BlueprintScope(blueprintScope) {}
    const std::string DataPath;
    const bool IsLoadFromResource;
    const ::blueprint::BlueprintScope BlueprintScope;
};

// On a record type, or on a table or sub-table class: the name of the key column.
struct CsvHeaderKeyAttribute : platform::Attribute {
    explicit CsvHeaderKeyAttribute(std::string headerKey) : HeaderKey(std::move(headerKey)) {}
    const std::string HeaderKey;
};

// On a member: the member is a record of its own, read from the same row.
struct NestedBlueprintAttribute : platform::Attribute {};

// Makes a whole record from a row in place of reading it member by member.
class ICustomTypeConverter {
public:
    virtual ~ICustomTypeConverter() = default;
    // The record made from the reader's current row.
    virtual std::shared_ptr<void> ConvertFromCsv(CsvReader& csvReader) = 0;
    virtual std::string ConvertToString(const Object& value) = 0;
};
BOOST_DESCRIBE_STRUCT(ICustomTypeConverter, (), ())

// On a record type: the converter that makes its records. The converter is made at once.
class CustomTypeConverterAttribute : public platform::Attribute {
public:
    // A registered converter class made with its parameterless constructor. Fails with an
    // argument error when the class does not implement ICustomTypeConverter, or when arguments
    // are given (registered classes are made without arguments).
    explicit CustomTypeConverterAttribute(const platform::TypeInfo& converterType);
    CustomTypeConverterAttribute(const platform::TypeInfo& converterType, const std::vector<Object>& arguments);

    // A converter class made with the given constructor arguments.
    template <class C, class... A>
    static CustomTypeConverterAttribute Of(A&&... arguments) {
        if constexpr (std::is_base_of_v<ICustomTypeConverter, C>) {
            return CustomTypeConverterAttribute(std::make_shared<C>(std::forward<A>(arguments)...));
        } else {
            NotAConverter(std::string(platform::QualifiedTypeName<C>()));
        }
    }

    const std::shared_ptr<ICustomTypeConverter>& TypeConverter() const { return typeConverter_; }

private:
    explicit CustomTypeConverterAttribute(std::shared_ptr<ICustomTypeConverter> converter)
        : typeConverter_(std::move(converter)) {}
    [[noreturn]] static void NotAConverter(const std::string& fullName);

    std::shared_ptr<ICustomTypeConverter> typeConverter_;
};

// A class mark, also found when a base class carries it.
template <class A>
const A* FindClassAttribute(std::type_index type) {
    auto& registry = platform::TypeRegistry::Instance();
    const platform::TypeInfo* info = registry.Find(type);
    if (!info) return nullptr;
    if (auto a = info->GetAttribute<A>()) return a;
    for (auto ancestor : info->Ancestors())
        if (auto base = registry.Find(ancestor))
            if (auto a = base->GetAttribute<A>()) return a;
    return nullptr;
}

} // namespace blueprint

// Turns one CSV row into one record of a record type: plain members from the columns of their
// names, nested records from the same row, and sub-tables that read this and the following rows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "blueprint/converters/Type.h"
#include "blueprint/converters/TypeOf.h"
#include "blueprint/reader/Attributes.h"
#include "blueprint/reader/CsvReader.h"
#include "blueprint/reader/IBlueprintCollection.h"
#include "blueprint/reader/MemberInfo.h"

namespace blueprint {

// The class that owns a record reader: a table, a sub-table or a nested record type.
struct BlueprintTypeName {
    std::type_index id = typeid(void);
    std::string fullName;
    std::string name;

    static BlueprintTypeName Of(std::type_index id);
    static BlueprintTypeName Of(Type type);
};

// BlueprintRecordReader<> reads records of a type known at run time; BlueprintRecordReader<T>
// gives them out as T.
template <class T = void>
class BlueprintRecordReader;

template <>
class BlueprintRecordReader<void> {
public:
    // Sets up the reader; a record type that contains itself as a nested record, directly or
    // through other nested records, is refused with an argument error.
    BlueprintRecordReader(BlueprintTypeName blueprintType, Type recordType);
    virtual ~BlueprintRecordReader() = default;
    // A copy is a fresh reader of the same types; it does not share the original's last record.
    BlueprintRecordReader(const BlueprintRecordReader& other);
    BlueprintRecordReader& operator=(const BlueprintRecordReader& other);
    BlueprintRecordReader(BlueprintRecordReader&&) noexcept = default;
    BlueprintRecordReader& operator=(BlueprintRecordReader&&) noexcept = default;

    // The record made from the current row, or none when its key cell is empty. The row also
    // goes to the sub-tables of the record most recently made.
    std::shared_ptr<void> GetRecord(CsvReader& inputCsv);
    // Rows of cell texts for one record (header first when asked).
    RawRows ToRawData(const void* inputObject, bool containHeader) const;

    // The owner stored the record that GetRecord gave out at `storedRecord`: later rows go to the
    // sub-tables there.
    void Adopt(void* storedRecord);
    // Later rows go to no earlier record (the owner removed its records).
    void Forget();
    // The owner's concrete class, known only once the owner is fully made; it may name the key
    // column.
    void SetBlueprintType(std::type_index owner);

    BlueprintTypeName blueprintType;
    Type recordType;
    std::vector<const MemberInfo*> fieldAndProperties;
    std::optional<std::vector<const MemberInfo*>> blueprintCollectionMemberInfos;
    std::optional<std::vector<IBlueprintCollection*>> listBlueprintCollections;
    std::optional<std::vector<std::pair<const MemberInfo*, std::unique_ptr<BlueprintRecordReader<void>>>>>
        nestedMemberInfoToRecordReader;
    std::string RequireKey;
    const CustomTypeConverterAttribute* customTypeConverter = nullptr;

private:
    BlueprintRecordReader(BlueprintTypeName blueprintType, Type recordType, std::vector<Type>& settingUp);
    void Setup(std::vector<Type>& settingUp);
    void ResolveKey();
    static bool IsBlueprintCollection(Type type);
    static bool IsBlueprintNested(const MemberInfo& typeInfo);

    // Keeps the record most recently made alive until its owner stores it, so the sub-tables
    // that later rows go to always exist.
    std::shared_ptr<void> lastRecord_;
};

template <class T>
class BlueprintRecordReader : public BlueprintRecordReader<void> {
public:
    explicit BlueprintRecordReader(BlueprintTypeName blueprintType)
        : BlueprintRecordReader<void>(std::move(blueprintType), TypeOf<T>()) {}

    // (true, record) when the row made one, else (false, none).
    std::pair<bool, std::shared_ptr<T>> GetRecord(CsvReader& inputCsv) {
        auto record = BlueprintRecordReader<void>::GetRecord(inputCsv);
        if (!record) return {false, nullptr};
        return {true, std::static_pointer_cast<T>(record)};
    }
};

} // namespace blueprint

#include "blueprint/reader/BlueprintRecordReader.h"

#include <algorithm>
#include <stdexcept>

#include "blueprint/converters/ConversionErrors.h"
#include "blueprint/reader/CsvHelper.h"
#include "blueprint/reader/FieldDontExistInBlueprint.h"
#include "platform/core/Console.h"

namespace blueprint {

namespace {

// Rows that start records inside records inside records... beyond this depth come from record
// types whose sub-tables hold their own type again and read a filled key cell of the same row:
// that would go on without end.
constexpr int MaxRecordDepth = 64;
thread_local int recordDepth = 0;

struct DepthGuard {
    DepthGuard(const BlueprintTypeName& owner, Type record) {
        if (++recordDepth > MaxRecordDepth) {
            --recordDepth;
            throw std::runtime_error(owner.fullName + " - one row starts records of " + record.FullName() +
                                     " nested more than " + std::to_string(MaxRecordDepth) +
                                     " deep: a sub-table of records of its own type reads the same key cell again");
        }
    }
    ~DepthGuard() { --recordDepth; }
};

std::string Message(const BlueprintTypeName& owner, const MemberInfo& member, const std::exception& e) {
    return owner.fullName + " - " + member.MemberName + "- " + platform::DescribeException(e);
}

} // namespace

BlueprintTypeName BlueprintTypeName::Of(std::type_index id) {
    if (auto info = platform::TypeRegistry::Instance().Find(id)) return {id, info->fullName, info->name};
    if (auto type = FindType(id)) return Of(type);
    std::string full = detail::DemangledName(id.name());
    return {id, full, platform::ShortTypeName(full)};
}

BlueprintTypeName BlueprintTypeName::Of(Type type) {
    if (auto info = platform::TypeRegistry::Instance().Find(type.Id())) return {type.Id(), info->fullName, info->name};
    return {type.Id(), type.FullName(), platform::ShortTypeName(type.FullName())};
}

BlueprintRecordReader<void>::BlueprintRecordReader(BlueprintTypeName blueprintType, Type recordType)
    : blueprintType(std::move(blueprintType)), recordType(recordType) {
    std::vector<Type> settingUp{recordType};
    Setup(settingUp);
}

BlueprintRecordReader<void>::BlueprintRecordReader(BlueprintTypeName blueprintType, Type recordType,
                                                   std::vector<Type>& settingUp)
    : blueprintType(std::move(blueprintType)), recordType(recordType) {
    Setup(settingUp);
}

BlueprintRecordReader<void>::BlueprintRecordReader(const BlueprintRecordReader& other)
    : BlueprintRecordReader(other.blueprintType, other.recordType) {}

BlueprintRecordReader<void>& BlueprintRecordReader<void>::operator=(const BlueprintRecordReader& other) {
    if (this != &other) *this = BlueprintRecordReader(other);
    return *this;
}

bool BlueprintRecordReader<void>::IsBlueprintCollection(Type type) { return type && type->isBlueprintCollection; }

bool BlueprintRecordReader<void>::IsBlueprintNested(const MemberInfo& typeInfo) {
    return typeInfo.StoreNested && typeInfo.IsDefined<NestedBlueprintAttribute>();
}

void BlueprintRecordReader<void>::Setup(std::vector<Type>& settingUp) {
    for (const MemberInfo& member : CsvHelper::GetAllFieldAndProperties(recordType)) {
        if (IsBlueprintCollection(member.MemberType)) {
            if (!blueprintCollectionMemberInfos) blueprintCollectionMemberInfos.emplace();
            blueprintCollectionMemberInfos->push_back(&member);
        } else if (IsBlueprintNested(member)) {
            Type nested = member.NestedRecordType;
            if (std::find(settingUp.begin(), settingUp.end(), nested) != settingUp.end()) {
                std::string chain;
                for (auto& t : settingUp) chain += t.FullName() + " -> ";
                throw ArgumentError("Record type " + nested.FullName() + " contains itself as a nested record (" + chain +
                                    member.MemberName + "); no reader can be set up for it");
            }
            settingUp.push_back(nested);
            std::unique_ptr<BlueprintRecordReader> reader(
                new BlueprintRecordReader(BlueprintTypeName::Of(nested), nested, settingUp));
            settingUp.pop_back();
            if (!nestedMemberInfoToRecordReader) nestedMemberInfoToRecordReader.emplace();
            nestedMemberInfoToRecordReader->emplace_back(&member, std::move(reader));
        } else {
            fieldAndProperties.push_back(&member);
        }
    }
    ResolveKey();
    customTypeConverter = FindClassAttribute<CustomTypeConverterAttribute>(recordType.Id());
}

void BlueprintRecordReader<void>::ResolveKey() {
    const CsvHeaderKeyAttribute* key = FindClassAttribute<CsvHeaderKeyAttribute>(recordType.Id());
    if (!key) key = FindClassAttribute<CsvHeaderKeyAttribute>(blueprintType.id);
    RequireKey = key ? key->HeaderKey : std::string();
    if (RequireKey.empty() && !fieldAndProperties.empty()) RequireKey = fieldAndProperties.front()->MemberName;
}

void BlueprintRecordReader<void>::SetBlueprintType(std::type_index owner) {
    if (owner == blueprintType.id) return;
    blueprintType = BlueprintTypeName::Of(owner);
    ResolveKey();
}

std::shared_ptr<void> BlueprintRecordReader<void>::GetRecord(CsvReader& inputCsv) {
    if (customTypeConverter) return customTypeConverter->TypeConverter()->ConvertFromCsv(inputCsv);
    DepthGuard depth(blueprintType, recordType);

    std::shared_ptr<void> record;
    if (!CsvHelper::GetField(inputCsv, RequireKey).empty()) {
        if (!recordType->makeShared) throw std::runtime_error("Cannot create an instance of " + recordType.FullName());
        record = recordType->makeShared();
        for (const MemberInfo* member : fieldAndProperties) {
            try {
                int index = inputCsv.GetFieldIndex(member->MemberName);
                member->SetValue(record.get(), CsvHelper::GetField(inputCsv, member->MemberType, index));
            } catch (const std::out_of_range& e) {
                throw FieldDontExistInBlueprint(Message(blueprintType, *member, e));
            } catch (const std::exception& e) {
                throw std::runtime_error(Message(blueprintType, *member, e));
            }
        }
        if (blueprintCollectionMemberInfos) {
            if (!listBlueprintCollections) listBlueprintCollections.emplace();
            listBlueprintCollections->clear();
            lastRecord_ = record;
            for (const MemberInfo* member : *blueprintCollectionMemberInfos)
                listBlueprintCollections->push_back(member->ResetCollection(record.get()));
        }
        if (nestedMemberInfoToRecordReader) {
            for (auto& [member, reader] : *nestedMemberInfoToRecordReader) {
                // A new record: rows no longer go to the sub-tables of an earlier nested record.
                reader->Forget();
                auto nested = reader->GetRecord(inputCsv);
                if (void* stored = member->StoreNested(record.get(), std::move(nested))) reader->Adopt(stored);
            }
        }
    }
    if (listBlueprintCollections)
        for (IBlueprintCollection* collection : *listBlueprintCollections) collection->Add(inputCsv);
    return record;
}

void BlueprintRecordReader<void>::Adopt(void* storedRecord) {
    if (listBlueprintCollections && blueprintCollectionMemberInfos) {
        listBlueprintCollections->clear();
        for (const MemberInfo* member : *blueprintCollectionMemberInfos)
            listBlueprintCollections->push_back(member->GetMutableCollection(storedRecord));
    }
    if (nestedMemberInfoToRecordReader)
        for (auto& [member, reader] : *nestedMemberInfoToRecordReader) {
            if (const void* nested = member->NestedAddress(storedRecord)) reader->Adopt(const_cast<void*>(nested));
            else reader->Forget();
        }
    lastRecord_.reset();
}

void BlueprintRecordReader<void>::Forget() {
    listBlueprintCollections.reset();
    lastRecord_.reset();
    if (nestedMemberInfoToRecordReader)
        for (auto& entry : *nestedMemberInfoToRecordReader) entry.second->Forget();
}

RawRows BlueprintRecordReader<void>::ToRawData(const void* inputObject, bool containHeader) const {
    RawRows rows;
    size_t width = fieldAndProperties.size();
    auto& cache = CsvHelper::TypeConverterCache();
    if (containHeader) {
        std::vector<std::string> header;
        for (auto* member : fieldAndProperties) header.push_back(member->MemberName);
        rows.push_back(std::move(header));
    }
    std::vector<std::string> values;
    for (auto* member : fieldAndProperties)
        values.push_back(cache.GetConverter(member->MemberType)
                             ->ConvertToString(member->GetValue(inputObject), member->MemberType)
                             .value_or(""));
    rows.push_back(std::move(values));

    auto append = [&](const RawRows& part, size_t padWidth) {
        for (size_t i = 0; i < part.size(); ++i) {
            if (i >= rows.size()) rows.emplace_back(padWidth, std::string());
            rows[i].insert(rows[i].end(), part[i].begin(), part[i].end());
        }
    };
    if (nestedMemberInfoToRecordReader) {
        for (auto& [member, reader] : *nestedMemberInfoToRecordReader) {
            size_t nestedWidth = reader->fieldAndProperties.size();
            const void* nested = member->NestedAddress(inputObject);
            RawRows part;
            if (nested) {
                part = reader->ToRawData(nested, containHeader);
            } else {
                if (containHeader) {
                    part.emplace_back();
                    for (auto* m : reader->fieldAndProperties) part.back().push_back(m->MemberName);
                }
                part.emplace_back(nestedWidth, std::string());
            }
            append(part, width);
            width += nestedWidth;
        }
    }
    if (blueprintCollectionMemberInfos)
        for (auto* member : *blueprintCollectionMemberInfos)
            append(member->GetCollection(inputObject)->ToRawData(containHeader), width);
    return rows;
}

} // namespace blueprint

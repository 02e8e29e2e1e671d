/*
 * Turns CSV rows into records and records back into rows. A shared layout sorts a record type's
 * members into plain ones, sub-tables and nested records, and each reader follows its layout.
 * Unless the type has its own converter, a row with a filled key cell makes a record and is then
 * offered to that record's sub-tables; a row with an empty one goes to the sub-tables of the
 * record before. Readers hold bare pointers to those sub-tables, so an owner must call Adopt after
 * storing a record elsewhere and Forget after removing its records.
 */
#include "blueprint/reader/BlueprintRecordReader.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>

#include "blueprint/converters/ConversionErrors.h"
#include "blueprint/reader/CsvHelper.h"
#include "blueprint/reader/FieldDontExistInBlueprint.h"
#include "platform/core/Console.h"

namespace blueprint {

namespace {

// Rows that start records inside records inside records... beyond this depth come from record
// types whose sub-tables hold their own type and read a filled key cell of the same row: that
// would go on without end.
constexpr int MaxRecordDepth = 64;
// Counted per thread across readers, because the nesting passes from one reader to the next
// through sub-tables and nested records.
thread_local int recordDepth = 0;

// For an owner Game.Items and a member Price the text begins "Game.Items - Price- ", followed by
// the cause.
std::string Message(const BlueprintTypeName& owner, const MemberInfo& member, const std::exception& e) {
    return owner.fullName + " - " + member.MemberName + "- " + platform::DescribeException(e);
}

uint64_t RegistryGeneration() { return platform::TypeRegistry::Instance().Generation(); }

bool IsBlueprintCollection(Type type) { return type && type->isBlueprintCollection; }

// Needs both the mark and a way to store the record. A marked member without StoreNested is
// treated as a plain column.
bool IsBlueprintNested(const MemberInfo& typeInfo) {
    return typeInfo.StoreNested && typeInfo.IsDefined<NestedBlueprintAttribute>();
}

// Every layout made in the run. Layouts are never destroyed, since readers made earlier may still
// use one that newer registrations have outdated.
struct Layouts {
    // Recursive because Find holds it while Build calls Find again for nested records on the same
    // thread.
    std::recursive_mutex mutex;
    // The owner is part of the key because it can name the key column and appears in error
    // messages, so one record type may have several layouts.
    std::map<std::pair<std::type_index, const TypeData*>, const RecordLayout*> current;
    std::vector<std::unique_ptr<RecordLayout>> all;
};

Layouts& AllLayouts() {
    static Layouts layouts;
    return layouts;
}

const RecordLayout& Build(std::type_index owner, BlueprintTypeName ownerName, Type recordType,
                          std::vector<Type>& settingUp);

// Looks up and builds under one lock, so two threads cannot build the same layout side by side. An
// outdated entry is not returned but replaced by Build. The name function is called only when a
// layout has to be built, and settingUp lists the record types whose layouts are in progress.
const RecordLayout& Find(std::type_index owner, Type recordType, std::vector<Type>& settingUp,
                         BlueprintTypeName (*name)(std::type_index, Type)) {
    auto& layouts = AllLayouts();
    std::lock_guard lock(layouts.mutex);
    auto key = std::make_pair(owner, &recordType.Data());
    if (auto it = layouts.current.find(key); it != layouts.current.end() && it->second->IsCurrent()) return *it->second;
    return Build(owner, name(owner, recordType), recordType, settingUp);
}

const RecordLayout& Build(std::type_index owner, BlueprintTypeName ownerName, Type recordType,
                          std::vector<Type>& settingUp) {
    // Read before the registry is consulted: a registration meanwhile makes this layout outdated.
    uint64_t generation = RegistryGeneration();
    auto layout = std::make_unique<RecordLayout>();
    layout->blueprintType = std::move(ownerName);
    layout->recordType = recordType;
    // The layout keeps pointers to these members, so the list they come from must live as long as
    // the layout does.
    for (const MemberInfo& member : CsvHelper::GetAllFieldAndProperties(recordType)) {
        // Tested first, so a collection stays a sub-table even when it also carries the nested
        // mark.
        if (IsBlueprintCollection(member.MemberType)) {
            if (!layout->blueprintCollectionMemberInfos) layout->blueprintCollectionMemberInfos.emplace();
            layout->blueprintCollectionMemberInfos->push_back(&member);
        } else if (IsBlueprintNested(member)) {
            Type nested = member.NestedRecordType;
            // If A nests B and B nests A through a member named back, settingUp holds A and B at
            // that point and the message shows "A -> B -> back". A layout is stored only at the
            // end of Build, so a refused one leaves no entry behind.
            if (std::find(settingUp.begin(), settingUp.end(), nested) != settingUp.end()) {
                std::string chain;
                for (auto& t : settingUp) chain += t.FullName() + " -> ";
                throw ArgumentError("Record type " + nested.FullName() + " contains itself as a nested record (" + chain +
                                    member.MemberName + "); no reader can be set up for it");
            }
            settingUp.push_back(nested);
            const RecordLayout& inner = Find(nested.Id(), nested, settingUp,
                                             [](std::type_index, Type type) { return BlueprintTypeName::Of(type); });
            // Taken off again so that a second member of the same nested type is accepted; only a
            // type inside itself is refused.
            settingUp.pop_back();
            layout->nestedMemberInfoToRecordReader.emplace_back(&member, &inner);
        } else {
            layout->fieldAndProperties.push_back(&member);
        }
    }
    // The record type's mark wins over the owner's. With neither, the first plain member serves as
    // key: members Id and Name without a mark give Id.
    const CsvHeaderKeyAttribute* key = FindClassAttribute<CsvHeaderKeyAttribute>(recordType.Id());
    if (!key) key = FindClassAttribute<CsvHeaderKeyAttribute>(owner);
    layout->RequireKey = key ? key->HeaderKey : std::string();
    if (layout->RequireKey.empty() && !layout->fieldAndProperties.empty())
        layout->RequireKey = layout->fieldAndProperties.front()->MemberName;
    layout->customTypeConverter = FindClassAttribute<CustomTypeConverterAttribute>(recordType.Id());
    layout->generation = generation;
    // A rebuilt layout gets a slot of its own, so a text that is already being read cannot hand it
    // column indexes bound for the old member list.
    layout->stateSlot = CsvReader::NewStateSlot();

    auto& layouts = AllLayouts();
    const RecordLayout* made = layout.get();
    layouts.all.push_back(std::move(layout));
    // Replaces an outdated entry for the same pair, while the old layout stays in the list above
    // for readers that still use it.
    layouts.current[std::make_pair(owner, &recordType.Data())] = made;
    return *made;
}

} // namespace

// Prefers the registered names, then those of a known Type, and last the demangled C++ name, so an
// unregistered owner can still be named in messages.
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

bool RecordLayout::IsCurrent() const { return generation == RegistryGeneration(); }

const RecordLayout& RecordLayout::For(std::type_index owner, Type recordType) {
    // The chain starts with the record type itself, so that a type directly nested in itself is
    // caught too.
    std::vector<Type> settingUp{recordType};
    return Find(owner, recordType, settingUp, [](std::type_index id, Type) { return BlueprintTypeName::Of(id); });
}

BlueprintRecordReader<void>::BlueprintRecordReader(std::type_index blueprintType, Type recordType)
    : layout_(&RecordLayout::For(blueprintType, recordType)) {}

BlueprintRecordReader<void>& BlueprintRecordReader<void>::operator=(const BlueprintRecordReader& other) {
    // The temporary copy has neither links nor a column binding, so assigning also drops whatever
    // this reader pointed at before.
    if (this != &other) *this = BlueprintRecordReader(other);
    return *this;
}

BlueprintRecordReader<void>::DepthGuard::DepthGuard(const RecordLayout& layout) {
    if (++recordDepth > MaxRecordDepth) {
        // Undone by hand because the destructor does not run when a constructor throws. Depth 64
        // still passes and depth 65 throws; without this step the thread would stay one too deep
        // for later rows.
        --recordDepth;
        throw std::runtime_error(layout.blueprintType.fullName + " - one row starts records of " +
                                 layout.recordType.FullName() + " nested more than " + std::to_string(MaxRecordDepth) +
                                 " deep: a sub-table of records of its own type reads the same key cell again");
    }
}

BlueprintRecordReader<void>::DepthGuard::~DepthGuard() { --recordDepth; }

// Finds the columns of this layout in two steps: the binding remembered for the text last read,
// then the one stored in the text's state slot, which readers of the same layout share. Header
// names are therefore looked up once per text and layout, not for each row or sub-table.
BlueprintRecordReader<void>::ColumnBinding& BlueprintRecordReader<void>::Binding(CsvReader& inputCsv) {
    if (binding_ && boundCsv_ == inputCsv.Id()) return *binding_;
    auto& state = inputCsv.State(layout_->stateSlot);
    if (!state) {
        auto binding = std::make_shared<ColumnBinding>();
        auto indexOf = [&](const std::string& name) {
            try {
                return inputCsv.GetFieldIndex(name);
            } catch (const std::exception&) {
                return -1;  // the slow path reports it where the row needs the column
            }
        };
        binding->keyIndex = indexOf(layout_->RequireKey);
        binding->columns.resize(layout_->fieldAndProperties.size());
        for (size_t i = 0; i < layout_->fieldAndProperties.size(); ++i)
            binding->columns[i].index = indexOf(layout_->fieldAndProperties[i]->MemberName);
        state = std::move(binding);
    }
    // The text's state owns the binding. This bare pointer is used only while the remembered id
    // matches the text being read.
    binding_ = static_cast<ColumnBinding*>(state.get());
    boundCsv_ = inputCsv.Id();
    return *binding_;
}

bool BlueprintRecordReader<void>::StartsRecord(CsvReader& inputCsv) {
    int key = Binding(inputCsv).keyIndex;
    // The row's own length is checked as well, since a row may have fewer cells than the header.
    if (key >= 0 && key < inputCsv.ColumnCount()) return !inputCsv.GetField(key).empty();
    return !CsvHelper::GetField(inputCsv, layout_->RequireKey).empty();
}

// Fills plain members first, then attaches the sub-tables, then reads nested records. The
// sub-tables get no row here; the caller offers it to them afterwards.
void BlueprintRecordReader<void>::Fill(CsvReader& inputCsv, void* record) {
    const RecordLayout& layout = *layout_;
    ColumnBinding& binding = Binding(inputCsv);
    for (size_t i = 0; i < layout.fieldAndProperties.size(); ++i) {
        const MemberInfo* member = layout.fieldAndProperties[i];
        auto& column = binding.columns[i];
        try {
            if (column.index >= 0 && column.index < inputCsv.ColumnCount()) {
                // Kept in the shared binding, so one cell reader serves the later rows of this
                // text and the other readers of the layout.
                if (!column.reader) column.reader = member->BindCellReader();
                column.reader->Read(record, inputCsv.GetField(column.index));
            } else {
                // Reached when the column was not found or the row is too short. Asking by name
                // again raises the look-up's own error here, where the member can be added to the
                // message.
                int index = inputCsv.GetFieldIndex(member->MemberName);
                member->SetValue(record, CsvHelper::GetField(inputCsv, member->MemberType, index));
            }
        } catch (const std::out_of_range& e) {
            // Has to stand before the general handler, which would otherwise catch out_of_range
            // too and lose the distinct error type.
            throw FieldDontExistInBlueprint(Message(layout.blueprintType, *member, e));
        } catch (const std::exception& e) {
            throw std::runtime_error(Message(layout.blueprintType, *member, e));
        }
    }
    if (layout.blueprintCollectionMemberInfos) {
        auto& list = MakeLinks().listBlueprintCollections;
        if (!list) list.emplace();
        // The list still points into the previous record, and rows must no longer reach that one.
        list->clear();
        for (const MemberInfo* member : *layout.blueprintCollectionMemberInfos) list->push_back(member->ResetCollection(record));
    }
    if (!layout.nestedMemberInfoToRecordReader.empty()) {
        auto& readers = MakeLinks().nestedReaders;
        // Made once, in the layout's order, so that the same index finds a nested member and its
        // reader in the loop below.
        if (readers.empty())
            for (auto& [member, nestedLayout] : layout.nestedMemberInfoToRecordReader)
                readers.push_back(std::make_unique<BlueprintRecordReader<void>>(*nestedLayout));
        for (size_t i = 0; i < readers.size(); ++i) {
            const MemberInfo* member = layout.nestedMemberInfoToRecordReader[i].first;
            auto& reader = *readers[i];
            // A new record: rows no longer go to the sub-tables of an earlier nested record.
            reader.Forget();
            auto nested = reader.GetRecord(inputCsv);
            // StoreNested takes the record over and returns where it now lives, or null. The
            // reader must follow it there, because the sub-tables it noted belong to the record as
            // GetRecord made it.
            if (void* stored = member->StoreNested(record, std::move(nested))) reader.Adopt(stored);
        }
    }
}

BlueprintRecordReader<void>::Links& BlueprintRecordReader<void>::MakeLinks() {
    if (!links_) links_ = std::make_unique<Links>();
    return *links_;
}

void BlueprintRecordReader<void>::OfferToSubTables(CsvReader& inputCsv) {
    // A BlueprintByRow in this list makes a record only if its own key cell is filled, and
    // otherwise passes the row on to the sub-tables of its latest record.
    if (links_ && links_->listBlueprintCollections)
        for (IBlueprintCollection* collection : *links_->listBlueprintCollections) collection->Add(inputCsv);
}

std::shared_ptr<void> BlueprintRecordReader<void>::GetRecord(CsvReader& inputCsv) {
    // The converter alone decides what the row gives: neither the key cell nor the nesting depth
    // is checked, and no sub-tables are offered the row.
    if (layout_->customTypeConverter) return layout_->customTypeConverter->TypeConverter()->ConvertFromCsv(inputCsv);
    DepthGuard depth(*layout_);

    std::shared_ptr<void> record;
    if (StartsRecord(inputCsv)) {
        const Type recordType = layout_->recordType;
        if (!recordType->makeShared) throw std::runtime_error("Cannot create an instance of " + recordType.FullName());
        record = recordType->makeShared();
        Fill(inputCsv, record.get());
        // Needed only when sub-tables point into the record. Should the caller drop its copy, the
        // pointers would otherwise dangle at the next row.
        if (layout_->blueprintCollectionMemberInfos) MakeLinks().lastRecord = record;
    }
    // Runs whether or not a record was made. With key cells 1, empty and 2, the first two rows go
    // to the sub-tables of record 1 and the third to those of record 2.
    OfferToSubTables(inputCsv);
    return record;
}

// Points this reader, and through it the readers of nested records, at the sub-tables of the
// stored record. It must be called before the next row is read, because the place the record was
// moved from may be gone by then.
void BlueprintRecordReader<void>::Adopt(void* storedRecord) {
    if (!links_) return;
    auto& list = links_->listBlueprintCollections;
    if (list && layout_->blueprintCollectionMemberInfos) {
        list->clear();
        for (const MemberInfo* member : *layout_->blueprintCollectionMemberInfos)
            list->push_back(member->GetMutableCollection(storedRecord));
    }
    auto& readers = links_->nestedReaders;
    for (size_t i = 0; i < readers.size(); ++i) {
        const MemberInfo* member = layout_->nestedMemberInfoToRecordReader[i].first;
        // A nested record that is absent has no sub-tables, so its reader must not keep the
        // earlier ones.
        if (const void* nested = member->NestedAddress(storedRecord)) readers[i]->Adopt(const_cast<void*>(nested));
        else readers[i]->Forget();
    }
    // Released last, once the pointers lead to the stored record and nothing here needs the one
    // GetRecord kept.
    links_->lastRecord.reset();
}

// Drops the pointers at every nested level but keeps the nested readers themselves for the next
// record.
void BlueprintRecordReader<void>::Forget() {
    if (!links_) return;
    links_->listBlueprintCollections.reset();
    links_->lastRecord.reset();
    for (auto& reader : links_->nestedReaders) reader->Forget();
}

namespace {

// Sets the parts of a record side by side: plain members, then nested records, then sub-tables.
// Nested layouts are handled by calling this function again.
RawRows LayoutRows(const RecordLayout& layout, const void* inputObject, bool containHeader) {
    RawRows rows;
    size_t width = layout.fieldAndProperties.size();
    auto& cache = CsvHelper::TypeConverterCache();
    if (containHeader) {
        std::vector<std::string> header;
        for (auto* member : layout.fieldAndProperties) header.push_back(member->MemberName);
        rows.push_back(std::move(header));
    }
    std::vector<std::string> values;
    // A converter that gives no text leaves an empty cell, so the values stay under their headers.
    for (auto* member : layout.fieldAndProperties)
        values.push_back(cache.GetConverter(member->MemberType)
                             ->ConvertToString(member->GetValue(inputObject), member->MemberType)
                             .value_or(""));
    rows.push_back(std::move(values));

    auto append = [&](const RawRows& part, size_t padWidth) {
        for (size_t i = 0; i < part.size(); ++i) {
            // A part with more rows than there are so far starts new ones behind blank cells. With
            // two plain columns and a sub-table of three rows without header, rows two and three
            // begin with two empty cells.
            if (i >= rows.size()) rows.emplace_back(padWidth, std::string());
            rows[i].insert(rows[i].end(), part[i].begin(), part[i].end());
        }
    };
    for (auto& [member, nestedLayout] : layout.nestedMemberInfoToRecordReader) {
        size_t nestedWidth = nestedLayout->fieldAndProperties.size();
        const void* nested = member->NestedAddress(inputObject);
        RawRows part;
        if (nested) {
            part = LayoutRows(*nestedLayout, nested, containHeader);
        } else {
            if (containHeader) {
                part.emplace_back();
                for (auto* m : nestedLayout->fieldAndProperties) part.back().push_back(m->MemberName);
            }
            // An absent nested record still takes up one blank cell for each of its plain members,
            // which holds the place of those columns.
            part.emplace_back(nestedWidth, std::string());
        }
        append(part, width);
        width += nestedWidth;
    }
    if (layout.blueprintCollectionMemberInfos)
        for (auto* member : *layout.blueprintCollectionMemberInfos)
            append(member->GetCollection(inputObject)->ToRawData(containHeader), width);
    return rows;
}

} // namespace

RawRows BlueprintRecordReader<void>::ToRawData(const void* inputObject, bool containHeader) const {
    return LayoutRows(*layout_, inputObject, containHeader);
}

} // namespace blueprint

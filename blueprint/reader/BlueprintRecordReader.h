// Turns one CSV row into one record of a record type: plain members from the columns of their
// names, nested records from the same row, and sub-tables that read this and the following rows.
#pragma once

#include <atomic>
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

// What a record reader knows of a record type for one owner, set up once and shared by every
// reader of the same owner and record type (a table has one reader for each record's sub-table):
// the member roles, the key column and the whole-record converter. A layout is worked out again
// only when new types have been registered since.
struct RecordLayout {
    BlueprintTypeName blueprintType;
    Type recordType;
    // The plain members, in member-list order.
    std::vector<const MemberInfo*> fieldAndProperties;
    // The sub-table members; absent when there are none.
    std::optional<std::vector<const MemberInfo*>> blueprintCollectionMemberInfos;
    // The nested-record members and the layouts of their records, in member-list order.
    std::vector<std::pair<const MemberInfo*, const RecordLayout*>> nestedMemberInfoToRecordReader;
    std::string RequireKey;
    const CustomTypeConverterAttribute* customTypeConverter = nullptr;

    // The layout for an owner and a record type. A record type that contains itself as a nested
    // record, directly or through other nested records, is refused with an argument error.
    static const RecordLayout& For(std::type_index owner, Type recordType);
    // The same for types known at compile time, without a look-up once made.
    template <class Owner, class Record>
    static const RecordLayout& Of() {
        static std::atomic<const RecordLayout*> made{nullptr};
        const RecordLayout* layout = made.load(std::memory_order_acquire);
        if (!layout || !layout->IsCurrent()) {
            layout = &For(typeid(Owner), TypeOf<Record>());
            made.store(layout, std::memory_order_release);
        }
        return *layout;
    }
    bool IsCurrent() const;

    uint64_t generation = 0;
    // Where the readers of a text keep this layout's column binding (CsvReader::State).
    size_t stateSlot = 0;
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
    BlueprintRecordReader(std::type_index blueprintType, Type recordType);
    explicit BlueprintRecordReader(const RecordLayout& layout) : layout_(&layout) {}
    virtual ~BlueprintRecordReader() = default;
    // A copy is a fresh reader of the same types; it does not share the original's last record.
    BlueprintRecordReader(const BlueprintRecordReader& other) : layout_(other.layout_) {}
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
    void SetBlueprintType(std::type_index owner) {
        if (owner != layout_->blueprintType.id) layout_ = &RecordLayout::For(owner, layout_->recordType);
    }

    const RecordLayout& Layout() const { return *layout_; }
    const BlueprintTypeName& blueprintType() const { return layout_->blueprintType; }
    Type recordType() const { return layout_->recordType; }
    const std::string& RequireKey() const { return layout_->RequireKey; }

protected:
    // What a text's header gives one layout: the column of the key and of every plain member
    // (-1 when it cannot be found: the slow path then reports why), and the members' cell readers.
    struct ColumnBinding {
        struct Column {
            int index = -1;
            std::unique_ptr<IMemberCellReader> reader;  // made when first needed
        };
        int keyIndex = -1;
        std::vector<Column> columns;
        // The owning keyed collection's reader of key cells, made by it when first needed.
        std::shared_ptr<void> keyReader;
    };
    ColumnBinding& Binding(CsvReader& inputCsv);
    // Whether the row's key cell is filled (step by step as in GetRecord).
    bool StartsRecord(CsvReader& inputCsv);
    // Fills the plain members, the sub-tables and the nested records of a fresh record.
    void Fill(CsvReader& inputCsv, void* record);
    // Offers the row to the sub-tables of the record most recently made.
    void OfferToSubTables(CsvReader& inputCsv);

    // Counts how deep one row starts records inside records; refuses to go on without end.
    class DepthGuard {
    public:
        explicit DepthGuard(const RecordLayout& layout);
        ~DepthGuard();
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
    };

private:
    // What only readers of records with sub-tables or nested records need, made with the first
    // such record: readers of plain sub-records (one per record's sub-table) stay small.
    struct Links {
        // The sub-tables of the record most recently made; absent until the first record with sub-tables.
        std::optional<std::vector<IBlueprintCollection*>> listBlueprintCollections;
        // One reader per nested-record member.
        std::vector<std::unique_ptr<BlueprintRecordReader<void>>> nestedReaders;
        // Keeps the record most recently made by GetRecord alive until its owner stores it, so
        // the sub-tables that later rows go to always exist.
        std::shared_ptr<void> lastRecord;
    };
    Links& MakeLinks();

    const RecordLayout* layout_;
    // The binding of the text last read, known by the reader's id.
    uint64_t boundCsv_ = 0;
    ColumnBinding* binding_ = nullptr;
    std::unique_ptr<Links> links_;
};

template <class T>
class BlueprintRecordReader : public BlueprintRecordReader<void> {
public:
    explicit BlueprintRecordReader(std::type_index blueprintType)
        : BlueprintRecordReader<void>(blueprintType, TypeOf<T>()) {}
    explicit BlueprintRecordReader(const RecordLayout& layout) : BlueprintRecordReader<void>(layout) {}

    // (true, record) when the row made one, else (false, none).
    std::pair<bool, std::shared_ptr<T>> GetRecord(CsvReader& inputCsv) {
        auto record = BlueprintRecordReader<void>::GetRecord(inputCsv);
        if (!record) return {false, nullptr};
        return {true, std::static_pointer_cast<T>(record)};
    }

    // GetRecord for an owner that stores records itself: a record made from the row is handed
    // to `keep` (T&& to T*, where the record now lives), and later rows go to its sub-tables there.
    template <class Keep>
    void ReadRow(CsvReader& inputCsv, Keep&& keep) {
        if (Layout().customTypeConverter) {
            auto [found, made] = GetRecord(inputCsv);
            if (found) Adopt(keep(std::move(*made)));
            return;
        }
        DepthGuard depth(Layout());
        if (!StartsRecord(inputCsv)) {
            OfferToSubTables(inputCsv);
            return;
        }
        T record{};
        try {
            Fill(inputCsv, &record);
            OfferToSubTables(inputCsv);
            Adopt(keep(std::move(record)));
        } catch (...) {
            // The sub-tables rows went to belong to the record that failed.
            Forget();
            throw;
        }
    }

    // The reader of key cells of a keyed owner, made once per text.
    template <class Key, class Make>
    const Key& KeyReader(CsvReader& inputCsv, Make&& make) {
        auto& slot = Binding(inputCsv).keyReader;
        if (!slot) slot = std::make_shared<Key>(make());
        return *static_cast<const Key*>(slot.get());
    }
    int KeyIndex(CsvReader& inputCsv) { return Binding(inputCsv).keyIndex; }
    // Whether the row's key cell is there and filled: whether ReadRow starts a record with it,
    // without the error that GetRecord writes for a row too short for the key column.
    bool KeyCellFilled(CsvReader& inputCsv) {
        int key = Binding(inputCsv).keyIndex;
        return key >= 0 && key < inputCsv.ColumnCount() && !inputCsv.GetField(key).empty();
    }
};

} // namespace blueprint

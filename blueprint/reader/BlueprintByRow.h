// Sub-tables: BlueprintByRow<T> holds records in row order in a list; BlueprintByRow<TKey,T>
// holds them by key, enumerated in row order. Each reads rows through its own record reader.
#pragma once

#include <boost/describe.hpp>

#include <limits>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "blueprint/converters/ConversionErrors.h"
#include "blueprint/reader/BlueprintRecordReader.h"
#include "blueprint/reader/CsvHelper.h"
#include "blueprint/reader/IBlueprintCollection.h"
#include "foundation/collections/OrderedMap.h"
#include "platform/core/Json.h"

namespace blueprint {

namespace detail {
// Gives the text of a key for the duplicate-key error. A string is used as it stands; other keys
// go through the cached converter, and one that yields no text gives an empty string.
template <class K>
std::string KeyTextOf(const K& key) {
    if constexpr (std::is_same_v<K, std::string>) {
        return key;
    } else {
        auto text = CsvHelper::TypeConverterCache().GetConverter<K>()->ConvertToString(Box(key), TypeOf<K>()).value_or("");
        // Drops one pair of enclosing quotes, so a five-character text of abc in quotes becomes
        // abc. The size check spares a lone quote, which is both first and last character.
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
        return text;
    }
}
} // namespace detail

template <class... A>
class BlueprintByRow;

template <class T>
class BlueprintByRow<T> : public std::vector<T>, public IBlueprintCollection {
public:
    using ListBase = std::vector<T>;

    // The reader starts with this class as its owner. Add replaces that with the concrete class,
    // because typeid(*this) in a constructor would not yet name a derived one.
    BlueprintByRow() : blueprintRecordReader(RecordLayout::Of<BlueprintByRow, T>()) {}

    virtual void Add(CsvReader& inputCsv) override {
        blueprintRecordReader.SetBlueprintType(typeid(*this));
        blueprintRecordReader.ReadRow(inputCsv, [this](T&& record) {
            this->push_back(std::move(record));
            // Taken after push_back, which may move the whole list. The address has to last only
            // until the next record is stored, when the reader is pointed at that one instead.
            return &this->back();
        });
    }
    virtual RawRows ToRawData(bool containHeader) const override {
        RawRows rows;
        bool first = true;
        for (const T& record : *this) {
            // The header is asked of the first record only, so three records give one header
            // followed by the rows of each.
            auto part = blueprintRecordReader.ToRawData(&record, first && containHeader);
            rows.insert(rows.end(), part.begin(), part.end());
            first = false;
        }
        return rows;
    }
    virtual void CleanUp() override {
        this->clear();
        // The reader still points at sub-tables inside the removed records, so it must drop them
        // before another row is added.
        blueprintRecordReader.Forget();
    }

    BlueprintRecordReader<T> blueprintRecordReader;

    BOOST_DESCRIBE_CLASS(BlueprintByRow, (IBlueprintCollection), (), (), ())
};

template <class TKey, class T>
class BlueprintByRow<TKey, T> : public foundation::OrderedMap<TKey, T>, public IBlueprintCollection {
public:
    using MapBase = foundation::OrderedMap<TKey, T>;

    BlueprintByRow() : blueprintRecordReader(RecordLayout::Of<BlueprintByRow, T>()) {}

    virtual void Add(CsvReader& inputCsv) override {
        blueprintRecordReader.SetBlueprintType(typeid(*this));
        blueprintRecordReader.ReadRow(inputCsv, [this, &inputCsv](T&& record) {
            // The key is read from the row and not from the record, so T needs no known key
            // member.
            TKey key = ReadKey(inputCsv);
            auto [it, added] = this->try_emplace(key, std::move(record));
            // ReadRow catches this, forgets the refused record's sub-tables and throws it on, so
            // later rows with an empty key cell do not go to them.
            if (!added) throw DuplicateKeyError(detail::KeyTextOf(key));
            // Ids mostly count up row by row: the next row's key is likely the next number.
            if constexpr (std::is_integral_v<TKey> && !std::is_same_v<TKey, bool>)
                if (key < std::numeric_limits<TKey>::max()) this->prefetch(TKey(key + 1));
            return &it->second;
        });
    }
    virtual RawRows ToRawData(bool containHeader) const override {
        RawRows rows;
        bool first = true;
        for (const auto& entry : *this) {
            auto part = blueprintRecordReader.ToRawData(&entry.second, first && containHeader);
            rows.insert(rows.end(), part.begin(), part.end());
            first = false;
        }
        return rows;
    }
    virtual void CleanUp() override {
        this->clear();
        blueprintRecordReader.Forget();
    }

    BlueprintRecordReader<T> blueprintRecordReader;

    BOOST_DESCRIBE_CLASS(BlueprintByRow, (IBlueprintCollection), (), (), ())

protected:
    // The key cell converted to TKey, as CsvHelper::GetField<TKey> by the key column's name would,
    // with the column and the converter found once per text (by `records`, this table's reader or
    // one of the same layout).
    static TKey ReadKey(BlueprintRecordReader<T>& records, CsvReader& inputCsv) {
        int index = records.KeyIndex(inputCsv);
        // When the text lacks the key column or the row is too short for it, the look-up by name
        // takes over and decides the outcome.
        if (index < 0 || index >= inputCsv.ColumnCount()) return CsvHelper::GetField<TKey>(inputCsv, records.RequireKey());
        // The slot is untyped and is cast back to CellReader<TKey>, so readers that share a layout
        // must use the same TKey.
        const auto& reader = records.template KeyReader<CellReader<TKey>>(inputCsv, [] { return CellReader<TKey>::ProcessWide(); });
        TKey key{};
        reader.Read(inputCsv.GetField(index), key);
        return key;
    }
    TKey ReadKey(CsvReader& inputCsv) { return ReadKey(blueprintRecordReader, inputCsv); }
};

} // namespace blueprint

// Sub-tables are written to JSON as their records: a list as an array, a keyed one as an object.
template <class T>
struct platform::JsonTraits<blueprint::BlueprintByRow<T>> {
    static constexpr bool custom = true;
    static void Write(Json& out, const blueprint::BlueprintByRow<T>& value, JsonWriter& writer) {
        // The cast hands over the plain vector, so that its own handling writes the records and
        // this trait is not entered again.
        writer.Write(static_cast<const std::vector<T>&>(value), out);
    }
    static void Read(const Json& in, blueprint::BlueprintByRow<T>& value, JsonReader& reader) {
        reader.Read(in, static_cast<std::vector<T>&>(value));
    }
};

template <class K, class T>
struct platform::JsonTraits<blueprint::BlueprintByRow<K, T>> {
    static constexpr bool custom = true;
    static void Write(Json& out, const blueprint::BlueprintByRow<K, T>& value, JsonWriter& writer) {
        out = Json::object();
        for (const auto& [k, v] : value) {
            Json j;
            // A record the writer declines is left out together with its key.
            if (writer.Write(v, j)) out[platform::detail::KeyToText(k)] = std::move(j);
        }
    }
    static void Read(const Json& in, blueprint::BlueprintByRow<K, T>& value, JsonReader& reader) {
        // Tested before the table is cleared, so input of the wrong kind leaves the old entries in
        // place.
        if (!in.is_object()) throw JsonError("expected an object");
        value.clear();
        for (auto it = in.begin(); it != in.end(); ++it) {
            T v{};
            reader.Read(it.value(), v);
            value.try_emplace(platform::detail::KeyFromText<K>(it.key()), std::move(v));
        }
    }
};

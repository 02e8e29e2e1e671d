// The keyed table every design table derives from: one record per row with a key, looked up by
// the key converted to TKey, enumerated in row order.
//   class LevelBlueprint : public GenericBlueprintReaderByRow<int, LevelRecord> { ... };
#pragma once

#include <boost/describe.hpp>

#include <exception>
#include <string>

#include "blueprint/converters/ConversionErrors.h"
#include "blueprint/reader/BlueprintByRow.h"
#include "blueprint/reader/CsvHelper.h"
#include "blueprint/reader/IGenericBlueprintReader.h"

namespace blueprint {

template <class TKey, class TRecord>
class GenericBlueprintReaderByRow : public BlueprintByRow<TKey, TRecord>, public IGenericBlueprintReader {
public:
    using Base = BlueprintByRow<TKey, TRecord>;

    GenericBlueprintReaderByRow() = default;

    // Removes every record, then adds the rows of the text. On a failure the records added before
    // it stay and the task fails with it.
    platform::Task<void> DeserializeFromCsv(std::string_view rawCsv) override {
        try {
            this->CleanUp();
            this->blueprintRecordReader.SetBlueprintType(typeid(*this));
            CsvReader reader(rawCsv, CsvHelper::Configuration());
            try {
                while (reader.Read()) this->Add(reader);
            } catch (...) {
                reader.Close();
                throw;
            }
            reader.Close();
            return platform::CompletedTask();
        } catch (...) {
            return platform::Task<void>::FromException(std::current_exception());
        }
    }

    // The table as rows of cell texts, header first.
    virtual RawRows SerializeToRawData() { return this->ToRawData(true); }

    // The record of a key; a key the table does not hold fails with an invalid-data error.
    virtual const TRecord& GetDataById(const TKey& id) const {
        auto it = this->find(id);
        if (it == this->end())
            throw InvalidDataError("Blueprint " + BlueprintTypeName::Of(typeid(*this)).name + " doesn't contain Id " +
                                   detail::KeyTextOf(id));
        return it->second;
    }

    const TRecord& operator[](const TKey& key) const { return GetDataById(key); }

    BOOST_DESCRIBE_CLASS(GenericBlueprintReaderByRow, (Base, IGenericBlueprintReader), (), (), ())
};

} // namespace blueprint

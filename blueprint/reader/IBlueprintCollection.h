// A sub-table: a collection of records that a record owns and that reads rows of its own.
#pragma once

#include <boost/describe.hpp>

#include <string>
#include <vector>

namespace blueprint {

class CsvReader;

using RawRows = std::vector<std::vector<std::string>>;

class IBlueprintCollection {
public:
    virtual ~IBlueprintCollection() = default;
    // Offers the reader's current row.
    virtual void Add(CsvReader& inputCsv) = 0;
    // The collection as rows of cell texts.
    virtual RawRows ToRawData(bool containHeader) const = 0;
    // Removes every record.
    virtual void CleanUp() = 0;
};
BOOST_DESCRIBE_STRUCT(IBlueprintCollection, (), ())

} // namespace blueprint

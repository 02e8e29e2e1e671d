// A table whose rows set members of the table object itself: each row names a member in its
// first cell and gives the value in its second. A derived class declares (and describes) those
// members and is registered with RegisterBlueprintType so its members can be found.
#pragma once

#include <boost/describe.hpp>

#include "blueprint/reader/IGenericBlueprintReader.h"

namespace blueprint {

class GenericBlueprintReaderByCol : public IGenericBlueprintReader {
public:
    // Sets members from the rows; nothing is cleared before. Rows naming no member are ignored;
    // a later row for a member overwrites an earlier one; conversion failures fail the task.
    platform::Task<void> DeserializeFromCsv(std::string_view rawCsv) override;

    BOOST_DESCRIBE_CLASS(GenericBlueprintReaderByCol, (IGenericBlueprintReader), (), (), ())
};

} // namespace blueprint

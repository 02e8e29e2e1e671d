// The interface of every table class: fills the table from one CSV text.
#pragma once

#include <boost/describe.hpp>

#include <string_view>

#include "platform/async/Task.h"

namespace blueprint {

class IGenericBlueprintReader {
public:
    virtual ~IGenericBlueprintReader() = default;
    // Reads the whole text before returning (a keyed table reads a large text in parts on pool
    // threads as well, with the outcome of reading it row by row); the task fails with the first
    // failure.
    virtual platform::Task<void> DeserializeFromCsv(std::string_view rawCsv) = 0;
};
BOOST_DESCRIBE_STRUCT(IGenericBlueprintReader, (), ())

} // namespace blueprint

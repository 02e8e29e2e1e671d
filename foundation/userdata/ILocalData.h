// A persisted player record. Every record type has a public parameterless constructor and is
// registered with the type registry; the user-data store creates, reads and writes it by type.
#pragma once

#include <boost/describe.hpp>

namespace foundation {

class ILocalData {
public:
    virtual ~ILocalData() = default;
    // First-run hook: called on a record the store has just created because nothing usable was stored.
    virtual void Init() = 0;
};
BOOST_DESCRIBE_STRUCT(ILocalData, (), ())

} // namespace foundation

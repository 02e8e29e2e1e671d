// The contracts of feature records: a feature record names the controller class that alone holds
// it; a controller owns one record and may do first-run work; a marker keeps a record out of the
// loader's copy step.
//
// A controller keeps its record in a described field of type std::shared_ptr<Record> (private is
// fine) and is registered with di::RegisterInjectable: the local-data installer creates it by
// type and the user-data manager finds the live record through that field.
#pragma once

#include <boost/describe.hpp>

#include "foundation/userdata/ILocalData.h"
#include "platform/core/TypeRegistry.h"

namespace features {

class IFeatureLocalData : public foundation::ILocalData {
public:
    // The registered controller class that owns the record; none when the record has no controller.
    virtual const platform::TypeInfo* ControllerType() const = 0;
};
BOOST_DESCRIBE_STRUCT(IFeatureLocalData, (foundation::ILocalData), ())

class IFeatureControllerData {
public:
    virtual ~IFeatureControllerData() = default;
    // First-run hook: runs during installation when the record has no stored entry, before the
    // player's data is loaded (which then replaces the record's values).
    virtual void Init() {}
};
BOOST_DESCRIBE_STRUCT(IFeatureControllerData, (), ())

class IFeatureIgnoreCreateLocalDataFromReflection {
public:
    virtual ~IFeatureIgnoreCreateLocalDataFromReflection() = default;
};
BOOST_DESCRIBE_STRUCT(IFeatureIgnoreCreateLocalDataFromReflection, (), ())

} // namespace features

// Marks a record that the feature template's user-data manager leaves out of its copy step.
#pragma once

#include <boost/describe.hpp>

namespace foundation {

class IIgnoreCreateFromReflection {
public:
    virtual ~IIgnoreCreateFromReflection() = default;
};
BOOST_DESCRIBE_STRUCT(IIgnoreCreateFromReflection, (), ())

} // namespace foundation

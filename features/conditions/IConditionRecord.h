// One condition carried by a design-table row: which condition decides it, a free type label and
// the condition's parameter as text.
#pragma once

#include <boost/describe.hpp>

#include <string>

namespace features {

class IConditionRecord {
public:
    virtual ~IConditionRecord() = default;

    virtual std::string GetConditionId() const = 0;
    virtual void SetConditionId(std::string value) = 0;
    // Carried for the table's authors; deciding a condition never reads it.
    virtual std::string GetConditionType() const = 0;
    virtual void SetConditionType(std::string value) = 0;
    virtual std::string GetConditionParam() const = 0;
    virtual void SetConditionParam(std::string value) = 0;
};
BOOST_DESCRIBE_STRUCT(IConditionRecord, (), ())

} // namespace features

// One condition, known by its id: whether a parameter is met and how far the player has come
// towards it.
#pragma once

#include <boost/describe.hpp>

#include <string>

#include "features/conditions/IConditionRecord.h"

namespace features {

class ICondition {
public:
    virtual ~ICondition() = default;

    virtual std::string ConditionId() const = 0;
    virtual bool IsMet(const std::string& param) = 0;
    virtual float GetProgress(const IConditionRecord& conditionRecord) = 0;
};
BOOST_DESCRIBE_STRUCT(ICondition, (), ())

} // namespace features

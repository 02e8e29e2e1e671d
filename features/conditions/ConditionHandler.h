// Decides a design-table row's condition records against the registered conditions: a record is
// met when a condition with its id (ordinal) says so, a row when every record is met. Conditions
// registered after the handler was made reach it through AddCondition (the condition installer
// hands them over once the data they read is in).
#pragma once

#include <boost/describe.hpp>

#include <memory>
#include <type_traits>
#include <vector>

#include "features/conditions/ICondition.h"
#include "features/conditions/IConditionRecord.h"
#include "platform/di/Deps.h"

namespace features {

class ConditionHandler {
public:
    using Inject = platform::di::Deps<platform::di::All<ICondition>>;
    explicit ConditionHandler(std::vector<std::shared_ptr<ICondition>> conditions);

    // A condition already held is not added again.
    void AddCondition(std::shared_ptr<ICondition> condition);

    // False when no held condition has the record's id.
    bool CheckCondition(const IConditionRecord& conditionRecord) const;
    // In list order, stopping at the first record not met; true for no records. The records are
    // held by value or by pointer.
    template <class Records>
    bool CheckConditions(const Records& conditionRecords) const {
        for (const auto& record : conditionRecords) {
            if constexpr (std::is_base_of_v<IConditionRecord, std::decay_t<decltype(record)>>) {
                if (!CheckCondition(record)) return false;
            } else {
                if (!CheckCondition(*record)) return false;
            }
        }
        return true;
    }
    // The progress of the first held condition with the record's id; 0 when none has it.
    float GetProgress(const IConditionRecord& conditionRecord) const;

private:
    std::vector<std::shared_ptr<ICondition>> conditions;

    BOOST_DESCRIBE_CLASS(ConditionHandler, (), (), (), ())
};

} // namespace features

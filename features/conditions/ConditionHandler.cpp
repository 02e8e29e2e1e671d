/*
 * Matches condition records to registered conditions by id, with a linear search in the order they
 * were added.
 */
#include "features/conditions/ConditionHandler.h"

#include <algorithm>

namespace features {

ConditionHandler::ConditionHandler(std::vector<std::shared_ptr<ICondition>> conditions) {
    for (auto& condition : conditions) AddCondition(std::move(condition));
}

void ConditionHandler::AddCondition(std::shared_ptr<ICondition> condition) {
    // Duplicates are found by pointer, so two separate objects with the same id are both kept.
    if (!condition || std::find(conditions.begin(), conditions.end(), condition) != conditions.end()) return;
    conditions.push_back(std::move(condition));
}

bool ConditionHandler::CheckCondition(const IConditionRecord& conditionRecord) const {
    const std::string id = conditionRecord.GetConditionId();
    // An unmet match does not end the search: a later condition with the same id can still meet
    // the record, whereas GetProgress asks only the first.
    for (const auto& condition : conditions)
        if (condition->ConditionId() == id && condition->IsMet(conditionRecord.GetConditionParam())) return true;
    return false;
}

float ConditionHandler::GetProgress(const IConditionRecord& conditionRecord) const {
    const std::string id = conditionRecord.GetConditionId();
    for (const auto& condition : conditions)
        if (condition->ConditionId() == id) return condition->GetProgress(conditionRecord);
    return 0;
}

} // namespace features

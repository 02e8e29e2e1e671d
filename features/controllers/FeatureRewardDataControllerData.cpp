/*
 * Merges a pack's repeating rewards into the shared user record, keyed by pack and then reward
 * type, and finds the due ones by comparing local calendar days. The list is worked out afresh at
 * each question, so the yes-or-no test and the list follow one rule. Nothing here writes
 * LastTimeReceive, so a due reward stays due until a caller changes that field through the shared
 * pointer it gets.
 */
#include "features/controllers/FeatureRewardDataControllerData.h"

#include <cstdint>

namespace features {
namespace {

// Whole days since 0001-01-01 of the value's local calendar date.
int64_t LocalDayNumber(const platform::DateTime& time) {
    // Only a Utc value is converted; other kinds are taken as local already. Without this, such
    // values would change day at UTC midnight.
    const platform::DateTime local = time.Kind() == platform::DateTimeKind::Utc ? time.ToLocalTime() : time;
    return local.Ticks() / platform::TimeSpan::TicksPerDay;
}

} // namespace

const platform::TypeInfo* FeatureRewardData::ControllerType() const {
    return platform::TypeRegistry::Instance().Find<FeatureRewardDataControllerData>();
}

FeatureRewardDataControllerData::FeatureRewardDataControllerData(std::shared_ptr<FeatureRewardData> featureRewardData)
    : featureRewardData(std::move(featureRewardData)) {}

void FeatureRewardDataControllerData::AddOwnerPack(const std::string& packID,
                                                   const std::vector<FeatureRewardBlueprintData>& rewardIdToData) {
    auto& rewards = featureRewardData->PackIdToIdToRewardData[packID];
    for (const auto& reward : rewardIdToData) {
        if (reward.Repeat <= 0) continue;
        auto& entry = rewards[reward.RewardType];
        // A type already present only gains value; its Repeat and last receipt stay as they were.
        if (entry) entry->RewardValue += reward.RewardValue;
        else entry = std::make_shared<FeatureRewardItemData>(reward.RewardValue, reward.Repeat, reward.AddressableFlyingItem);
    }
}

std::vector<std::pair<std::string, std::shared_ptr<FeatureRewardItemData>>>
FeatureRewardDataControllerData::GetAvailableRepeatedReward() const {
    const int64_t today = LocalDayNumber(platform::DateTime::Now());
    std::vector<std::pair<std::string, std::shared_ptr<FeatureRewardItemData>>> due;
    for (const auto& [pack, rewards] : featureRewardData->PackIdToIdToRewardData) {
        for (const auto& [type, reward] : rewards) {
            if (!reward) continue;
            // A reward last received on day 100 with Repeat 2 is due from day 102, whatever the
            // hour.
            if (today >= LocalDayNumber(reward->LastTimeReceive) + reward->Repeat) due.emplace_back(type, reward);
        }
    }
    return due;
}

bool FeatureRewardDataControllerData::IsExistAvailableRepeatedReward() const { return !GetAvailableRepeatedReward().empty(); }

} // namespace features

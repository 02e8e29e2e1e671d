// The stored elements that feature records hold in their maps: a currency balance, a level's
// state and a repeating pack reward. Each is stored as a JSON object of its public members.
#pragma once

#include <boost/describe.hpp>

#include <cstdint>
#include <string>

#include "platform/core/DateTime.h"

namespace features {

class FeatureCurrencyData {
public:
    FeatureCurrencyData() = default;
    FeatureCurrencyData(std::string id, int32_t value, int32_t maxValue, int32_t totalEarned)
        : Id(std::move(id)), Value(value), TotalEarned(totalEarned), MaxValue(maxValue) {}

    std::string Id;
    // Changed only through the inventory controller.
    int32_t Value = 0;
    int32_t TotalEarned = 0;
    int32_t MaxValue = 0;

    BOOST_DESCRIBE_CLASS(FeatureCurrencyData, (), (Id, Value, TotalEarned, MaxValue), (), ())
};

class FeatureLevelItemData {
public:
    enum class Status : int32_t { Locked = 0, Passed = 1, Skipped = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(Status, Locked, Passed, Skipped)

    FeatureLevelItemData() = default;
    FeatureLevelItemData(int32_t level, Status levelStatus, int32_t loseCount, int32_t winCount, int32_t starCount)
        : Level(level), LevelStatus(levelStatus), StarCount(starCount), LoseCount(loseCount), WinCount(winCount) {}

    int32_t Level = 0;
    Status LevelStatus = Status::Locked;
    int32_t StarCount = 0;
    int32_t LoseCount = 0;
    int32_t WinCount = 0;

    BOOST_DESCRIBE_CLASS(FeatureLevelItemData, (), (Level, LevelStatus, StarCount, LoseCount, WinCount), (), ())
};

class FeatureRewardItemData {
public:
    FeatureRewardItemData() = default;
    FeatureRewardItemData(int32_t rewardValue, int32_t repeat, std::string addressableFlyingItem)
        : RewardValue(rewardValue), Repeat(repeat), AddressableFlyingItem(std::move(addressableFlyingItem)) {}

    int32_t RewardValue = 0;
    // Days between receipts.
    int32_t Repeat = 0;
    // Asset key of the flying item.
    std::string AddressableFlyingItem;
    platform::DateTime LastTimeReceive = platform::DateTime::MinValue();

    BOOST_DESCRIBE_CLASS(FeatureRewardItemData, (), (RewardValue, Repeat, AddressableFlyingItem, LastTimeReceive), (), ())
};

} // namespace features

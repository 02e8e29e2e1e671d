// The feature template's player records. Each is stored as one JSON object of its public members
// under "LD-" + its class name, and is reached only through its controller, which does not save:
// the store's next save of all records writes the changes.
#pragma once

#include <boost/describe.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "features/userdata/FeatureDataElements.h"
#include "features/blueprints/FeatureItemData.h"
#include "features/userdata/IFeatureLocalData.h"
#include "platform/core/DateTime.h"

namespace features {

// Ads asked to show, by format.
class FeatureAdsData : public IFeatureLocalData {
public:
    int32_t WatchedInterstitialAds = 0;
    int32_t WatchedRewardedAds = 0;

    const platform::TypeInfo* ControllerType() const override;
    void Init() override {}

    BOOST_DESCRIBE_CLASS(FeatureAdsData, (IFeatureLocalData), (WatchedInterstitialAds, WatchedRewardedAds), (), ())
};

// Starts of the game.
class FeatureGameSessionData : public IFeatureLocalData {
public:
    // Local time at which the record was made.
    platform::DateTime FirstInstallDate = platform::DateTime::Now();
    // Loads of the player's data, that is starts.
    int32_t OpenTime = 0;

    const platform::TypeInfo* ControllerType() const override;
    void Init() override {}

    BOOST_DESCRIBE_CLASS(FeatureGameSessionData, (IFeatureLocalData), (FirstInstallDate, OpenTime), (), ())
};

// Ids of the owned purchase packs, each at most once.
class FeatureIAPOwnerPackData : public IFeatureLocalData {
public:
    std::vector<std::string> OwnedPacks;

    const platform::TypeInfo* ControllerType() const override;
    void Init() override {}

    BOOST_DESCRIBE_CLASS(FeatureIAPOwnerPackData, (IFeatureLocalData), (OwnedPacks), (), ())
};

// Currency balances, item states and the chosen item of each category.
class FeatureInventoryData : public IFeatureLocalData {
public:
    // Item category to the id of the item chosen in it.
    std::map<std::string, std::string> CategoryToChosenItem;
    // Only the content of the two maps changes; the maps themselves stay.
    std::map<std::string, std::shared_ptr<FeatureItemData>> IDToItemData;
    std::map<std::string, std::shared_ptr<FeatureCurrencyData>> IDToCurrencyData;

    const platform::TypeInfo* ControllerType() const override;
    void Init() override {}

    BOOST_DESCRIBE_CLASS(FeatureInventoryData, (IFeatureLocalData), (CategoryToChosenItem, IDToItemData, IDToCurrencyData),
                         (), ())
};

// Repeating rewards of bought packs: pack id to reward type to reward.
class FeatureRewardData : public IFeatureLocalData {
public:
    std::map<std::string, std::map<std::string, std::shared_ptr<FeatureRewardItemData>>> PackIdToIdToRewardData;

    const platform::TypeInfo* ControllerType() const override;
    void Init() override {}

    BOOST_DESCRIBE_CLASS(FeatureRewardData, (IFeatureLocalData), (PackIdToIdToRewardData), (), ())
};

// Level progress and the unlocked features.
class FeatureUserLevelData : public IFeatureLocalData {
public:
    FeatureItemData::UnlockType UnlockedFeature = FeatureItemData::UnlockType::Default;
    // The level being played.
    int32_t CurrentLevel = 1;
    std::map<int32_t, std::shared_ptr<FeatureLevelItemData>> LevelToLevelData;
    int32_t LastUnlockRewardLevel = 0;

    // The entry of the level must exist (std::out_of_range otherwise).
    void SetLevelStatusByLevel(int32_t level, FeatureLevelItemData::Status status);

    const platform::TypeInfo* ControllerType() const override;
    void Init() override {}

    BOOST_DESCRIBE_CLASS(FeatureUserLevelData, (IFeatureLocalData),
                         (UnlockedFeature, CurrentLevel, LevelToLevelData, LastUnlockRewardLevel), (), ())
};

// Device settings.
class FeatureUserSettingData : public IFeatureLocalData {
public:
    bool IsVibrationEnable = true;
    bool IsFlashLightEnable = true;

    const platform::TypeInfo* ControllerType() const override;
    void Init() override {}

    BOOST_DESCRIBE_CLASS(FeatureUserSettingData, (IFeatureLocalData), (IsVibrationEnable, IsFlashLightEnable), (), ())
};

} // namespace features

// The only holder of FeatureUserLevelData: the current level, one entry per level (status, win,
// loss and star counts, made Locked on first access) and the unlocked features. Raises the level
// started, ended and skipped signals (which must be declared on the bus), starts a save of all
// player data after every change of progress, and answers questions about progress and about the
// level table's unlock rewards (levels numbered 1 up to the number of rows; a level missing from
// the table fails with the table's error).
#pragma once

#include <boost/describe.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/blueprints/FeatureItemData.h"
#include "features/blueprints/FeatureLevelBlueprint.h"
#include "features/controllers/FeatureInventoryDataControllerData.h"
#include "features/userdata/FeatureLocalData.h"
#include "features/userdata/IFeatureLocalData.h"
#include "foundation/userdata/IHandleUserDataServices.h"
#include "platform/di/Deps.h"
#include "platform/di/SignalBus.h"

namespace features {

class FeatureLevelDataControllerData : public IFeatureControllerData {
public:
    using LevelPtr = std::shared_ptr<FeatureLevelItemData>;
    using UnlockType = FeatureItemData::UnlockType;

    using Inject = platform::di::Deps<platform::di::ByRef<FeatureLevelBlueprint>, FeatureUserLevelData,
                                      platform::di::ByRef<FeatureInventoryDataControllerData>,
                                      platform::di::ByRef<platform::di::SignalBus>,
                                      platform::di::ByRef<foundation::IHandleUserDataServices>>;
    FeatureLevelDataControllerData(FeatureLevelBlueprint& featureLevelBlueprint,
                                   std::shared_ptr<FeatureUserLevelData> featureUserLevelData,
                                   FeatureInventoryDataControllerData& featureInventoryDataControllerData,
                                   platform::di::SignalBus& signalBus,
                                   foundation::IHandleUserDataServices& handleUserDataServices);

    // ---- progress: each but PlayCurrentLevel then starts a save of all player data ----
    void SelectLevel(int32_t level);
    // One more win, Passed, the ended signal (won), then on to the next level.
    void PassCurrentLevel(int32_t time);
    // The ended signal (lost), then one more loss; the level stays.
    void LoseCurrentLevel(int32_t time);
    // A level not passed becomes Skipped; the skipped signal, then on to the next level.
    void SkipCurrentLevel(int32_t time);
    // The started signal; nothing changes.
    void PlayCurrentLevel();

    // ---- reading ----
    int32_t CurrentLevel();
    LevelPtr GetCurrentLevelData();
    LevelPtr GetLevelData(int32_t level);
    // The entries of the table's levels, in table order.
    std::vector<LevelPtr> GetAllLevels();
    int32_t TotalWin() const;
    int32_t TotalLose() const;
    // The highest passed level; 0 when none.
    int32_t MaxLevel() const;
    // The highest passed or skipped level; 0 when none.
    int32_t TotalLevelSurpassed() const;
    bool CheckLevelIsUnlockedStatus(int32_t level) const;

    // ---- features ----
    UnlockType UnlockedFeature() const;
    // Shares at least one flag with the unlocked features.
    bool IsFeatureUnlocked(UnlockType feature) const;
    void UnlockFeature(UnlockType feature);
    int32_t LastUnlockRewardLevel() const;
    void SetLastUnlockRewardLevel(int32_t level);

    // ---- level-unlock rewards (a reward level lists at least one item in Rewards) ----
    // Where `level` stands between the last reward level before it and the next at or after it
    // (1 on a reward level); 0 when no reward level follows.
    float GetRewardProgress(int32_t level);
    // The first item of the next reward level's rewards that is not owned; none when all are, or
    // when no reward level follows.
    std::optional<std::string> GetRewardId(int32_t currentLevel);
    std::optional<std::map<std::string, int32_t>> GetAltReward(int32_t currentLevel);

private:
    int32_t GetLevelUnlockReward(int32_t level) const;
    int32_t GetLastLevelUnlockReward(int32_t level) const;
    int32_t HighestLevelWith(std::initializer_list<FeatureLevelItemData::Status> statuses) const;
    void Save();

    FeatureLevelBlueprint& featureLevelBlueprint;
    std::shared_ptr<FeatureUserLevelData> featureUserLevelData;
    FeatureInventoryDataControllerData& featureInventoryDataControllerData;
    platform::di::SignalBus& signalBus;
    foundation::IHandleUserDataServices& handleUserDataServices;

    BOOST_DESCRIBE_CLASS(FeatureLevelDataControllerData, (IFeatureControllerData), (), (), (featureUserLevelData))
};

} // namespace features

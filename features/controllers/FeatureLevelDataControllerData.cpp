/*
 * Tracks the player's progress through the levels in one shared data object and works out
 * level-unlock rewards from the level table. Level entries are created Locked on first access, so
 * even some readers add to the stored data. Selecting, passing, losing or skipping a level ends
 * with a save, and the last three also raise a signal before the current level can move on. The
 * reward queries build on two searches, one for the next level with rewards and one for the
 * previous, and ask the inventory which items are already owned.
 */
#include "features/controllers/FeatureLevelDataControllerData.h"

#include <algorithm>

#include "features/signals/FeatureSignals.h"

namespace features {

using Status = FeatureLevelItemData::Status;

const platform::TypeInfo* FeatureUserLevelData::ControllerType() const {
    return platform::TypeRegistry::Instance().Find<FeatureLevelDataControllerData>();
}

FeatureLevelDataControllerData::FeatureLevelDataControllerData(
    FeatureLevelBlueprint& featureLevelBlueprint, std::shared_ptr<FeatureUserLevelData> featureUserLevelData,
    FeatureInventoryDataControllerData& featureInventoryDataControllerData, platform::di::SignalBus& signalBus,
    foundation::IHandleUserDataServices& handleUserDataServices)
    : featureLevelBlueprint(featureLevelBlueprint),
      featureUserLevelData(std::move(featureUserLevelData)),
      featureInventoryDataControllerData(featureInventoryDataControllerData),
      signalBus(signalBus),
      handleUserDataServices(handleUserDataServices) {}

// Starts a save of all user data without waiting for it, so callers continue before it has
// finished.
void FeatureLevelDataControllerData::Save() { handleUserDataServices.SaveAll().Forget(); }

// ---- progress ----

void FeatureLevelDataControllerData::SelectLevel(int32_t level) {
    featureUserLevelData->CurrentLevel = level;
    Save();
}

// The entry is updated before the signal and the level advances after it, so listeners see the win
// counted while the current level is still the one played. Passing level 4 marks 4 as Passed,
// signals 4 and then moves to 5.
void FeatureLevelDataControllerData::PassCurrentLevel(int32_t time) {
    auto entry = GetCurrentLevelData();
    ++entry->WinCount;
    entry->LevelStatus = Status::Passed;
    FeatureLevelEndedSignal ended;
    ended.Level = featureUserLevelData->CurrentLevel;
    ended.IsWin = true;
    ended.Time = time;
    signalBus.Fire(ended);
    ++featureUserLevelData->CurrentLevel;
    Save();
}

void FeatureLevelDataControllerData::LoseCurrentLevel(int32_t time) {
    FeatureLevelEndedSignal ended;
    ended.Level = featureUserLevelData->CurrentLevel;
    ended.IsWin = false;
    ended.Time = time;
    signalBus.Fire(ended);
    // Counted after the signal, so listeners still see the previous loss count. The current level
    // does not change.
    ++GetCurrentLevelData()->LoseCount;
    Save();
}

void FeatureLevelDataControllerData::SkipCurrentLevel(int32_t time) {
    auto entry = GetCurrentLevelData();
    // Only a Locked level becomes Skipped, so skipping through an already passed level keeps it
    // Passed.
    if (entry->LevelStatus == Status::Locked) entry->LevelStatus = Status::Skipped;
    FeatureLevelSkippedSignal skipped;
    skipped.Level = featureUserLevelData->CurrentLevel;
    skipped.Time = time;
    signalBus.Fire(skipped);
    ++featureUserLevelData->CurrentLevel;
    Save();
}

void FeatureLevelDataControllerData::PlayCurrentLevel() {
    signalBus.Fire(FeatureLevelStartedSignal(featureUserLevelData->CurrentLevel));
}

// ---- reading ----

int32_t FeatureLevelDataControllerData::CurrentLevel() { return GetCurrentLevelData()->Level; }

FeatureLevelDataControllerData::LevelPtr FeatureLevelDataControllerData::GetCurrentLevelData() {
    return GetLevelData(featureUserLevelData->CurrentLevel);
}

FeatureLevelDataControllerData::LevelPtr FeatureLevelDataControllerData::GetLevelData(int32_t level) {
    // The reference is to the map's own slot, so assigning a new entry to it also stores it.
    auto& entry = featureUserLevelData->LevelToLevelData[level];
    if (!entry) entry = std::make_shared<FeatureLevelItemData>(level, Status::Locked, 0, 0, 0);
    return entry;
}

// Walks the level table rather than the stored entries, so levels the player has never reached are
// included and get a Locked entry.
std::vector<FeatureLevelDataControllerData::LevelPtr> FeatureLevelDataControllerData::GetAllLevels() {
    std::vector<LevelPtr> levels;
    levels.reserve(featureLevelBlueprint.size());
    for (const auto& [level, row] : featureLevelBlueprint) levels.push_back(GetLevelData(level));
    return levels;
}

int32_t FeatureLevelDataControllerData::TotalWin() const {
    int32_t total = 0;
    for (const auto& [level, entry] : featureUserLevelData->LevelToLevelData)
        if (entry) total += entry->WinCount;
    return total;
}

int32_t FeatureLevelDataControllerData::TotalLose() const {
    int32_t total = 0;
    for (const auto& [level, entry] : featureUserLevelData->LevelToLevelData)
        if (entry) total += entry->LoseCount;
    return total;
}

// Compares the level held in each entry and gives 0 when no entry has one of the statuses.
int32_t FeatureLevelDataControllerData::HighestLevelWith(std::initializer_list<Status> statuses) const {
    int32_t highest = 0;
    for (const auto& [level, entry] : featureUserLevelData->LevelToLevelData)
        if (entry && std::find(statuses.begin(), statuses.end(), entry->LevelStatus) != statuses.end())
            highest = std::max(highest, entry->Level);
    return highest;
}

int32_t FeatureLevelDataControllerData::MaxLevel() const { return HighestLevelWith({Status::Passed}); }

int32_t FeatureLevelDataControllerData::TotalLevelSurpassed() const {
    return HighestLevelWith({Status::Passed, Status::Skipped});
}

bool FeatureLevelDataControllerData::CheckLevelIsUnlockedStatus(int32_t level) const {
    int32_t position = -1;
    int32_t index = 0;
    for (const auto& [number, entry] : featureUserLevelData->LevelToLevelData) {
        if (entry && entry->LevelStatus == Status::Skipped) position = index;
        ++index;
    }
    const int32_t maxLevel = MaxLevel();
    if (position == -1 && level == 1 && maxLevel == 0) return true;
    return level == std::max(position, maxLevel) + 1;
}

// ---- features ----

FeatureLevelDataControllerData::UnlockType FeatureLevelDataControllerData::UnlockedFeature() const {
    return featureUserLevelData->UnlockedFeature;
}

bool FeatureLevelDataControllerData::IsFeatureUnlocked(UnlockType feature) const {
    // One shared bit is enough, so a combination of features counts as unlocked when any of them
    // is; None always gives false.
    return (featureUserLevelData->UnlockedFeature & feature) != UnlockType::None;
}

void FeatureLevelDataControllerData::UnlockFeature(UnlockType feature) {
    // Combining with the existing bits keeps earlier unlocks. Unlike the progress methods, this
    // does not start a save.
    featureUserLevelData->UnlockedFeature = featureUserLevelData->UnlockedFeature | feature;
}

int32_t FeatureLevelDataControllerData::LastUnlockRewardLevel() const { return featureUserLevelData->LastUnlockRewardLevel; }

void FeatureLevelDataControllerData::SetLastUnlockRewardLevel(int32_t level) {
    featureUserLevelData->LastUnlockRewardLevel = level;
}

// ---- level-unlock rewards ----

int32_t FeatureLevelDataControllerData::GetLevelUnlockReward(int32_t level) const {
    // The row count serves as the last level number, so the table's ids have to run from 1 without
    // gaps, and the given level should be at least 1. The level itself is included in the search,
    // and -1 means that no reward is left.
    const auto rows = static_cast<int64_t>(featureLevelBlueprint.size());
    for (int64_t l = level; l <= rows; ++l)
        if (!featureLevelBlueprint.GetDataById(static_cast<int32_t>(l)).Rewards.empty()) return static_cast<int32_t>(l);
    return -1;
}

int32_t FeatureLevelDataControllerData::GetLastLevelUnlockReward(int32_t level) const {
    // Starts one below the given level, so a reward on that level counts as next, not last. The 0
    // for "none" doubles as the starting point in GetRewardProgress.
    for (int32_t l = level - 1; l >= 1; --l)
        if (!featureLevelBlueprint.GetDataById(l).Rewards.empty()) return l;
    return 0;
}

// With rewards on levels 5 and 10, level 7 gives (7 - 5) / (10 - 5) = 0.4 and level 10 gives 1.
// For levels from 1 up, the last reward lies below the level and the next at or above it, so the
// divisor is at least 1.
float FeatureLevelDataControllerData::GetRewardProgress(int32_t level) {
    const int32_t next = GetLevelUnlockReward(level);
    if (next == -1) return 0;
    const int32_t last = GetLastLevelUnlockReward(level);
    return static_cast<float>(static_cast<double>(level - last) / static_cast<double>(next - last));
}

// Picks the first reward in row order that is not owned yet, looking only at the next level with
// rewards. Asking the inventory creates a Locked entry for an item it does not hold.
std::optional<std::string> FeatureLevelDataControllerData::GetRewardId(int32_t currentLevel) {
    const int32_t next = GetLevelUnlockReward(currentLevel);
    if (next == -1) return std::nullopt;
    for (const auto& id : featureLevelBlueprint.GetDataById(next).Rewards)
        if (featureInventoryDataControllerData.GetItemData(id, FeatureItemData::Status::Locked)->CurrentStatus !=
            FeatureItemData::Status::Owned)
            return id;
    return std::nullopt;
}

// Returned whether or not the regular rewards are owned; only the lack of a further reward level
// gives no value.
std::optional<std::map<std::string, int32_t>> FeatureLevelDataControllerData::GetAltReward(int32_t currentLevel) {
    const int32_t next = GetLevelUnlockReward(currentLevel);
    if (next == -1) return std::nullopt;
    return featureLevelBlueprint.GetDataById(next).AltReward;
}

} // namespace features

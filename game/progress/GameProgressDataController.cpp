/*
 * Keeps the player's character unlocks and decides when the rate popup is due. Unlock entries are
 * filled from the character table once data has loaded, or on demand when a character is asked for
 * first. The rate methods share two counters: one counts stages left, the other remembers that
 * count at the last offer, and the due-check compares them.
 */
#include "game/progress/GameProgressDataController.h"

#include "platform/async/Awaitables.h"

namespace game {

const platform::TypeInfo* GameProgressData::ControllerType() const {
    return platform::TypeRegistry::Instance().Find<GameProgressDataController>();
}

GameProgressDataController::GameProgressDataController(
    std::shared_ptr<GameProgressData> gameProgressData, std::shared_ptr<CharacterBlueprint> characterBlueprint,
    std::shared_ptr<features::FeatureDataState> featureDataState,
    std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataServices)
    : gameProgressData(std::move(gameProgressData)),
      characterBlueprint(std::move(characterBlueprint)),
      featureDataState(std::move(featureDataState)),
      handleUserDataServices(std::move(handleUserDataServices)) {}

void GameProgressDataController::Init() {
    InitialiseUnlocks(gameProgressData, characterBlueprint, featureDataState).Forget();
}

// Takes shared pointers by value, so the wait keeps the data alive without needing the controller.
platform::Task<> GameProgressDataController::InitialiseUnlocks(std::shared_ptr<GameProgressData> data,
                                                              std::shared_ptr<CharacterBlueprint> characters,
                                                              std::shared_ptr<features::FeatureDataState> dataState) {
    auto loaded = [dataState] { return dataState->IsBlueprintAndLocalDataLoaded(); };
    co_await platform::WaitUntil(loaded);
    // The loaded record is copied into this instance, so the entries land in the live record.
    for (const auto& [id, character] : *characters) data->characterUnlockStatus[id] = !character.Lock;
}

bool GameProgressDataController::IsCharacterUnlocked(const std::string& id) {
    auto& unlocks = gameProgressData->characterUnlockStatus;
    auto it = unlocks.find(id);
    // Only a missing entry consults the table; the answer is then stored, so later calls return
    // the record's value.
    if (it == unlocks.end()) it = unlocks.emplace(id, !characterBlueprint->GetDataById(id).Lock).first;
    return it->second;
}

void GameProgressDataController::UnlockCharacter(const std::string& id) {
    gameProgressData->characterUnlockStatus[id] = true;
    // The save is started, not awaited: the unlock is visible in memory at once.
    handleUserDataServices->SaveAll().Forget();
}

void GameProgressDataController::CheckIsRatePopup() {
    auto& rate = gameProgressData->RatePopupData;
    rate.IsRatePopup = false;
    // At least two stages must be left since the last offer: counts 3 and 1 make it due, 2 and 1
    // do not.
    if (!rate.IsNeverRatePopup && rate.CountWinLevel - rate.CountLaterRatePopup > 1) rate.IsRatePopup = true;
}

bool GameProgressDataController::GetIsRatePopup() const { return gameProgressData->RatePopupData.IsRatePopup; }

void GameProgressDataController::AddCountPopupRate() {
    auto& rate = gameProgressData->RatePopupData;
    // Restarts the distance: offered at 5, the popup is next due at 7.
    rate.CountLaterRatePopup = rate.CountWinLevel;
}

// Changes only the record in memory; no save is started here.
void GameProgressDataController::AddCountRate() { ++gameProgressData->RatePopupData.CountWinLevel; }

void GameProgressDataController::NeverPopupRate() { gameProgressData->RatePopupData.IsNeverRatePopup = true; }

} // namespace game

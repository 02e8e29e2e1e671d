/*
 * Initialize starts a detached coroutine that waits for the loaded flag and then unlocks each
 * row's character through the progress controller. The shared pointers are passed by value into a
 * static function, so the coroutine never needs the service itself.
 */
#include "game/creative/GameCreative.h"

#include "platform/async/Awaitables.h"

namespace game {

GameCreative::GameCreative(std::shared_ptr<features::FeatureDataState> featureDataState_,
                           std::shared_ptr<CharacterBlueprint> characterBlueprint_,
                           std::shared_ptr<GameProgressDataController> gameProgressDataController_)
    : featureDataState(std::move(featureDataState_)), characterBlueprint(std::move(characterBlueprint_)),
      gameProgressDataController(std::move(gameProgressDataController_)) {}

void GameCreative::Initialize() {
    UnlockAllWhenLoaded(featureDataState, characterBlueprint, gameProgressDataController).Forget();
}

platform::Task<> GameCreative::UnlockAllWhenLoaded(std::shared_ptr<features::FeatureDataState> dataState,
                                                   std::shared_ptr<CharacterBlueprint> characters,
                                                   std::shared_ptr<GameProgressDataController> progress) {
    auto loaded = [dataState] { return dataState->IsBlueprintAndLocalDataLoaded(); };
    // The wait has to come before the loop, which walks the table once: rows read later would not
    // be unlocked.
    co_await platform::WaitUntil(loaded);
    for (const auto& [id, character] : *characters) progress->UnlockCharacter(id);
}

} // namespace game

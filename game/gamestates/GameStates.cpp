/*
 * The home state listens for the start signal between Enter and Exit, the loading state runs its
 * work as a detached coroutine, and the playing state starts the controller it was given.
 */
#include "game/gamestates/GameStates.h"

#include "foundation/pool/ObjectPoolExtensions.h"
#include "game/stage/GameUIPresenter.h"
#include "game/gamestates/GameStartSignal.h"

namespace game {

void GameHomeState::Enter() {
    gameStartSubscription_ = signalBus->Subscribe<GameStartSignal>([this](const GameStartSignal& signal) { OnGameStart(signal); });
}

// Assigning an empty handle drops the subscription, whose callback captures this.
void GameHomeState::Exit() { gameStartSubscription_ = {}; }

void GameHomeState::OnGameStart(const GameStartSignal&) {}

void LoadingGameplayState::Enter() { LoadLevel().Forget(); }

platform::Task<> LoadingGameplayState::LoadLevel() {
    auto handle = gameAssets_->LoadAssetAsync<platform::GameObject>(gameDataState->CurrentLevelPrefabPath, true);
    platform::Ref<platform::GameObject> prefab = co_await handle.Task();
    co_await screenManager->CloseCurrentScreen();
    co_await screenManager->OpenScreen<GameUIPresenter>();
    // Checked after the screens are swapped, so without a template the stage still opens, but no
    // level is spawned.
    if (!prefab) co_return;
    auto level = foundation::ObjectPoolExtensions::Spawn(prefab, platform::Vector3::zero());
    if (level) (void)level->GetComponent<IGameController>();
}

void PlayingState::Enter() {
    // The model is a null pointer until SetModel is called.
    if (Model()) Model()->StartGame();
}

} // namespace game

/*
 * Runs the playing stage: it fills the character tray, puts dropped characters on slots, drives
 * the speakers and the beat circle, and shows interstitials on a timer, on leaving and on replay.
 * BindData builds one binding and Dispose takes it down; replay and Reload do both in that order
 * on the same model. Much of the work is asynchronous, so each binding has a shared life token:
 * tasks keep a copy, and after a wait they check it to see whether their binding is still the
 * current one. Callbacks handed to other objects mostly hold the presenter weakly.
 */
#include "game/stage/GameUIPresenter.h"

#include <algorithm>

#include "game/progress/GameProgressDataController.h"
#include "game/settings/SettingPresenter.h"
#include "game/skin/SkeletonSkinService.h"
#include "game/stage/WarningAdsPopup.h"
#include "game/state/GameDataState.h"
#include "game/templates/ScreenPresenterHelpers.h"
#include "platform/anim/skeleton/AnimationState.h"
#include "platform/anim/tween/Tween.h"
#include "platform/async/Awaitables.h"
#include "platform/audio/AudioClip.h"

namespace game {

using platform::Ref;

namespace {
constexpr const char* BackPlacement = "back_button";
constexpr const char* ReplayPlacement = "replay_button";

// Awaited lambdas are named first: gcc 12 mishandles temporaries inside a co_await expression.
platform::Task<> WaitTween(platform::tween::TweenPtr tween) {
    // The lambda holds its own reference to the tween, so the tween object stays valid to poll;
    // the wait ends once it is inactive for whatever reason.
    auto done = [tween] { return !tween->IsActive(); };
    co_await platform::WaitUntil(done);
}
} // namespace

GameUIPresenter::GameUIPresenter(std::shared_ptr<platform::di::SignalBus> signalBus,
                                 std::shared_ptr<ui::GameQueueActionContext> gameQueueActionContext,
                                 std::shared_ptr<IGameAdsServices> adsServices_, std::shared_ptr<services::IRemoteConfig> remoteConfig_,
                                 std::shared_ptr<ui::ScreenManager> screenManager, std::shared_ptr<ui::SceneDirector> sceneDirector,
                                 std::shared_ptr<foundation::IGameAssets> gameAssets_,
                                 std::shared_ptr<SkeletonSkinService> skinService_, std::shared_ptr<IGameTimeMarks> timeMarks_,
                                 std::shared_ptr<platform::di::DiContainer> diContainer_,
                                 std::shared_ptr<foundation::ILogService> logService,
                                 std::shared_ptr<GameProgressDataController> gameProgressDataController_,
                                 std::shared_ptr<GameDataState> gameDataState_)
    : Base(std::move(signalBus), std::move(gameQueueActionContext), std::move(screenManager), std::move(sceneDirector),
           std::move(logService)),
      adsServices(std::move(adsServices_)),
      remoteConfig(std::move(remoteConfig_)),
      gameAssets(std::move(gameAssets_)),
      skinService(std::move(skinService_)),
      timeMarks(std::move(timeMarks_)),
      diContainer(std::move(diContainer_)),
      gameProgressDataController(std::move(gameProgressDataController_)),
      gameDataState(std::move(gameDataState_)) {}

// Ends any earlier binding by marking its token dead, then makes a new one. The local copy matters
// because the life field may already belong to a later binding when this coroutine resumes.
platform::Task<> GameUIPresenter::BindData(std::shared_ptr<GameUIModel> screenModel) {
    auto self = Self();
    if (life) life->alive = false;
    life = std::make_shared<Binding>();
    auto bindingLife = life;
    if (!View || !screenModel) co_return;

    InitButtons();

    auto view = View;
    auto state = gameDataState;
    // Captures the view and the data state rather than the presenter, so the subscription does not
    // keep the presenter alive. With a beat of 4.8, a timer of 1.2 fills a quarter of the circle.
    loopCircleSubscription = gameDataState->GameTimeLoop.Subscribe([view, state](const float& x) {
        // A beat of 0 has no circle to fill.
        if (view && view->loopCircle && state->BeatTime > 0) view->loopCircle->fillAmount = x / state->BeatTime;
    });

    InitItem();

    // Remembers the manager and the handler it had before any drop added to it, so Dispose can
    // restore that handler on this same manager even if the data state holds another by then.
    boundManager = gameDataState->ISoundTrackManager;
    if (boundManager) {
        handlerBeforeBinding = boundManager->OnSoundTrackPlay();
        boundManager->BindData();
    } else {
        Logger->Error("The stage has no sound-track manager: its characters will not sing");
    }

    co_await ArmAutoInterstitial(bindingLife);
    // The stage may have been disposed or bound again during the wait; the old binding must not
    // paint its sprites over the new one's.
    if (!bindingLife->alive || !View) co_return;

    if (View->background) View->background->SetSprite(screenModel->BackgroundSprite);
    if (View->foreground1) View->foreground1->SetSprite(screenModel->foreground1);
    if (View->foreground2) View->foreground2->SetSprite(screenModel->foreground2);
    if (View->foreground3) View->foreground3->SetSprite(screenModel->foreground3);
    for (auto& speaker : View->speakers)
        if (speaker) skinService->SetupSkins(speaker.Get(), {screenModel->SpeakerSkin});
    TurnSpeakers(IsSoundPlaying());
}

void GameUIPresenter::InitButtons() {
    buttonModels.clear();
    std::weak_ptr<GameUIPresenter> weak = Self();
    const std::string viewName = View->gameObject().name();
    WireScreenButton(View->backToMainMenu, "back_to_main_menu", viewName, weak, &GameUIPresenter::BackToMainMenu, buttonModels);
    WireScreenButton(View->setting, "setting", viewName, weak, &GameUIPresenter::SettingButtonClick, buttonModels);
    WireScreenButton(View->replay, "replay", viewName, weak, &GameUIPresenter::ReplayButtonClick, buttonModels);
}

void GameUIPresenter::InitItem() {
    models.clear();
    agentHandlers.clear();
    currentActiveModel.clear();
    std::weak_ptr<GameUIPresenter> weak = Self();
    // Builds one tray item per character, enabled at first. The drag callback copies the character
    // record, so it does not depend on the model's list, and does nothing once the presenter is
    // gone.
    for (const auto& character : Model->Characters) {
        auto item = std::make_shared<MelodyItemModel>();
        item->IconPath = character.ButtonIconPath;
        item->ButtonStatus = features::ButtonStatus::On;
        item->CharacterId = character.CharacterId;
        item->OnDragComplete = [weak, character](Ref<platform::GameObject> hit, MelodyItemModelPtr model) {
            if (auto p = weak.lock()) p->OnDragComplete(std::move(hit), character, std::move(model)).Forget();
        };
        models.push_back(std::move(item));
    }
    if (View->adapter) View->adapter->InitItemAdapter(models, diContainer).Forget();
}

std::shared_ptr<AgentHandler> GameUIPresenter::HandlerOf(const Ref<platform::GameObject>& slot) const {
    for (auto& [object, handler] : agentHandlers)
        if (object && object == slot) return handler;
    return nullptr;
}

// True when there is at least one handler and every handled slot has a playing source; an empty
// stage or a destroyed slot gives false. Mute is not looked at, so a muted source that still plays
// counts as playing.
bool GameUIPresenter::IsSoundPlaying() const {
    if (agentHandlers.empty()) return false;
    for (auto& [object, handler] : agentHandlers) {
        auto source = object ? object->GetComponent<platform::AudioSource>() : Ref<platform::AudioSource>();
        if (!source || !source->isPlaying()) return false;
    }
    return true;
}

void GameUIPresenter::TurnSpeakers(bool value) {
    if (!View) return;
    // The animation is queued on track 0 behind the current one rather than cutting it off, and it
    // loops.
    for (auto& speaker : View->speakers)
        if (speaker && speaker->AnimationState()) speaker->AnimationState()->AddAnimation(0, value ? "animation" : "idle", true, 0);
}

// Puts the dragged character on the slot it was dropped on: frees the slot, greys out the tray
// item, loads the clip, hands the source to the manager and then swaps the figure's skin. The
// slot's bookkeeping is done before the first wait, so a tap during the load already finds a
// removal callback.
platform::Task<> GameUIPresenter::OnDragComplete(Ref<platform::GameObject> hitTarget, CharacterRecord record, MelodyItemModelPtr model) {
    auto self = Self();
    auto bindingLife = life;
    if (!hitTarget || !View) co_return;
    auto source = hitTarget->GetComponent<platform::AudioSource>();
    // Must come before the new removal callback is installed below: it runs the old one, which
    // switches the previous character's tray button back on.
    if (auto previous = HandlerOf(hitTarget); previous && previous->IsHandlingSound) previous->RemoveCharacter();

    auto at = std::find(models.begin(), models.end(), model);
    std::weak_ptr<MelodyItemPresenter> itemPresenter;
    // The tray item is found by its position in models, the list the adapter was given. If the
    // model is not there the presenter stays empty, and removal still resets the status but skips
    // the refresh.
    if (at != models.end() && View->adapter)
        itemPresenter = View->adapter->GetPresenterAtIndex(static_cast<int>(at - models.begin()));

    currentActiveModel.push_back(model);
    model->ButtonStatus = features::ButtonStatus::Off;

    auto handler = HandlerOf(hitTarget);
    // A slot keeps one handler for the whole binding. Making another would add a second click
    // entry to the same slot.
    if (!handler) {
        handler = std::make_shared<AgentHandler>(hitTarget, *gameDataState);
        agentHandlers.emplace_back(hitTarget, handler);
    }
    std::weak_ptr<GameUIPresenter> weak = self;
    // Undoes what the drop did to the tray: the model leaves the active list and its button goes
    // back on. The speakers are set again from what is playing at that moment.
    handler->OnRemoveSoundTrack = [weak, model, itemPresenter] {
        auto stage = weak.lock();
        if (!stage) return;
        stage->TurnSpeakers(stage->IsSoundPlaying());
        std::erase(stage->currentActiveModel, model);
        model->ButtonStatus = features::ButtonStatus::On;
        if (auto item = itemPresenter.lock()) item->CheckButtonStatus();
    };
    handler->IsHandlingSound = true;

    auto handle = gameAssets->LoadAssetAsync<platform::AudioClip>(record.CharacterSoundPath, true, "");
    platform::AudioClipPtr clip = co_await handle.Task();
    // The stage closed or was bound again while the clip loaded: the character never goes on.
    if (!bindingLife->alive || !source) co_return;
    // Clip and loop flag are set before the source reaches the manager, which may refuse a source
    // without a clip and may record the flag as it is when added. Unmuting is needed because
    // removing the previous character muted this source.
    source->SetClip(clip);
    source->SetMute(false);
    source->SetLoop(true);

    auto figure = hitTarget->GetComponent<platform::anim::SkeletonGraphicComponent>();
    if (auto manager = gameDataState->ISoundTrackManager) {
        std::string animation = record.AnimationName;
        SoundSourceRef dropped = source;
        // Chained onto the existing handler so characters already on stage keep reacting, and
        // filtered by source so a start animates just this figure. It is installed before
        // AddSoundTrack because a manager may restart the first source right there.
        manager->SetOnSoundTrackPlay(CombineHandlers(
            manager->OnSoundTrackPlay(), [weak, bindingLife, dropped, figure, animation](const SoundSourceRef& started) {
                if (!bindingLife->alive || !dropped || started.Get() != dropped.Get()) return;
                if (figure && figure->AnimationState()) figure->AnimationState()->SetAnimation(0, animation, true);
                if (auto stage = weak.lock()) stage->TurnSpeakers(stage->IsSoundPlaying());
            }));
        // Taken off first so the source is not listed twice when it is already known to the
        // manager.
        manager->RemoveSoundTrack(source);
        manager->AddSoundTrack(source);
    }

    if (!figure) co_return;
    // The skin is changed while the figure is scaled to nothing: 0.1 seconds down to 0, swap, then
    // 0.1 seconds up to 2. The link ties the tween to the figure's object, and the figure is
    // checked again after the wait because it may have been destroyed.
    auto shrink = platform::tween::DOScale(figure->transform(), 0.0f, 0.1f);
    shrink->SetLink(figure->gameObject());
    co_await WaitTween(shrink);
    if (!figure) co_return;
    skinService->SetupSkins(figure.Get(), {record.AssetPath});
    platform::tween::DOScale(figure->transform(), 2.0f, 0.1f)->SetLink(figure->gameObject());
}

platform::Task<> GameUIPresenter::ArmAutoInterstitial(Life bindingLife) {
    auto self = Self();
    auto clock = co_await timeMarks->GetOrCreateTimeSpan(timeMarkKey);
    if (!bindingLife->alive) co_return;
    timer = clock;
    // The mark may already exist with time on it, so it is zeroed before subscribing; otherwise
    // the first check could open an ad at once.
    timer.SetValue(0);
    isOpening = false;
    std::weak_ptr<GameUIPresenter> weak = self;
    timerSubscription = timer.Subscribe([weak, bindingLife](const float& x) {
        if (auto stage = weak.lock(); stage && bindingLife->alive) stage->CheckAutoInterstitial(x, bindingLife);
    });
}

void GameUIPresenter::CheckAutoInterstitial(float x, const Life& bindingLife) {
    // Told every frame: the checks run here, and only an interstitial with an ad to show starts a task.
    static const std::string placement = AutoInterPlacement;
    if (isOpening) return;
    if (!(x > remoteConfig->GetRemoteConfigFloatValue(placement, AutoInterDefaultSeconds))) return;
    // Set before the timer is zeroed, because that change can notify the subscription and come
    // back into this method. The timer restarts even when no ad is ready, so the next attempt
    // waits a full interval: with a limit of 60, a value of 60 does nothing, 60.02 tries, and the
    // next try comes after another 60 seconds.
    isOpening = true;
    timer.SetValue(0);
    if (!adsServices->IsInterstitialAdReady(placement)) {
        isOpening = false;
        return;
    }
    ShowAutoInterstitial(bindingLife).Forget();
}

platform::Task<> GameUIPresenter::ShowAutoInterstitial(Life bindingLife) {
    auto self = Self();
    auto warning = std::make_shared<WarningAdsPopupModel>();
    warning->MaxTimeCountDown = WarningSeconds;
    auto opening = ScreenManager->OpenScreen<WarningAdsPopupPresenter, WarningAdsPopupModel>(warning);
    std::shared_ptr<WarningAdsPopupPresenter> popup = co_await opening;
    // Records which binding opened the warning last, so the ad callback of an older binding can
    // tell that the popup is no longer its own to close.
    warningOwner = bindingLife;
    co_await platform::Delay(WarningSeconds, platform::DelayType::DeltaTime);
    // The warning announced the ad: neither closing the warning nor leaving the stage meanwhile
    // calls it off.
    std::weak_ptr<GameUIPresenter> weak = self;
    std::weak_ptr<WarningAdsPopupPresenter> weakPopup = popup;
    adsServices->ShowInterstitialAd(
        AutoInterPlacement,
        [weak, weakPopup, bindingLife](bool) {
            auto stage = weak.lock();
            // The stage's bindings share one warning: a later binding that opened it again closes it itself.
            bool ownsWarning = !stage || stage->warningOwner.lock() == bindingLife;
            if (auto p = weakPopup.lock(); p && ownsWarning) p->CloseView();
            // Clears the flag just for a binding still alive; a later binding has reset it for
            // itself and may be in the middle of its own warning.
            if (stage && bindingLife->alive) stage->isOpening = false;
        },
        true);
}

void GameUIPresenter::BackToMainMenu() {
    // Further presses are ignored once leaving has begun, so the rate count and the scene reload
    // are not repeated.
    if (isLeaving) return;
    isLeaving = true;
    std::weak_ptr<GameUIPresenter> weak = Self();
    adsServices->ShowInterstitialAd(
        BackPlacement,
        [weak](bool) {
            // The result is ignored: the player leaves whether or not an ad was shown.
            if (auto stage = weak.lock()) stage->BackRoutine().Forget();
        },
        false);
}

platform::Task<> GameUIPresenter::BackRoutine() {
    auto self = Self();
    gameProgressDataController->AddCountRate();
    // The outro is awaited so that it finishes before the reload starts to replace the scene.
    co_await PlayTimelineOut();
    ReloadCurrentScene().Forget();
}

void GameUIPresenter::SettingButtonClick() { OpenScreen<SettingPresenter>().Forget(); }

void GameUIPresenter::ReplayButtonClick() {
    std::weak_ptr<GameUIPresenter> weak = Self();
    adsServices->ShowInterstitialAd(
        ReplayPlacement,
        [weak](bool) {
            // The restart waits for the ad request to finish, shown or not, and is dropped if the
            // presenter has gone. Dispose has to come before BindData, which clears the handler
            // list without disposing the handlers in it.
            auto stage = weak.lock();
            if (!stage) return;
            stage->Dispose();
            stage->BindData(stage->Model).Forget();
        },
        false);
}

void GameUIPresenter::Reload() {
    Dispose();
    BindData(Model).Forget();
}

platform::Task<> GameUIPresenter::PlayTimelineOut() {
    auto self = Self();
    if (!View) co_return;
    co_await PlayOutro(View->outroAnimation);
}

void GameUIPresenter::Dispose() {
    // Works on a copy because disposing a handler runs its removal callback, which calls back into
    // the stage. This happens first, while the manager is still in use and can release each
    // source.
    auto handlers = agentHandlers;
    for (auto& [object, handler] : handlers) handler->Dispose();
    if (View && View->loopCircle) platform::tween::TweenManager::Kill(View->loopCircle->gameObject());
    if (gameDataState->ISoundTrackManager) gameDataState->ISoundTrackManager->Dispose();
    // Removing the mark makes the next binding start a new clock instead of continuing this one.
    timeMarks->RemoveTimeMark(timeMarkKey);
    // Nothing this binding subscribed to may call into the stage any more.
    loopCircleSubscription.End();
    timerSubscription.End();
    // Putting the saved handler back drops every handler the drops of this binding chained on.
    if (boundManager) boundManager->SetOnSoundTrackPlay(handlerBeforeBinding);
    boundManager = nullptr;
    handlerBeforeBinding = nullptr;
    // Tasks still waiting on a clip, the clock or an ad see this when they resume and leave the
    // next binding's state alone.
    if (life) life->alive = false;
    Base::Dispose();
}

} // namespace game

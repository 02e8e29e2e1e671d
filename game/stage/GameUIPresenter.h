// The stage of an open level: background and foregrounds, speakers that dance while every slot
// sings, a loop circle that fills with the loop timer, the character tray, the slots, the back,
// settings and replay buttons, and the automatic interstitial with its warning. Everything one
// binding subscribes to ends when the stage is disposed, so nothing reports into a closed stage.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "features/button/FeatureButtonView.h"
#include "game/blueprints/CharacterBlueprint.h"
#include "game/progress/GameProgressDataController.h"
#include "game/skin/SkeletonSkinService.h"
#include "game/stage/AgentHandler.h"
#include "game/stage/GameStageServices.h"
#include "game/stage/MelodyItem.h"
#include "game/state/GameDataState.h"
#include "game/templates/BasePresenterTemplates.h"
#include "game/templates/BaseViewTemplates.h"
#include "platform/anim/skeleton/SkeletonGraphicComponent.h"
#include "platform/anim/timeline/PlayableDirector.h"
#include "platform/di/DiContainer.h"
#include "platform/reactive/ReactiveProperty.h"
#include "services/remoteconfig/IRemoteConfig.h"

namespace game {

struct GameUIModel {
    std::vector<CharacterRecord> Characters;
    std::shared_ptr<platform::Sprite> BackgroundSprite;
    std::shared_ptr<platform::Sprite> foreground1;
    std::shared_ptr<platform::Sprite> foreground2;
    std::shared_ptr<platform::Sprite> foreground3;
    std::string SpeakerSkin;
};

class GameUIView : public platform::Cloneable<GameUIView, BaseScreenViewTemplate> {
public:
    platform::Ref<KeyboardAdapter> adapter;
    platform::Ref<platform::ui::Image> background;
    platform::Ref<platform::ui::Image> foreground1;
    platform::Ref<platform::ui::Image> foreground2;
    platform::Ref<platform::ui::Image> foreground3;
    platform::Ref<features::FeatureButtonView> backToMainMenu;
    platform::Ref<features::FeatureButtonView> setting;
    platform::Ref<features::FeatureButtonView> replay;
    std::vector<platform::Ref<platform::anim::SkeletonGraphicComponent>> speakers;
    platform::Ref<platform::ui::Image> loopCircle;
    platform::Ref<platform::timeline::PlayableDirector> outroAnimation;
};

// The same screen over a second layout; asset key "GameUIViewPosition2".
class GameUIViewPosition2 : public platform::Cloneable<GameUIViewPosition2, GameUIView> {};

class GameUIPresenter : public BaseScreenPresenterTemplate<GameUIView, GameUIModel> {
    using Base = BaseScreenPresenterTemplate<GameUIView, GameUIModel>;

public:
    using Inject = platform::di::Deps<platform::di::SignalBus, ui::GameQueueActionContext, IGameAdsServices, services::IRemoteConfig,
                                      ui::ScreenManager, ui::SceneDirector, foundation::IGameAssets, SkeletonSkinService,
                                      IGameTimeMarks, platform::di::DiContainer, foundation::ILogService,
                                      GameProgressDataController, GameDataState>;
    GameUIPresenter(std::shared_ptr<platform::di::SignalBus> signalBus,
                    std::shared_ptr<ui::GameQueueActionContext> gameQueueActionContext,
                         std::shared_ptr<IGameAdsServices> adsServices, std::shared_ptr<services::IRemoteConfig> remoteConfig,
                         std::shared_ptr<ui::ScreenManager> screenManager, std::shared_ptr<ui::SceneDirector> sceneDirector,
                         std::shared_ptr<foundation::IGameAssets> gameAssets, std::shared_ptr<SkeletonSkinService> skinService,
                         std::shared_ptr<IGameTimeMarks> timeMarks, std::shared_ptr<platform::di::DiContainer> diContainer,
                         std::shared_ptr<foundation::ILogService> logService,
                         std::shared_ptr<GameProgressDataController> gameProgressDataController,
                         std::shared_ptr<GameDataState> gameDataState);

    platform::Task<> BindData(std::shared_ptr<GameUIModel> screenModel) override;
    void Dispose() override;
    void Reload();

    void BackToMainMenu();
    void SettingButtonClick();
    void ReplayButtonClick();

    bool IsSoundPlaying() const;
    void TurnSpeakers(bool value);

    // The stage's drop handling: `record`'s character goes onto `hitTarget`.
    platform::Task<> OnDragComplete(platform::Ref<platform::GameObject> hitTarget, CharacterRecord record, MelodyItemModelPtr model);

    const std::vector<MelodyItemModelPtr>& Models() const { return models; }
    const std::vector<MelodyItemModelPtr>& CurrentActiveModel() const { return currentActiveModel; }
    // The slot's handler; none when the slot got no character in this binding.
    std::shared_ptr<AgentHandler> HandlerOf(const platform::Ref<platform::GameObject>& slot) const;
    bool IsOpening() const { return isOpening; }

    static constexpr const char* timeMarkKey = "ads_time_mark_key";
    static constexpr const char* AutoInterPlacement = "auto_show_inter_ingame";
    static constexpr float AutoInterDefaultSeconds = 25.0f;
    static constexpr float WarningSeconds = 5.0f;

protected:
    platform::Task<> PlayTimelineOut();
    std::shared_ptr<GameUIPresenter> Self() { return std::static_pointer_cast<GameUIPresenter>(this->shared_from_this()); }

private:
    // One binding's life: everything started by a binding checks it before it touches the stage.
    struct Binding {
        bool alive = true;
    };
    using Life = std::shared_ptr<Binding>;

    void InitItem();
    void InitButtons();
    platform::Task<> ArmAutoInterstitial(Life life);
    void CheckAutoInterstitial(float x, const Life& life);
    platform::Task<> ShowAutoInterstitial(Life life);
    platform::Task<> BackRoutine();

    std::shared_ptr<IGameAdsServices> adsServices;
    std::shared_ptr<services::IRemoteConfig> remoteConfig;
    std::shared_ptr<foundation::IGameAssets> gameAssets;
    std::shared_ptr<SkeletonSkinService> skinService;
    std::shared_ptr<IGameTimeMarks> timeMarks;
    std::shared_ptr<platform::di::DiContainer> diContainer;
    std::shared_ptr<GameProgressDataController> gameProgressDataController;
    std::shared_ptr<GameDataState> gameDataState;

    std::vector<MelodyItemModelPtr> models;
    std::vector<MelodyItemModelPtr> currentActiveModel;
    // By slot handle, never by address: a handle of a destroyed slot no longer matches a new one.
    std::vector<std::pair<platform::Ref<platform::GameObject>, std::shared_ptr<AgentHandler>>> agentHandlers;
    std::vector<std::shared_ptr<features::FeatureButtonModel>> buttonModels;
    platform::ReactiveProperty<float> timer;
    bool isOpening = false;
    // Set by the first tap of the back button: the stage is on its way out, and a second tap
    // (during the interstitial or the outro) must neither count a second exit nor reload again.
    bool isLeaving = false;

    Life life;
    // The binding whose automatic interstitial opened the warning last.
    std::weak_ptr<Binding> warningOwner;
    platform::Subscription loopCircleSubscription;
    platform::Subscription timerSubscription;
    // The manager's start handler from before this binding's drops, put back when it closes.
    SoundTrackPlayHandler handlerBeforeBinding;
    std::shared_ptr<ISoundTrackManager> boundManager;
};

// The second stage layout: the same stage over the view "GameUIViewPosition2".
class GameUIPresenterPosition2 : public GameUIPresenter {
public:
    using GameUIPresenter::GameUIPresenter;
};

} // namespace game

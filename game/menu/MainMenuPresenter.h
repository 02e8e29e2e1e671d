// The level carousel, the home screen of the main scene: a card per level of the level table with
// its unlock state, a last "coming soon!" card, arrows that step one card left or right, and the
// settings button. Choosing an unlocked level opens its stage with the level's sound-track
// manager; the home music plays meanwhile, and the rate popup is offered when it is due.
// One level opens at a time: a click while a level is opening does nothing, and a level whose
// sound-track mode names no manager is logged as an error and does not open.
#pragma once

#include <memory>
#include <vector>

#include "features/button/FeatureButtonView.h"
#include "features/conditions/ConditionHandler.h"
#include "foundation/audio/IAudioService.h"
#include "game/audio/AudioServiceGroovlin.h"
#include "game/blueprints/CharacterBlueprint.h"
#include "game/blueprints/LevelBlueprint.h"
#include "game/menu/MainMenuItem.h"
#include "game/progress/GameProgressDataController.h"
#include "game/stage/GameStageServices.h"
#include "game/state/GameDataState.h"
#include "game/templates/BasePresenterTemplates.h"
#include "game/templates/BaseViewTemplates.h"
#include "platform/anim/timeline/PlayableDirector.h"
#include "platform/core/Subscription.h"
#include "platform/di/DiContainer.h"
#include "platform/di/Hooks.h"
#include "platform/di/TickableManager.h"
#include "ui/images/LoadImageHelper.h"

namespace game {

class MainMenuView : public platform::Cloneable<MainMenuView, BaseScreenViewTemplate> {
public:
    platform::Ref<MainMenuAdapter> adapter;
    platform::Ref<features::FeatureButtonView> setting;
    platform::Ref<features::FeatureButtonView> moveLeft;
    platform::Ref<features::FeatureButtonView> moveRight;
    platform::Ref<platform::timeline::PlayableDirector> outroAnimation;
    platform::Ref<platform::GameObject> imgNext;
    platform::Ref<platform::GameObject> imgPrevious;

protected:
    // The carousel stands in the scene and is seen before it is opened.
    void OnViewAwake() override { UpdateAlpha(1); }
};

class MainMenuPresenter : public BaseScreenPresenterTemplate<MainMenuView>, public platform::di::ITickable {
    using Base = BaseScreenPresenterTemplate<MainMenuView>;

public:
    using Inject = platform::di::Deps<platform::di::SignalBus, ui::GameQueueActionContext, foundation::ILogService,
                                      features::ConditionHandler, platform::di::ByRef<platform::di::TickableManager>,
                                      LevelBlueprint, ui::LoadImageHelper, platform::di::DiContainer, GameDataState,
                                      CharacterBlueprint, ui::ScreenManager, ui::SceneDirector, GameProgressDataController,
                                      IGameAdsServices, foundation::IAudioService>;
    MainMenuPresenter(std::shared_ptr<platform::di::SignalBus> signalBus,
                      std::shared_ptr<ui::GameQueueActionContext> gameQueueActionContext,
                      std::shared_ptr<foundation::ILogService> logService,
                      std::shared_ptr<features::ConditionHandler> conditionHandler,
                      platform::di::TickableManager& tickableManager, std::shared_ptr<LevelBlueprint> levelBlueprint,
                      std::shared_ptr<ui::LoadImageHelper> loadImageHelper, std::shared_ptr<platform::di::DiContainer> diContainer,
                      std::shared_ptr<GameDataState> gameDataState, std::shared_ptr<CharacterBlueprint> characterBlueprint,
                      std::shared_ptr<ui::ScreenManager> screenManager, std::shared_ptr<ui::SceneDirector> sceneDirector,
                      std::shared_ptr<GameProgressDataController> gameProgressDataController,
                      std::shared_ptr<IGameAdsServices> adsServices, std::shared_ptr<foundation::IAudioService> audioService);

    platform::Task<> BindData() override;
    void Tick() override { CheckScrollArrows(); }
    void CheckScrollArrows();

    void OnLeftButtonClick();
    void OnRightButtonClick();
    // -1 scrolls to currentLevelIndex.
    void MoveToLevelIndex(int index);
    void OnSettingButtonClick();
    // Opens `record`'s stage; does nothing while another level is opening.
    platform::Task<> LoadLevel(LevelRecord record);

    int CurrentLevelIndex() const { return currentLevelIndex; }
    const std::vector<MainMenuItemModel>& LevelModel() const { return levelModel; }
    bool IsLoadingLevel() const { return isLoadingLevel; }

    static constexpr const char* HomeMusic = "BG-home";
    static constexpr const char* ComingSoonThumb = "comingSoomThumb";
    static constexpr const char* ComingSoonText = "coming soon!";
    static constexpr float MoveSeconds = 0.1f;

protected:
    void OnViewReady() override;

private:
    void ArrowStep(int step);
    platform::Task<> OpenOnNextFrame();
    platform::Task<> PlayTimelineOut();
    std::shared_ptr<MainMenuPresenter> Self() { return std::static_pointer_cast<MainMenuPresenter>(shared_from_this()); }

    std::shared_ptr<features::ConditionHandler> conditionHandler;
    platform::di::TickableManager* tickableManager;
    std::shared_ptr<LevelBlueprint> levelBlueprint;
    std::shared_ptr<ui::LoadImageHelper> loadImageHelper;
    std::shared_ptr<platform::di::DiContainer> diContainer;
    std::shared_ptr<GameDataState> gameDataState;
    std::shared_ptr<CharacterBlueprint> characterBlueprint;
    std::shared_ptr<GameProgressDataController> gameProgressDataController;
    std::shared_ptr<IGameAdsServices> adsServices;
    // Only the game's own audio service plays the home music.
    std::shared_ptr<AudioServiceGroovlin> audioServiceGroovlin;

    int currentLevelIndex = 0;
    std::vector<MainMenuItemModel> levelModel;
    std::vector<std::shared_ptr<features::FeatureButtonModel>> buttonModels;
    bool isLoadingLevel = false;
    platform::Subscription tickRegistration;
};

} // namespace game

#include "game/menu/MainMenuPresenter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/gamestates/GameStartSignal.h"
#include "game/rate/RatePopupPresenter.h"
#include "game/settings/SettingPresenter.h"
#include "game/soundtrack/SoundTrackManagerFactory.h"
#include "game/stage/GameUIPresenter.h"
#include "game/templates/ScreenPresenterHelpers.h"
#include "platform/async/Awaitables.h"
#include "platform/core/TypeName.h"

namespace game {

namespace {
template <class T>
platform::Task<> Opened(platform::Task<T> opening) {
    co_await opening;
}
} // namespace

MainMenuPresenter::MainMenuPresenter(std::shared_ptr<platform::di::SignalBus> signalBus,
                                     std::shared_ptr<ui::GameQueueActionContext> gameQueueActionContext,
                                     std::shared_ptr<foundation::ILogService> logService,
                                     std::shared_ptr<features::ConditionHandler> conditionHandler_,
                                     platform::di::TickableManager& tickableManager_,
                                     std::shared_ptr<LevelBlueprint> levelBlueprint_,
                                     std::shared_ptr<ui::LoadImageHelper> loadImageHelper_,
                                     std::shared_ptr<platform::di::DiContainer> diContainer_,
                                     std::shared_ptr<GameDataState> gameDataState_,
                                     std::shared_ptr<CharacterBlueprint> characterBlueprint_,
                                     std::shared_ptr<ui::ScreenManager> screenManager, std::shared_ptr<ui::SceneDirector> sceneDirector,
                                     std::shared_ptr<GameProgressDataController> gameProgressDataController_,
                                     std::shared_ptr<IGameAdsServices> adsServices_,
                                     std::shared_ptr<foundation::IAudioService> audioService)
    : Base(std::move(signalBus), std::move(gameQueueActionContext), std::move(logService), std::move(screenManager),
           std::move(sceneDirector)),
      conditionHandler(std::move(conditionHandler_)),
      tickableManager(&tickableManager_),
      levelBlueprint(std::move(levelBlueprint_)),
      loadImageHelper(std::move(loadImageHelper_)),
      diContainer(std::move(diContainer_)),
      gameDataState(std::move(gameDataState_)),
      characterBlueprint(std::move(characterBlueprint_)),
      gameProgressDataController(std::move(gameProgressDataController_)),
      adsServices(std::move(adsServices_)),
      audioServiceGroovlin(std::dynamic_pointer_cast<AudioServiceGroovlin>(audioService)) {}

void MainMenuPresenter::OnViewReady() {
    Base::OnViewReady();
    OpenOnNextFrame().Forget();
    if (!tickRegistration) tickRegistration = tickableManager->Add(Self());
    if (audioServiceGroovlin) audioServiceGroovlin->PlayPlayList(HomeMusic, false, 1.0f, 1.0f, false);
}

platform::Task<> MainMenuPresenter::OpenOnNextFrame() {
    auto self = Self();
    // A view standing in the scene is ready while the scene's container is still starting, when no
    // screen (the rate popup) can be opened yet: the binding waits for the scene to be up.
    co_await platform::NextFrame();
    co_await OpenViewAsync();
}

void MainMenuPresenter::CheckScrollArrows() {
    if (!View || !View->adapter) return;
    auto position = View->adapter->GetNormalizedPosition();
    // Each arrow set once to where it ends: switching it on and off again every frame would run
    // its components' enable and disable hooks each frame.
    if (View->imgNext) View->imgNext->SetActive(!(position > 0.95));
    if (View->imgPrevious) View->imgPrevious->SetActive(!(position < 0.05));
}

platform::Task<> MainMenuPresenter::BindData() {
    auto self = Self();
    auto levels = levelBlueprint->GetLevels();
    adsServices->CheckToShowCollapseOrMRect(typeid(MainMenuPresenter), platform::QualifiedTypeName<MainMenuPresenter>(),
                                            services::AdViewPosition::BottomCenter);

    buttonModels.clear();
    std::weak_ptr<MainMenuPresenter> weak = self;
    if (View) {
        const std::string viewName = View->gameObject().name();
        WireScreenButton(View->setting, "setting", viewName, weak, &MainMenuPresenter::OnSettingButtonClick, buttonModels);
        WireScreenButton(View->moveLeft, "left", viewName, weak, &MainMenuPresenter::OnLeftButtonClick, buttonModels);
        WireScreenButton(View->moveRight, "right", viewName, weak, &MainMenuPresenter::OnRightButtonClick, buttonModels);
    }

    // Built aside: a second binding running meanwhile must not add to this one's cards.
    std::vector<MainMenuItemModel> items;
    for (const auto& level : levels) {
        auto thumb = co_await loadImageHelper->LoadLocalSprite(level.Thumb);
        MainMenuItemModel item;
        item.Description = level.Description;
        item.Thumb = std::move(thumb);
        item.Status = conditionHandler->CheckConditions(level.Conditions) ? features::ButtonStatus::On : features::ButtonStatus::Off;
        item.OnClick = [weak, level] {
            if (auto p = weak.lock()) p->LoadLevel(level).Forget();
        };
        items.push_back(std::move(item));
    }
    MainMenuItemModel comingSoon;
    comingSoon.Description = ComingSoonText;
    comingSoon.Thumb = co_await loadImageHelper->LoadLocalSprite(ComingSoonThumb);
    comingSoon.Status = features::ButtonStatus::On;
    comingSoon.OnClick = [] {};
    items.push_back(std::move(comingSoon));
    levelModel = std::move(items);

    if (View && View->adapter) View->adapter->InitItemAdapter(levelModel, diContainer).Forget();

    gameProgressDataController->CheckIsRatePopup();
    if (gameProgressDataController->GetIsRatePopup()) {
        OpenScreen<RatePopupPresenter>().Forget();
        gameProgressDataController->AddCountPopupRate();
    }
}

void MainMenuPresenter::OnLeftButtonClick() { ArrowStep(-1); }
void MainMenuPresenter::OnRightButtonClick() { ArrowStep(+1); }

void MainMenuPresenter::ArrowStep(int step) {
    if (!View || !View->adapter || levelModel.empty()) return;
    int count = static_cast<int>(levelModel.size());
    auto& adapter = *View->adapter;
    // The scroll position in cards: the offset spans only the scrollable range, which is
    // count - 1 cards when one card fills the viewport but fewer when several show at once, so
    // the card is found by its place in the content (else the left arrow stalls at the end).
    const float offset = adapter.ContentOffset();
    const float spacing = adapter.Parameters.ContentSpacing;
    float cards = 0, start = 0;
    for (int i = 0, items = adapter.GetItemsCount(); i < items; ++i) {
        const float pitch = adapter.GetItemSize(i) + spacing;
        if (offset < start + pitch || i == items - 1) {
            cards = static_cast<float>(i) + (pitch > 0 ? (offset - start) / pitch : 0.0f);
            break;
        }
        start += pitch;
    }
    // The card nearest the scroll position; halves go to the even neighbour.
    auto current = static_cast<int>(std::nearbyint(cards));
    currentLevelIndex = std::clamp(current + step, 0, count - 1);
    MoveToLevelIndex(-1);
}

void MainMenuPresenter::MoveToLevelIndex(int index) {
    if (index == -1) index = currentLevelIndex;
    if (View && View->adapter) View->adapter->SmoothScrollTo(index, MoveSeconds, 0, 0, {}, {}, false);
}

void MainMenuPresenter::OnSettingButtonClick() { OpenScreen<SettingPresenter>().Forget(); }

platform::Task<> MainMenuPresenter::LoadLevel(LevelRecord record) {
    // A second card tapped while this level opens would open a second stage with a second manager.
    if (isLoadingLevel) co_return;
    auto self = Self();
    isLoadingLevel = true;
    struct Opening {
        MainMenuPresenter* presenter;
        ~Opening() { presenter->isLoadingLevel = false; }
    } opening{this};

    const std::string levelId = record.Level;
    const std::string prefabId = record.PrefabId;
    const std::string speakerSkin = record.SpeakerSkin;

    auto background = co_await loadImageHelper->LoadLocalSprite(record.Background);
    auto foreground1 = co_await loadImageHelper->LoadLocalSprite(record.Foreground1);
    auto foreground2 = co_await loadImageHelper->LoadLocalSprite(record.Foreground2);
    auto foreground3 = co_await loadImageHelper->LoadLocalSprite(record.Foreground3);

    std::vector<CharacterRecord> characters;
    auto levels = levelBlueprint->GetLevels();
    auto level = std::find_if(levels.begin(), levels.end(), [&](const LevelRecord& l) { return l.Level == levelId; });
    const auto& ids = level != levels.end() ? level->Character : record.Character;
    // A missing id ends the opening here with the table's error: no manager, no stage.
    for (const auto& id : ids) characters.push_back(characterBlueprint->GetDataById(id));

    if (!SoundTrackManagerFactory::NamesManager(record.SoundTrackLogicMode)) {
        // Its characters would never sing: the player stays on the carousel.
        Logger->Error("The level " + levelId + " does not open: its sound-track mode \"" + record.SoundTrackLogicMode +
                      "\" names no sound-track manager");
        co_return;
    }
    gameDataState->ISoundTrackManager.reset();
    gameDataState->ISoundTrackManager = SoundTrackManagerFactory::Create(record.SoundTrackLogicMode, *diContainer);

    co_await PlayTimelineOut();

    auto model = std::make_shared<GameUIModel>();
    model->Characters = characters;
    model->BackgroundSprite = background;
    model->foreground1 = foreground1;
    model->foreground2 = foreground2;
    model->foreground3 = foreground3;
    model->SpeakerSkin = speakerSkin;

    platform::Task<> stageOpened = platform::CompletedTask();
    if (record.UIView == "GameUIView") {
        stageOpened = Opened(OpenScreen<GameUIPresenter, GameUIModel>(model));
    } else if (record.UIView == "GameUIViewPosition2") {
        stageOpened = Opened(OpenScreen<GameUIPresenterPosition2, GameUIModel>(model));
    }

    gameDataState->CurrentLevelBackground = background;
    gameDataState->CurrentCharacterList = characters;
    gameDataState->SpeakerSkin = speakerSkin;
    gameDataState->BeatTime = record.BeatTime;
    gameDataState->UIViewType = record.UIView;
    gameDataState->CurrentLevelPrefabPath = prefabId;

    SignalBus->Fire(GameStartSignal{});

    // The level counts as opening until its stage is up and covers the carousel.
    co_await stageOpened;
}

platform::Task<> MainMenuPresenter::PlayTimelineOut() {
    auto self = Self();
    if (audioServiceGroovlin) audioServiceGroovlin->StopPlayList();
    if (!View) co_return;
    co_await PlayOutro(View->outroAnimation);
}

} // namespace game

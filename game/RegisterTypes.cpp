/*
 * Enters the game layer's classes in the type registry. The skin service comes first, then the
 * blueprints, then the two groups defined in separate files, and last the gameplay, state, loading
 * and menu classes listed here. Presenters that own a screen or popup get an attribute naming
 * their view.
 */
#include "game/RegisterTypes.h"
#include "game/RegisterTypeGroups.h"

#include "foundation/assets/IGameAssets.h"
#include "foundation/log/ILogService.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "game/blueprints/RegisterBlueprints.h"
#include "game/controller/GameController.h"
#include "game/creative/GameCreative.h"
#include "game/internet/CheckInternetService.h"
#include "game/loading/LoadingScreenPresenter.h"
#include "game/menu/MainMenuPresenter.h"
#include "game/menu/MainScreenHandler.h"
#include "game/skin/SkeletonSkinService.h"
#include "game/stage/GameUIPresenter.h"
#include "game/stage/WarningAdsPopup.h"
#include "game/state/GameDataState.h"
#include "game/gamestates/GameStateMachine.h"
#include "game/gamestates/GameStates.h"
#include "platform/di/Injectable.h"
#include "ui/screenflow/ScreenAttributes.h"

namespace game {

void RegisterTypes(platform::TypeRegistry& registry) {
    registry.Register<SkeletonSkinService>();
    RegisterBlueprints(registry);
    // The group functions add their classes at this point in the sequence, so moving a call shifts
    // its whole block in discovery order.
    RegisterGameStateTypes(registry);
    RegisterScreenTypes(registry);
    platform::di::RegisterInjectable<FeatureGameAdsServices>(registry);
    platform::di::RegisterInjectable<FeatureGameTimeMarks>(registry);
    platform::di::RegisterInjectable<MelodyItemPresenter>(registry);
    // This presenter is registered as a popup, while GameUIPresenterPosition2 below is a screen
    // with a view name of its own.
    platform::di::RegisterInjectable<GameUIPresenter>(registry).Attr(ui::PopupInfoAttribute("GameUIView", true, true, false));
    platform::di::RegisterInjectable<GameUIPresenterPosition2>(registry).Attr(ui::ScreenInfoAttribute("GameUIViewPosition2"));
    platform::di::RegisterInjectable<WarningAdsPopupPresenter>(registry)
        .Attr(ui::PopupInfoAttribute("WarningAdsPopupView", true, true, false));
    // BaseState is registered plainly ahead of the injectable states, and GameStateMachine follows
    // them.
    registry.Register<BaseState>();
    platform::di::RegisterInjectable<GameHomeState>(registry);
    platform::di::RegisterInjectable<LoadingGameplayState>(registry);
    platform::di::RegisterInjectable<PlayingState>(registry);
    platform::di::RegisterInjectable<GamePlayState>(registry);
    platform::di::RegisterInjectable<GameEndState>(registry);
    platform::di::RegisterInjectable<GameStateMachine>(registry);
    // The view key is the features layer's constant rather than a literal, so a change there
    // reaches this registration too.
    platform::di::RegisterInjectable<LoadingScreenPresenter>(registry).Attr(
        ui::ScreenInfoAttribute(features::FeatureLoadingScreenPresenter::ViewKey));
    registry.Register<MainMenuView>();
    registry.Register<MainMenuItemView>();
    // The item presenter is injectable but has no view attribute; only the menu's main presenter
    // names a screen.
    platform::di::RegisterInjectable<MainMenuItemPresenter>(registry);
    platform::di::RegisterInjectable<MainMenuPresenter>(registry).Attr(ui::ScreenInfoAttribute("MainMenuView"));
    platform::di::RegisterInjectable<MainScreenHandler>(registry);
}

} // namespace game

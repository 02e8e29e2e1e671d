#include "game/RegisterTypes.h"

#include "foundation/assets/IGameAssets.h"
#include "foundation/log/ILogService.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "game/audio/AudioServiceGroovlin.h"
#include "game/blueprints/RegisterBlueprints.h"
#include "game/controller/GameController.h"
#include "game/creative/GameCreative.h"
#include "game/internet/CheckInternetService.h"
#include "game/menu/MainMenuPresenter.h"
#include "game/menu/MainScreenHandler.h"
#include "game/progress/GameProgressDataController.h"
#include "game/rate/RatePopupPresenter.h"
#include "game/screens/MainScreenPresenter.h"
#include "game/settings/SettingPresenter.h"
#include "game/templates/BaseViewTemplates.h"
#include "features/userdata/RegisterFeatureRecord.h"
#include "game/skin/SkeletonSkinService.h"
#include "game/soundtrack/IndependentSoundTrackManager.h"
#include "game/soundtrack/ScheduledSoundTrackManagers.h"
#include "game/soundtrack/SoundTrackLoopsBaseOnFirstTrack.h"
#include "game/soundtrack/SoundTrackManagerBaseOnFixedBeatTime.h"
#include "game/soundtrack/SoundTrackManagerForceUpdateAtFixedBeatTime.h"
#include "game/stage/GameUIPresenter.h"
#include "game/stage/WarningAdsPopup.h"
#include "game/state/GameDataState.h"
#include "platform/di/Injectable.h"
#include "ui/screenflow/ScreenAttributes.h"

namespace game {

void RegisterTypes(platform::TypeRegistry& registry) {
    registry.Register<SkeletonSkinService>();
    RegisterBlueprints(registry);
    registry.Register<GameDataState>();
    features::RegisterFeatureRecord<GameProgressData>(registry);
    platform::di::RegisterInjectable<GameProgressDataController>(registry);
    platform::di::RegisterInjectable<AudioServiceGroovlin>(registry);
    registry.Register<ISoundTrackManager>();
    registry.Register<BaseSoundTrack>();
    registry.Register<SoundTrackLoopsBaseOnFirstTrack>();
    registry.Register<SoundTrackManagerBaseOnFixedBeatTime>();
    registry.Register<SoundTrackManagerForceUpdateAtFixedBeatTime>();
    registry.Register<SoundTrackManagerPreplay>();
    registry.Register<IndependentSoundTrackManager>();
    registry.Register<SoundTrackManager>();
    registry.Register<IReloadOnGameReset>();
    registry.Register<IGameController>();
    platform::di::RegisterInjectable<GameController>(registry);
    platform::di::RegisterInjectable<GameCreative>(registry);
    registry.Register<BaseScreenViewTemplate>();
    registry.Register<BasePopupViewViewTemplate>();
    registry.Register<MainScreenView>();
    platform::di::RegisterInjectable<MainScreenPresenter>(registry).Attr(ui::ScreenInfoAttribute("MainScreenView"));
    registry.Register<CheckInternetView>();
    platform::di::RegisterInjectable<CheckInternetPresenter>(registry).Attr(
        ui::PopupInfoAttribute("CheckInternetView", true, true, false));
    platform::di::RegisterInjectable<CheckInternetService>(registry);
    registry.Register<RatePopupView>();
    platform::di::RegisterInjectable<RatePopupPresenter>(registry).Attr(ui::PopupInfoAttribute("RatePopupView", true, true, false));
    registry.Register<SettingView>();
    platform::di::RegisterInjectable<SettingPresenter>(registry).Attr(ui::PopupInfoAttribute("SettingView", true, true, false));
    platform::di::RegisterInjectable<FeatureGameAdsServices>(registry);
    platform::di::RegisterInjectable<FeatureGameTimeMarks>(registry);
    platform::di::RegisterInjectable<MelodyItemPresenter>(registry);
    platform::di::RegisterInjectable<GameUIPresenter>(registry).Attr(ui::PopupInfoAttribute("GameUIView", true, true, false));
    platform::di::RegisterInjectable<GameUIPresenterPosition2>(registry).Attr(ui::ScreenInfoAttribute("GameUIViewPosition2"));
    platform::di::RegisterInjectable<WarningAdsPopupPresenter>(registry)
        .Attr(ui::PopupInfoAttribute("WarningAdsPopupView", true, true, false));
    registry.Register<MainMenuView>();
    registry.Register<MainMenuItemView>();
    platform::di::RegisterInjectable<MainMenuItemPresenter>(registry);
    platform::di::RegisterInjectable<MainMenuPresenter>(registry).Attr(ui::ScreenInfoAttribute("MainMenuView"));
    platform::di::RegisterInjectable<MainScreenHandler>(registry);
}

} // namespace game

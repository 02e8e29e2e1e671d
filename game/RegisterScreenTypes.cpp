// The main screen and the internet, rate and setting popups with their views.
#include "game/RegisterTypeGroups.h"

#include "foundation/assets/IGameAssets.h"
#include "foundation/log/ILogService.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "game/internet/CheckInternetService.h"
#include "game/rate/RatePopupPresenter.h"
#include "game/screens/MainScreenPresenter.h"
#include "game/settings/SettingPresenter.h"
#include "game/templates/BaseViewTemplates.h"
#include "platform/di/Injectable.h"
#include "ui/screenflow/ScreenAttributes.h"

namespace game {

// Each view is registered plainly, followed by its presenter as an injectable. The attribute
// chained to the presenter's registration names the view and marks it as a screen or a popup.
void RegisterScreenTypes(platform::TypeRegistry& registry) {
    registry.Register<BaseScreenViewTemplate>();
    registry.Register<BasePopupViewViewTemplate>();
    registry.Register<MainScreenView>();
    // The view name is a plain string that happens to equal the class name above, so renaming the
    // class compiles without updating it.
    platform::di::RegisterInjectable<MainScreenPresenter>(registry).Attr(ui::ScreenInfoAttribute("MainScreenView"));
    registry.Register<CheckInternetView>();
    // All three popups in this function pass the same flags; only the view name differs.
    platform::di::RegisterInjectable<CheckInternetPresenter>(registry).Attr(
        ui::PopupInfoAttribute("CheckInternetView", true, true, false));
    // The service has no view, so it carries no screen or popup attribute.
    platform::di::RegisterInjectable<CheckInternetService>(registry);
    registry.Register<RatePopupView>();
    platform::di::RegisterInjectable<RatePopupPresenter>(registry).Attr(ui::PopupInfoAttribute("RatePopupView", true, true, false));
    registry.Register<SettingView>();
    platform::di::RegisterInjectable<SettingPresenter>(registry).Attr(ui::PopupInfoAttribute("SettingView", true, true, false));
}

} // namespace game

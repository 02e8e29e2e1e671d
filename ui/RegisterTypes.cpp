#include "ui/RegisterTypes.h"

#include "platform/di/Injectable.h"
#include "ui/popups/NotificationPopup.h"
#include "ui/root/RootUICanvas.h"
#include "ui/screenflow/SceneDirector.h"
#include "ui/screenflow/ScreenManager.h"
#include "ui/views/BaseView.h"
#include "ui/views/UIScreenTransition.h"

namespace ui {

void RegisterTypes(platform::TypeRegistry& registry) {
    platform::di::RegisterInjectable<SceneDirector>(registry);
    platform::di::RegisterInjectable<ScreenManager>(registry);
    registry.Register<BaseView>();
    registry.Register<UIScreenTransition>();
    registry.Register<RootUICanvas>();
    RegisterNotificationPopupTypes(registry);
}

} // namespace ui

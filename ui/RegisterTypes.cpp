/*
 * Enters the UI layer's types in the registry that the caller passes in. SceneDirector and
 * ScreenManager go through RegisterInjectable, the container's helper, while the other classes
 * named here are registered directly. The popup types come from a function of their own, so a new
 * popup type belongs there and not in this list.
 */
#include "ui/RegisterTypes.h"

#include "platform/di/Injectable.h"
#include "ui/layout/LayoutElements.h"
#include "ui/popups/NotificationPopup.h"
#include "ui/root/RootUICanvas.h"
#include "ui/screenflow/SceneDirector.h"
#include "ui/screenflow/ScreenManager.h"
#include "ui/views/BaseView.h"
#include "ui/views/UIScreenTransition.h"
#include "ui/widgets/ButtonBehaviours.h"

namespace ui {

void RegisterTypes(platform::TypeRegistry& registry) {
    platform::di::RegisterInjectable<SceneDirector>(registry);
    platform::di::RegisterInjectable<ScreenManager>(registry);
    registry.Register<BaseView>();
    registry.Register<UIScreenTransition>();
    registry.Register<RootUICanvas>();
    RegisterNotificationPopupTypes(registry);
    registry.Register<TextLayoutElement>();
    registry.Register<FollowLayoutElementPreferredSize>();
    registry.Register<AnimationButton>();
    registry.Register<BaseMechSFX>();
    registry.Register<MechButton>();
    registry.Register<MechPointerEvent>();
    registry.Register<RotateUIFollowOrientation>();
    registry.Register<CameraStacker>();
    registry.Register<ScaleScreenRatio>();
}

} // namespace ui

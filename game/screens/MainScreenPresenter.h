// An empty home screen. No installer or flow opens it; it stays for games built on this one.
#pragma once

#include "game/templates/BasePresenterTemplates.h"
#include "game/templates/BaseViewTemplates.h"
#include "platform/di/Deps.h"

namespace game {

class MainScreenView : public platform::Cloneable<MainScreenView, BaseScreenViewTemplate> {};

class MainScreenPresenter : public BaseScreenPresenterTemplate<MainScreenView> {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus, ui::GameQueueActionContext, foundation::ILogService,
                                      ui::ScreenManager, ui::SceneDirector>;
    using BaseScreenPresenterTemplate::BaseScreenPresenterTemplate;

    platform::Task<> BindData() override { return platform::CompletedTask(); }
};

} // namespace game

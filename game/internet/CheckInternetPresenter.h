// The no-internet popup: a message that the game waits for the network. It has no controls of its
// own; the no-internet watchdog opens and closes it.
#pragma once

#include <boost/describe.hpp>

#include <memory>

#include "features/templates/FeaturePresenterTemplates.h"
#include "features/templates/FeatureViewTemplates.h"
#include "platform/async/Task.h"
#include "platform/di/Deps.h"

namespace game {

class CheckInternetView : public platform::Cloneable<CheckInternetView, features::FeatureBasePopupViewTemplate> {};

class CheckInternetPresenter : public features::FeatureBasePopupPresenterTemplate<CheckInternetView> {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus, ui::ScreenManager, ui::SceneDirector>;
    using FeatureBasePopupPresenterTemplate::FeatureBasePopupPresenterTemplate;

    platform::Task<> BindData() override { return platform::CompletedTask(); }
};

} // namespace game

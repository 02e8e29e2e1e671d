// The signals by which presenters, the scene director and the loading screen tell the rest of the
// system what happens on screen. Each is created fresh for each firing.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ui {

class IScreenPresenter;

struct ScreenShowSignal {
    std::shared_ptr<IScreenPresenter> ScreenPresenter;
};
struct ScreenCloseSignal {
    std::shared_ptr<IScreenPresenter> ScreenPresenter;
};
struct ScreenHideSignal {
    std::shared_ptr<IScreenPresenter> ScreenPresenter;
};
struct ManualInitScreenSignal {
    std::shared_ptr<IScreenPresenter> ScreenPresenter;
    bool IncludingBindData = false;
};
struct ScreenSelfDestroyedSignal {
    std::shared_ptr<IScreenPresenter> ScreenPresenter;
};
// Not declared by the screen-flow installer: nothing fires or hears it.
struct ForceDestroyScreenSignal {
    std::shared_ptr<IScreenPresenter> ScreenPresenter;
};
struct PopupShowedSignal {
    std::shared_ptr<IScreenPresenter> ScreenPresenter;
};
struct PopupHiddenSignal {
    std::shared_ptr<IScreenPresenter> ScreenPresenter;
};
struct PopupBlurBgShowedSignal {};

// The fields hold scene names (asset keys of scenes): the scene left, the scenes loaded and the
// scene that becomes active.
struct StartLoadingNewSceneSignal {
    std::vector<std::string> CurrentScreenName;
    std::vector<std::string> TargetScreenName;
    std::string ActiveScreenName;
};
struct FinishLoadingNewSceneSignal {
    std::vector<std::string> CurrentScreenName;
    std::vector<std::string> TargetScreenName;
    std::string ActiveScreenName;
};

} // namespace ui

// BaseSceneInstaller: the base of every scene's installer. When the scene's container installs,
// it hands the scene's UI root and its layers to the screen manager (nothing without a root).
#pragma once

#include <memory>

#include "platform/di/Installer.h"
#include "ui/root/RootUICanvas.h"
#include "ui/screenflow/IScreenManager.h"

namespace ui {

class BaseSceneInstaller : public platform::di::Installer {
public:
    explicit BaseSceneInstaller(platform::Ref<RootUICanvas> rootUICanvas_ = {}) : rootUICanvas(std::move(rootUICanvas_)) {}
    void InstallBindings() override;

protected:
    platform::Ref<RootUICanvas> rootUICanvas;
    std::shared_ptr<IScreenManager> screenManager;
};

} // namespace ui

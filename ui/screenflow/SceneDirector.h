// SceneDirector: loads, reloads and unloads scenes by asset key through the asset library (or a
// scene packaged with the application by name), raising the start and finish signals around every
// load, and keeps the current scene's name for everyone. A load that fails leaves the name as it
// was, reports the failure through the log service and fails its task; no finish signal follows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/assets/IGameAssets.h"
#include "foundation/log/ILogService.h"
#include "platform/async/Task.h"
#include "platform/di/Deps.h"
#include "platform/di/SignalBus.h"

namespace ui {

class SceneDirector {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus, foundation::IGameAssets, platform::di::Optional<foundation::ILogService>>;
    SceneDirector(std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<foundation::IGameAssets> gameAssets,
                  std::shared_ptr<foundation::ILogService> logService = nullptr);

    // The asset key of the current scene; empty until the first load sets it. Shared by all.
    static std::string CurrentSceneName;

    platform::Task<platform::SceneInstance> LoadSingleSceneAsync(std::string sceneName,
                                                                  platform::LoadSceneMode mode = platform::LoadSceneMode::Single,
                                                                  bool activeOnLoad = true);
    platform::Task<platform::SceneInstance> LoadSingleSceneByAssetKeyAsync(
        std::string sceneName, platform::LoadSceneMode mode = platform::LoadSceneMode::Single, bool activeOnLoad = true);
    platform::Task<> LoadSingleSceneFromBuildAsync(std::string sceneName);
    platform::Task<> LoadMultipleSceneAsync(std::string activesScene, std::vector<std::string> sceneNames);
    platform::Task<platform::SceneInstance> ReloadCurrentScene();
    platform::Task<> UnloadSceneAsync(std::string sceneName);

private:
    void FireStart(const std::string& old, std::vector<std::string> targets, const std::string& active);
    void FireFinish(const std::string& old, std::vector<std::string> targets, const std::string& active);
    void ReportFailure(const std::string& sceneName, std::exception_ptr error);

    std::shared_ptr<platform::di::SignalBus> signalBus;
    std::shared_ptr<foundation::IGameAssets> GameAssets;
    std::shared_ptr<foundation::ILogService> logService;
};

} // namespace ui

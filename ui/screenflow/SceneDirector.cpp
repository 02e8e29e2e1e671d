/*
 * Moves the game between scenes and tells the rest of the program through signals. A load sends
 * the start signal, switches the shared scene name, waits for the asset library or the engine,
 * releases what the old scene held and sends the finish signal. If the load itself fails, the name
 * goes back to the old scene, the error is logged and the exception reaches the caller, with no
 * finish signal sent. Reloading follows the same path with one name as both old scene and target.
 */
#include "ui/screenflow/SceneDirector.h"

#include "platform/async/WhenAll.h"
#include "platform/core/Console.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "ui/screenflow/ScreenFlowSignals.h"

namespace ui {

// Static, so it is shared by all directors and readable without one. It changes before a load
// completes, so it names the scene being entered, not necessarily one that is ready.
std::string SceneDirector::CurrentSceneName;

SceneDirector::SceneDirector(std::shared_ptr<platform::di::SignalBus> signalBus_,
                             std::shared_ptr<foundation::IGameAssets> gameAssets,
                             std::shared_ptr<foundation::ILogService> logService_)
    : signalBus(std::move(signalBus_)), GameAssets(std::move(gameAssets)), logService(std::move(logService_)) {}

void SceneDirector::FireStart(const std::string& old, std::vector<std::string> targets, const std::string& active) {
    signalBus->Fire(StartLoadingNewSceneSignal{{old}, std::move(targets), active});
}

void SceneDirector::FireFinish(const std::string& old, std::vector<std::string> targets, const std::string& active) {
    signalBus->Fire(FinishLoadingNewSceneSignal{{old}, std::move(targets), active});
}

// Only reports; each caller rethrows afterwards, so logging does not turn a failure into a normal
// return. The console stands in when no log service was supplied.
void SceneDirector::ReportFailure(const std::string& sceneName, std::exception_ptr error) {
    std::string text = "Unable to load scene " + sceneName + ": " + platform::DescribeException(error);
    if (logService) logService->Error(text);
    else platform::Console::Error(text);
}

namespace {
// The wait for a scene load by key; an empty handle (a start that failed) fails at once.
platform::Task<platform::SceneInstance> AwaitScene(const foundation::SceneHandle& handle) { return handle.Task(); }
} // namespace

platform::Task<platform::SceneInstance> SceneDirector::LoadSingleSceneAsync(std::string sceneName, platform::LoadSceneMode mode,
                                                                              bool activeOnLoad) {
    return LoadSingleSceneByAssetKeyAsync(std::move(sceneName), mode, activeOnLoad);
}

platform::Task<platform::SceneInstance> SceneDirector::LoadSingleSceneByAssetKeyAsync(std::string sceneName,
                                                                                        platform::LoadSceneMode mode,
                                                                                        bool activeOnLoad) {
    // Going from "Home" to "Game", this carries old {Home}, targets {Game} and active Game while
    // CurrentSceneName is still Home. The finish signal repeats those values, which is why the old
    // name is kept in a local once the static has changed.
    FireStart(CurrentSceneName, {sceneName}, sceneName);
    std::string old = CurrentSceneName;
    // The new scene's objects read the name while they wake, so it is set before the load and put
    // back when the load fails.
    CurrentSceneName = sceneName;
    platform::SceneInstance record;
    try {
        // Loading and activation are separate steps here: activeOnLoad decides below whether this
        // method activates the scene or leaves that to whoever holds the returned instance.
        record = co_await AwaitScene(GameAssets->LoadSceneAsync(sceneName, mode, false));
    } catch (...) {
        CurrentSceneName = old;
        ReportFailure(sceneName, std::current_exception());
        throw;
    }
    if (mode == platform::LoadSceneMode::Single) {
        // A single load replaces every scene when it activates, the old one with them. Unloading
        // the old scene by hand before that would unload the last loaded scene, which the engine
        // refuses; after it, the asset library only lets go of the old scene's load.
        if (activeOnLoad) {
            co_await record.ActivateAsync()->AsTask();
            co_await UnloadSceneAsync(old);
        } else if (const auto& operation = record.Operation()) {
            // The caller activates later, possibly after this coroutine has ended, so the clean-up
            // hangs on the operation's completion. Capturing the asset library and the old name by
            // value keeps both alive until then. The finish signal on this path therefore means
            // loaded, not activated.
            operation->OnCompleted([assets = GameAssets, old](platform::AsyncOperation&) {
                auto unloading = assets->UnloadSceneAsync(old);
                assets->UnloadUnusedAssets(old).Forget();
            });
        }
    } else {
        // An additive load replaces nothing, so the old scene has to be unloaded explicitly.
        // Activation is started but not awaited, so the method can return before it has finished.
        co_await UnloadSceneAsync(old);
        if (activeOnLoad) record.ActivateAsync();
    }
    platform::Resources::UnloadUnusedAssetsAsync().Forget();
    FireFinish(old, {sceneName}, sceneName);
    co_return record;
}

platform::Task<> SceneDirector::LoadSingleSceneFromBuildAsync(std::string sceneName) {
    FireStart(CurrentSceneName, {sceneName}, sceneName);
    std::string old = CurrentSceneName;
    CurrentSceneName = sceneName;
    try {
        auto operation = platform::SceneManager::LoadSceneAsync(sceneName, platform::LoadSceneMode::Single);
        // An empty operation becomes an exception, so a scene missing from the package takes the
        // same restore, report and rethrow path as a load that fails midway.
        if (!operation) throw std::runtime_error("Scene '" + sceneName + "' is not packaged with the application");
        co_await operation->AsTask();
    } catch (...) {
        CurrentSceneName = old;
        ReportFailure(sceneName, std::current_exception());
        throw;
    }
    // The single load has already replaced the old scene; this releases the asset library's hold
    // on it, if it has one.
    co_await UnloadSceneAsync(old);
    platform::Resources::UnloadUnusedAssetsAsync().Forget();
    FireFinish(old, {sceneName}, sceneName);
}

platform::Task<> SceneDirector::LoadMultipleSceneAsync(std::string activesScene, std::vector<std::string> sceneNames) {
    FireStart(CurrentSceneName, sceneNames, activesScene);
    std::string old = CurrentSceneName;
    CurrentSceneName = activesScene;
    try {
        std::vector<platform::Task<>> waits;
        std::vector<foundation::SceneHandle> loads;
        for (size_t i = 0; i < sceneNames.size(); ++i) {
            // For {A, B, C}, A loads as Single and clears the previous scenes, then B and C are
            // added beside it. The order of sceneNames therefore matters, even though the active
            // scene is chosen by name.
            auto mode = i == 0 ? platform::LoadSceneMode::Single : platform::LoadSceneMode::Additive;
            loads.push_back(GameAssets->LoadSceneAsync(sceneNames[i], mode, true));
            waits.push_back(loads.back().Untyped().Task());
        }
        waits.push_back(platform::Resources::UnloadUnusedAssetsAsync());
        GameAssets->UnloadUnusedAssets(old).Forget();
        // All loads run side by side, and the handles stay in loads so that their results can be
        // read by index once every wait is over. Reading a result earlier would find a scene that
        // may not be loaded.
        co_await platform::WhenAll(waits);
        // The active scene is set only if activesScene appears in sceneNames; otherwise the
        // engine's choice stands, while CurrentSceneName and the signals still carry the requested
        // name.
        for (size_t i = 0; i < sceneNames.size(); ++i)
            if (sceneNames[i] == activesScene) platform::SceneManager::SetActiveScene(loads[i].Result().scene());
    } catch (...) {
        CurrentSceneName = old;
        ReportFailure(activesScene, std::current_exception());
        throw;
    }
    FireFinish(old, sceneNames, activesScene);
}

platform::Task<platform::SceneInstance> SceneDirector::ReloadCurrentScene() {
    std::string name = CurrentSceneName;
    FireStart(name, {name}, name);
    platform::SceneInstance record;
    try {
        auto unloading = GameAssets->UnloadSceneAsync(name);
        bool unloaded = true;
        try {
            // A failed unload is caught here and only leads to a warning, so it does not reach the
            // outer handler and abort the reload. An invalid handle means there is nothing to wait
            // for and counts as unloaded.
            if (unloading.IsValid()) co_await unloading.Untyped().Task();
        } catch (...) {
            unloaded = false;
        }
        // The engine keeps the last loaded scene; the single load below replaces it all the same.
        if (!unloaded) platform::Console::Warning("Reloading " + name + " over itself: it could not be unloaded first");
        // The static may have changed during the wait above, so it is set again from the local
        // copy before the new scene's objects wake.
        CurrentSceneName = name;
        record = co_await AwaitScene(GameAssets->LoadSceneAsync(name, platform::LoadSceneMode::Single, true));
    } catch (...) {
        ReportFailure(name, std::current_exception());
        throw;
    }
    FireFinish(name, {name}, name);
    co_return record;
}

// Taking the name by value keeps it valid across the wait. Unused assets are released only after
// the unload ends, since until then the scene may still be using them.
platform::Task<> SceneDirector::UnloadSceneAsync(std::string sceneName) {
    auto unloading = GameAssets->UnloadSceneAsync(sceneName);
    // A scene the asset library did not load (one packaged with the application) has nothing to wait for.
    if (unloading.IsValid()) co_await unloading.Untyped().Task();
    GameAssets->UnloadUnusedAssets(sceneName).Forget();
}

} // namespace ui

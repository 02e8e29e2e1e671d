// ScreenManager: keeps the stack of active presenters in step with the presenters' own reports
// (show, close, manual registration, self-destruction); it never opens or closes a view itself.
// One instance for the run, on an object of its own under the project-wide container; each scene
// hands it its layers, and every scene load makes it forget every presenter. A load still in
// flight when that happens is forgotten too: it still yields its presenter to whoever asked, but
// the presenter is not cached.
#pragma once

#include "platform/core/Subscription.h"
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "foundation/assets/IGameAssets.h"
#include "foundation/log/ILogService.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Component.h"
#include "ui/screenflow/IScreenManager.h"
#include "ui/screenflow/ScreenFlowSignals.h"

namespace ui {

class ScreenManager : public platform::Component, public IScreenManager, public platform::di::IDisposable {
public:
    using InjectMethod = platform::di::Deps<platform::di::SignalBus, foundation::ILogService, foundation::IGameAssets>;
    void Construct(std::shared_ptr<platform::di::SignalBus> signalBusParam, std::shared_ptr<foundation::ILogService> logServiceParam,
                   std::shared_ptr<foundation::IGameAssets> gameAssetsParam) {
        Init(std::move(signalBusParam), std::move(logServiceParam), std::move(gameAssetsParam));
    }
    void Init(std::shared_ptr<platform::di::SignalBus> signalBusParam, std::shared_ptr<foundation::ILogService> logServiceParam,
              std::shared_ptr<foundation::IGameAssets> gameAssetsParam);
    void Dispose() override;

    using IScreenManager::GetScreen;
    platform::Task<std::shared_ptr<IScreenPresenter>> GetScreen(std::type_index type, std::string typeName,
                                                                 PresenterFactory factory) override;
    platform::Task<> CloseCurrentScreen() override;
    void CloseAllScreen() override;
    platform::Task<> CloseAllScreenAsync() override;
    void CleanUpAllScreen() override;

    platform::Ref<platform::Transform> CurrentRootScreen() const override { return currentRootScreen; }
    void SetCurrentRootScreen(platform::Ref<platform::Transform> value) override { currentRootScreen = std::move(value); }
    platform::Ref<platform::Transform> CurrentHiddenRoot() const override { return currentHiddenRoot; }
    void SetCurrentHiddenRoot(platform::Ref<platform::Transform> value) override { currentHiddenRoot = std::move(value); }
    platform::Ref<platform::Transform> CurrentOverlayRoot() const override { return currentOverlayRoot; }
    void SetCurrentOverlayRoot(platform::Ref<platform::Transform> value) override { currentOverlayRoot = std::move(value); }
    platform::Ref<RootUICanvas> GetRootUICanvas() const override { return rootUICanvas; }
    void SetRootUICanvas(platform::Ref<RootUICanvas> value) override { rootUICanvas = std::move(value); }
    const platform::ReactiveProperty<std::shared_ptr<IScreenPresenter>>& CurrentActiveScreen() const override {
        return currentActiveScreen;
    }
    platform::Ref<platform::Transform> LayerOf(const IScreenPresenter& presenter) const override;

    void EnableBackToClose(bool enable) { enableBackToClose = enable; }
    void QuitApplication();

    static bool CheckScreenIsPopup(const IScreenPresenter& presenter);
    static bool CheckPopupIsOverlay(const IScreenPresenter& presenter);

    // Read access for diagnostics and tests.
    const std::vector<std::shared_ptr<IScreenPresenter>>& ActiveScreens() const { return activeScreens; }
    const std::shared_ptr<IScreenPresenter>& PreviousActiveScreen() const { return previousActiveScreen; }
    size_t CachedCount() const { return typeToLoadedScreenPresenter.size(); }
    size_t PendingCount() const { return typeToPendingScreen.size(); }

    void OnShowScreen(const ScreenShowSignal& signal);
    void OnCloseScreen(const ScreenCloseSignal& signal);
    void OnManualInitScreen(const ManualInitScreenSignal& signal);
    void OnDestroyScreen(const ScreenSelfDestroyedSignal& signal);
    void OnPopupBlurBgShowed();

protected:
    void Update() override;
    void OnDestroy() override;

private:
    platform::Task<std::shared_ptr<IScreenPresenter>> InstantiateScreen(std::type_index type, std::string typeName,
                                                                         PresenterFactory factory);
    void SetCurrent(std::shared_ptr<IScreenPresenter> presenter) { currentActiveScreen.SetValue(std::move(presenter)); }

    std::vector<std::shared_ptr<IScreenPresenter>> activeScreens;
    platform::ReactiveProperty<std::shared_ptr<IScreenPresenter>> currentActiveScreen;
    std::shared_ptr<IScreenPresenter> previousActiveScreen;
    std::unordered_map<std::type_index, std::shared_ptr<IScreenPresenter>> typeToLoadedScreenPresenter;
    std::unordered_map<std::type_index, platform::Task<std::shared_ptr<IScreenPresenter>>> typeToPendingScreen;
    bool enableBackToClose = false;
    platform::Ref<platform::Transform> currentRootScreen, currentHiddenRoot, currentOverlayRoot;
    platform::Ref<RootUICanvas> rootUICanvas;
    std::shared_ptr<platform::di::SignalBus> signalBus;
    std::shared_ptr<foundation::ILogService> logService;
    std::shared_ptr<foundation::IGameAssets> gameAssets;
    std::vector<platform::Subscription> subscriptions_;
    // Counts clean-ups, so a load can tell that the scene it started in is gone.
    int generation_ = 0;
};

} // namespace ui

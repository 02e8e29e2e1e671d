// The feature template's loading screen: it drives the start of the game. Its view already stands
// in the loading scene; once the view is ready the screen opens itself and starts, side by side,
// the pool of audio sources, the preload hook, the wait for the first app-open ad, the reading of
// the design tables and the loading of the player's records, with the bar following them. When
// all are done it loads and activates the next scene itself, reports two loading times to
// analytics and asks for the first banner at the moments the banner-load strategy names.
//
// Contracts: main thread only (progress raised on other threads is applied on the main thread).
// The hooks are virtual so a game's own loading screen can add its steps. A step that fails is
// written through the log service as an error naming the step; the screen then stays where it
// is and the next scene is not opened. The shown ratio never passes 1, whatever the steps add up
// to; the counted progress and steps are kept as they are.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <mutex>
#include <vector>

#include "blueprint/flow/BlueprintReaderManager.h"
#include "features/ads/FeatureAdsServices.h"
#include "features/loading/FeatureLoadingScreenView.h"
#include "features/templates/FeaturePresenterTemplates.h"
#include "features/userdata/FeatureDataState.h"
#include "features/userdata/FeatureUserDataManager.h"
#include "foundation/assets/IGameAssets.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "platform/async/Awaitables.h"
#include "platform/async/WhenAll.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Subscription.h"
#include "platform/core/TypeRegistry.h"
#include "services/ads/AdSettings.h"
#include "services/analytics/AnalyticServices.h"

namespace features {

class FeatureLoadingScreenPresenter : public FeatureBaseScreenPresenterTemplate<FeatureLoadingScreenView> {
    using Base = FeatureBaseScreenPresenterTemplate<FeatureLoadingScreenView>;

public:
    static constexpr const char* ViewKey = "FeatureLoadingScreenView";
    static constexpr const char* LoadingSceneName = "0.LoadingScene";
    static constexpr const char* MainSceneName = "1.MainScene";
    static constexpr float DefaultBufferStep = 0.12f;
    static constexpr int AudioSourcePoolSize = 3;

    using Inject = platform::di::Deps<platform::di::SignalBus, features::FeatureAdsServices, blueprint::BlueprintReaderManager,
                                      FeatureUserDataManager, services::IAnalyticServices, foundation::ObjectPoolManager,
                                      foundation::IGameAssets, ui::GameQueueActionContext, foundation::ILogService,
                                      ui::ScreenManager, ui::SceneDirector>;
    FeatureLoadingScreenPresenter(std::shared_ptr<platform::di::SignalBus> signalBus,
                                  std::shared_ptr<features::FeatureAdsServices> featureAdsServices,
                                  std::shared_ptr<blueprint::BlueprintReaderManager> blueprintReaderManager,
                                  std::shared_ptr<FeatureUserDataManager> userDataManager,
                                  std::shared_ptr<services::IAnalyticServices> analyticServices,
                                  std::shared_ptr<foundation::ObjectPoolManager> objectPoolManager,
                                  std::shared_ptr<foundation::IGameAssets> gameAssets,
                                  std::shared_ptr<ui::GameQueueActionContext> gameQueueActionContext,
                                  std::shared_ptr<foundation::ILogService> logService,
                                  std::shared_ptr<ui::ScreenManager> screenManager,
                                  std::shared_ptr<ui::SceneDirector> sceneDirector);
    ~FeatureLoadingScreenPresenter() override;

    // The data state arrives as an injected field, beside the log service of the kit's base.
    using InjectMethod = platform::di::Deps<platform::di::Optional<foundation::ILogService>, FeatureDataState>;
    void Construct(std::shared_ptr<foundation::ILogService> logService, std::shared_ptr<FeatureDataState> dataState);

    // ---- hooks a game's loading screen may override ----
    virtual std::string NextSceneName() const { return MainSceneName; }
    // Extra progress added by every progress signal received.
    virtual float BufferStep() const { return bufferStep; }
    virtual void SetBufferStep(float value) { bufferStep = value; }
    virtual std::string GetLoadingText() { return "Loading {0}%"; }
    virtual platform::Task<> LoadNextScene();
    // Shows the mediation banner when `strategy` is the configured banner-load strategy.
    virtual void ShowFirstBannerAd(services::BannerLoadStrategy strategy);
    virtual void OnAfterLoading() {}
    virtual foundation::SceneHandle LoadSceneAsync();
    virtual platform::Task<> OnBlueprintLoaded();
    virtual platform::Task<> OnUserDataLoaded();
    virtual platform::Task<> OnBlueprintAndUserDataLoaded() { return platform::CompletedTask(); }
    virtual platform::Task<> OnLoadingCompleted() { return platform::CompletedTask(); }
    virtual platform::Task<> Preload() { return platform::CompletedTask(); }

    // ---- presenter hooks ----
    // Starts the loading and completes at once; the loading goes on by itself.
    platform::Task<> BindData() override;
    void Dispose() override;

    // ---- state ----
    // The first app-open ad has closed or failed to show.
    bool IsClosedFirstOpen() const { return isClosedFirstOpen; }
    // Completed steps, fractional.
    float LoadingProgress() const { return loadingProgress; }
    // Tracked steps plus one.
    int LoadingSteps() const { return loadingSteps; }
    // Root of the loading pools; it survives scene loads.
    const platform::Ref<platform::GameObject>& ObjectPoolContainer() const { return objectPoolContainer; }

protected:
    void OnViewReady() override;

    // Shows loadingProgress / loadingSteps on the view, at most 1.
    void SetLoadingProgress(float value);
    void SetIsClosedFirstOpen(bool value) { isClosedFirstOpen = value; }

    // One more step, done when `task` completes.
    platform::Task<> TrackProgress(platform::Task<> task);
    // One more step, fed by the progress signal T: each raise adds its increase of Percent and the
    // buffer step; the first raise at 1 or more ends the step.
    template <class T>
    void TrackProgress();
    // One more step, fed by the load's reported progress; gives the load's result.
    template <class T>
    platform::Task<platform::AssetResult<T>> TrackProgress(platform::AssetHandleOf<T> handle);
    // Loads `keys` for the next scene, each load tracked as a step; completes when all have.
    template <class T>
    platform::Task<> PreloadAssets(std::vector<std::string> keys);

    // Starts `step` inside a guard that writes its failure, naming it, through the log service.
    platform::Task<> RunStep(std::string name, std::function<platform::Task<>()> step);

    std::shared_ptr<FeatureLoadingScreenPresenter> Self() {
        return std::static_pointer_cast<FeatureLoadingScreenPresenter>(this->shared_from_this());
    }

    std::shared_ptr<FeatureDataState> featureDataState;
    const std::shared_ptr<features::FeatureAdsServices> FeatureAdsServices;
    const std::shared_ptr<blueprint::BlueprintReaderManager> BlueprintReaderManager;
    const std::shared_ptr<FeatureUserDataManager> UserDataManager;
    const std::shared_ptr<services::IAnalyticServices> AnalyticServices;
    const std::shared_ptr<foundation::ObjectPoolManager> ObjectPoolManager;
    const std::shared_ptr<foundation::IGameAssets> GameAssets;
    int loadingSteps = 0;
    platform::Ref<platform::GameObject> objectPoolContainer;

private:
    // What a tracked progress signal has added so far.
    struct SignalStep {
        float local = 0;
        bool done = false;
        platform::Subscription subscription;
        // Raises from pool threads waiting for the main thread. Which thread raised which count
        // depends on the threads' speed; taken in rising order, what reaches the screen does not.
        std::mutex handoverMutex;
        std::vector<float> handedOver;
    };

    void ApplySignalProgress(SignalStep& step, float percent);
    platform::Task<> WaitForAoa();
    platform::Task<> LoadBlueprint();
    platform::Task<> LoadUserData();
    platform::Task<> LoadData();
    platform::Task<> CreateAudioSourcePool();
    platform::Task<> RunLoading(std::vector<platform::Task<>> steps);
    // Milliseconds on the engine's unscaled clock since `startSeconds`.
    static int64_t MillisecondsSince(double startSeconds);
    void TrackLoadingTime(const char* eventName, int64_t milliseconds);

    float bufferStep = DefaultBufferStep;
    bool isClosedFirstOpen = false;
    float loadingProgress = 0;
    std::vector<platform::Subscription> aoaSubscriptions;
    std::vector<std::shared_ptr<SignalStep>> signalSteps;
};

template <class T>
void FeatureLoadingScreenPresenter::TrackProgress() {
    ++loadingSteps;
    auto step = std::make_shared<SignalStep>();
    std::weak_ptr<SignalStep> weakStep = step;
    std::weak_ptr<FeatureLoadingScreenPresenter> weakSelf = Self();
    // The table reading raises its progress on pool threads: only the main thread applies it.
    step->subscription = this->SignalBus->template Subscribe<T>([weakStep, weakSelf](const T& signal) {
        float percent = signal.Percent();
        auto& loop = platform::FrameLoop::Main();
        if (loop.IsMainThread()) {
            auto self = weakSelf.lock();
            auto tracked = weakStep.lock();
            if (self && tracked) self->ApplySignalProgress(*tracked, percent);
            return;
        }
        auto tracked = weakStep.lock();
        if (!tracked) return;
        {
            std::lock_guard lock(tracked->handoverMutex);
            tracked->handedOver.push_back(percent);
            if (tracked->handedOver.size() > 1) return;  // the hand-over already posted takes this one too
        }
        loop.Post([weakStep, weakSelf] {
            auto self = weakSelf.lock();
            auto step = weakStep.lock();
            if (!self || !step) return;
            std::vector<float> percents;
            {
                std::lock_guard lock(step->handoverMutex);
                percents.swap(step->handedOver);
            }
            std::sort(percents.begin(), percents.end());
            for (float p : percents) self->ApplySignalProgress(*step, p);
        });
    });
    signalSteps.push_back(std::move(step));
}

template <class T>
platform::Task<platform::AssetResult<T>> FeatureLoadingScreenPresenter::TrackProgress(platform::AssetHandleOf<T> handle) {
    auto self = Self();
    ++loadingSteps;
    float local = 0;
    while (handle.IsValid() && !handle.IsDone()) {
        float p = handle.PercentComplete();
        if (p != local) {
            SetLoadingProgress(loadingProgress + (p - local));
            local = p;
        }
        co_await platform::NextFrame();
    }
    auto loading = handle.Task();
    platform::AssetResult<T> result = co_await loading;
    SetLoadingProgress(loadingProgress + (1.0f - local));
    co_return result;
}

template <class T>
platform::Task<> FeatureLoadingScreenPresenter::PreloadAssets(std::vector<std::string> keys) {
    auto self = Self();
    std::vector<platform::Task<platform::AssetResult<T>>> loads;
    for (auto& handle : GameAssets->template PreloadAsync<T>(NextSceneName(), keys)) loads.push_back(TrackProgress<T>(handle));
    auto all = platform::WhenAll(std::move(loads));
    co_await all;
}

// The loading screen with its screen attribute (view key "FeatureLoadingScreenView") and its view.
void RegisterLoadingScreenTypes(platform::TypeRegistry& registry);

} // namespace features

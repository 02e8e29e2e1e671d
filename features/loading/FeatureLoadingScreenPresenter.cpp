/*
 * Runs the game's loading screen: pool creation, preloading, the wait for the app-open ad and the
 * loading of blueprints and user data go on side by side, and then the next scene is swapped in.
 * BindData starts the steps and returns without waiting; RunLoading awaits them and goes on to
 * OnLoadingCompleted and LoadNextScene only if none failed. RunStep logs a failure under the
 * step's name and passes it on. Progress is shared through loadingProgress and loadingSteps, whose
 * quotient drives the bar.
 */
#include "features/loading/FeatureLoadingScreenPresenter.h"

#include <algorithm>

#include "foundation/audio/AudioService.h"
#include "platform/core/Console.h"
#include "platform/core/Time.h"
#include "platform/di/Injectable.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "services/ads/AdSignals.h"
#include "services/analytics/AnalyticsEvents.h"
#include "ui/screenflow/ScreenAttributes.h"
#include "ui/screenflow/ScreenFlowSignals.h"

namespace features {

FeatureLoadingScreenPresenter::FeatureLoadingScreenPresenter(
    std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<features::FeatureAdsServices> featureAdsServices,
    std::shared_ptr<blueprint::BlueprintReaderManager> blueprintReaderManager,
    std::shared_ptr<FeatureUserDataManager> userDataManager, std::shared_ptr<services::IAnalyticServices> analyticServices,
    std::shared_ptr<foundation::ObjectPoolManager> objectPoolManager, std::shared_ptr<foundation::IGameAssets> gameAssets,
    std::shared_ptr<ui::GameQueueActionContext> gameQueueActionContext, std::shared_ptr<foundation::ILogService> logService,
    std::shared_ptr<ui::ScreenManager> screenManager, std::shared_ptr<ui::SceneDirector> sceneDirector)
    : Base(std::move(signalBus), std::move(gameQueueActionContext), std::move(logService), std::move(screenManager),
           std::move(sceneDirector)),
      FeatureAdsServices(std::move(featureAdsServices)),
      BlueprintReaderManager(std::move(blueprintReaderManager)),
      UserDataManager(std::move(userDataManager)),
      AnalyticServices(std::move(analyticServices)),
      ObjectPoolManager(std::move(objectPoolManager)),
      GameAssets(std::move(gameAssets)) {}

FeatureLoadingScreenPresenter::~FeatureLoadingScreenPresenter() = default;

// The data state arrives here and not through the constructor, so the two loaded hooks check it
// for null before they set their flags.
void FeatureLoadingScreenPresenter::Construct(std::shared_ptr<foundation::ILogService> logService,
                                              std::shared_ptr<FeatureDataState> dataState) {
    Base::Construct(std::move(logService));
    featureDataState = std::move(dataState);
}

// ---------------------------------------------------------------- presenter hooks

void FeatureLoadingScreenPresenter::OnViewReady() {
    Base::OnViewReady();
    View->loadingText = GetLoadingText();
    OpenViewAsync().Forget();
}

void FeatureLoadingScreenPresenter::Dispose() {
    Base::Dispose();
    // An empty list also lets a later BindData subscribe again, since it does so only when there
    // are no subscriptions.
    aoaSubscriptions.clear();
}

platform::Task<> FeatureLoadingScreenPresenter::BindData() {
    ShowFirstBannerAd(services::BannerLoadStrategy::Instantiate);
    if (aoaSubscriptions.empty()) {
        // The handler holds a weak pointer, so the signal bus does not keep the presenter alive.
        std::weak_ptr<FeatureLoadingScreenPresenter> weak = Self();
        auto onAoaClosed = [weak] {
            if (auto self = weak.lock()) self->SetIsClosedFirstOpen(true);
        };
        aoaSubscriptions.push_back(SignalBus->Subscribe<services::AppOpenFullScreenContentClosedSignal>(onAoaClosed));
        // A failed ad counts as closed; otherwise WaitForAoa could wait forever for a close that
        // never comes.
        aoaSubscriptions.push_back(SignalBus->Subscribe<services::AppOpenFullScreenContentFailedSignal>(onAoaClosed));
    }
    auto& pools = platform::GameObject::Create("objectPoolContainer");
    // The next scene is loaded in single mode, which would destroy this container and the pooled
    // objects under it.
    platform::DontDestroyOnLoad(pools);
    objectPoolContainer = platform::Ref<platform::GameObject>(pools);
    // The count is reset before any step starts, because TrackProgress raises it as the steps
    // begin. Starting at 1 also keeps the divisor in SetLoadingProgress above zero.
    loadingSteps = 1;
    SetLoadingProgress(0);

    double start = platform::Time::unscaledTimeAsDouble();
    std::vector<platform::Task<>> steps;
    steps.push_back(RunStep("CreatePool", [this] { return TrackProgress(CreateAudioSourcePool()); }));
    steps.push_back(RunStep("Preload", [this] { return Preload(); }));
    steps.push_back(RunStep("WaitForAoa", [this] { return TrackProgress(WaitForAoa()); }));
    // LoadData is not wrapped in RunStep because it wraps its own parts; a second wrapper would
    // log the same failure twice.
    steps.push_back(LoadData());
    RunLoading(std::move(steps)).Forget();

    // Measures the starting of the work, not its completion.
    int64_t milliseconds = MillisecondsSince(start);
    Logger->Log("Game Loading Time: " + std::to_string(milliseconds) + "ms", foundation::LogLevel::LOG);
    TrackLoadingTime("GameLoadingTime", milliseconds);
    return platform::CompletedTask();
}

// ---------------------------------------------------------------- the steps

platform::Task<> FeatureLoadingScreenPresenter::RunStep(std::string name, std::function<platform::Task<>()> step) {
    // Holding a shared pointer keeps the presenter alive across the await, as the step functions
    // capture a bare this. The other coroutines here do the same.
    auto self = Self();
    try {
        // The step is started inside the try block, so an exception thrown before it returns a
        // task is logged too.
        auto running = step();
        co_await running;
    } catch (...) {
        std::string text = "Loading step ";
        text += name;
        text += " failed: ";
        text += platform::DescribeException(std::current_exception());
        Logger->Error(text);
        throw;
    }
}

platform::Task<> FeatureLoadingScreenPresenter::CreateAudioSourcePool() {
    auto self = Self();
    platform::Transform* root = objectPoolContainer ? &objectPoolContainer->transform() : nullptr;
    auto creating = ObjectPoolManager->CreatePool(foundation::AudioService::AudioSourceKey, AudioSourcePoolSize, root);
    co_await creating;
}

// Waits on one of two conditions, checked anew each time. Until an ad has opened, the wait ends
// once more than LoadingTimeToShowAOA has passed; after one has opened, the time limit no longer
// counts and only its closing or failure ends the wait. With a limit of 5 seconds and an ad opened
// at second 4, loading goes on when the ad closes, even at second 30.
platform::Task<> FeatureLoadingScreenPresenter::WaitForAoa() {
    auto self = Self();
    double start = platform::Time::unscaledTimeAsDouble();
    auto over = [this, start] {
        if (FeatureAdsServices->IsOpenedAOAFirstOpen) return isClosedFirstOpen;
        return platform::Time::unscaledTimeAsDouble() - start > FeatureAdsServices->LoadingTimeToShowAOA();
    };
    co_await platform::WaitUntil(over);
}

platform::Task<> FeatureLoadingScreenPresenter::LoadBlueprint() {
    auto self = Self();
    // Both progress signals are tracked before the load starts, so that early reports are not
    // missed.
    TrackProgress<blueprint::LoadBlueprintDataProgressSignal>();
    TrackProgress<blueprint::ReadBlueprintProgressSignal>();
    auto loading = BlueprintReaderManager->LoadBlueprint();
    co_await loading;
    auto loaded = OnBlueprintLoaded();
    co_await loaded;
}

platform::Task<> FeatureLoadingScreenPresenter::LoadUserData() {
    auto self = Self();
    auto loading = TrackProgress(UserDataManager->LoadUserData());
    co_await loading;
    auto loaded = OnUserDataLoaded();
    co_await loaded;
}

// Blueprints and user data load together, and the combined hook runs only after both have
// succeeded. If either fails, WhenAll throws and the hook is skipped.
platform::Task<> FeatureLoadingScreenPresenter::LoadData() {
    auto self = Self();
    std::vector<platform::Task<>> both;
    both.push_back(RunStep("LoadBlueprint", [this] { return LoadBlueprint(); }));
    both.push_back(RunStep("LoadUserData", [this] { return LoadUserData(); }));
    auto all = platform::WhenAll(std::move(both));
    co_await all;
    std::function<platform::Task<>()> hook = [this] { return OnBlueprintAndUserDataLoaded(); };
    auto after = RunStep("OnBlueprintAndUserDataLoaded", hook);
    co_await after;
}

// BindData does not await this task, so failures end here and are not thrown further. A failure in
// the first group stops the flow before OnLoadingCompleted, and one in OnLoadingCompleted keeps
// LoadNextScene from running.
platform::Task<> FeatureLoadingScreenPresenter::RunLoading(std::vector<platform::Task<>> steps) {
    auto self = Self();
    // Each step wrote its own failure; the screen stays as it is.
    bool failed = false;
    try {
        auto all = platform::WhenAll(std::move(steps));
        co_await all;
    } catch (...) {
        failed = true;
    }
    if (failed) co_return;
    try {
        std::function<platform::Task<>()> completed = [this] { return OnLoadingCompleted(); };
        auto completing = RunStep("OnLoadingCompleted", completed);
        co_await completing;
        std::function<platform::Task<>()> next = [this] { return LoadNextScene(); };
        auto loading = RunStep("LoadNextScene", next);
        co_await loading;
    } catch (...) {
    }
}

platform::Task<> FeatureLoadingScreenPresenter::OnBlueprintLoaded() {
    if (featureDataState) featureDataState->IsBlueprintLoaded = true;
    return platform::CompletedTask();
}

platform::Task<> FeatureLoadingScreenPresenter::OnUserDataLoaded() {
    if (featureDataState) featureDataState->IsLocalDataLoaded = true;
    return platform::CompletedTask();
}

// ---------------------------------------------------------------- progress

void FeatureLoadingScreenPresenter::SetLoadingProgress(float value) {
    loadingProgress = value;
    // The raw value is stored even when there is no view to show it. Progress 2.5 of 5 steps gives
    // 0.5; the cap at 1 is needed because signal steps add BufferStep on top of their percentage.
    if (!View || loadingSteps <= 0) return;
    View->SetProgress(std::min(1.0f, loadingProgress / static_cast<float>(loadingSteps)));
}

// Counts the task as one step at once but credits it only when it succeeds. From a count of 1 and
// progress 0, one tracked task makes the count 2, and its completion moves the bar to 1/2. A task
// that throws adds nothing.
platform::Task<> FeatureLoadingScreenPresenter::TrackProgress(platform::Task<> task) {
    auto self = Self();
    ++loadingSteps;
    co_await task;
    SetLoadingProgress(loadingProgress + 1);
}

void FeatureLoadingScreenPresenter::ApplySignalProgress(SignalStep& step, float percent) {
    if (step.done) return;
    SetLoadingProgress(loadingProgress + (percent - step.local) + BufferStep());
    step.local = percent;
    if (percent >= 1) {
        step.done = true;
        step.subscription.End();
    }
}

// ---------------------------------------------------------------- the next scene

foundation::SceneHandle FeatureLoadingScreenPresenter::LoadSceneAsync() {
    // The final false leaves activation to LoadNextScene, which calls ActivateAsync once the view
    // has finished.
    return GameAssets->LoadSceneAsync(NextSceneName(), platform::LoadSceneMode::Single, false);
}

platform::Task<> FeatureLoadingScreenPresenter::LoadNextScene() {
    auto self = Self();
    ui::SceneDirector::CurrentSceneName = LoadingSceneName;
    double start = platform::Time::unscaledTimeAsDouble();
    const std::string next = NextSceneName();
    SignalBus->Fire(ui::StartLoadingNewSceneSignal{{ui::SceneDirector::CurrentSceneName}, {next}, next});

    auto loading = TrackProgress<platform::SceneInstance>(LoadSceneAsync());
    platform::SceneInstance scene = co_await loading;
    // The view completes its bar before activation replaces the loading scene. Without a view
    // there is nothing to wait for.
    auto completing = View ? View->CompleteLoading() : platform::CompletedTask();
    co_await completing;
    if (auto activation = scene.ActivateAsync()) {
        auto activating = activation->AsTask();
        co_await activating;
    }
    // The single load replaced the loading scene; the asset library lets go of its load, if it made it.
    GameAssets->UnloadSceneAsync(LoadingSceneName);

    // The name changes before the signal is fired, so a listener that reads CurrentSceneName
    // already sees the new scene.
    ui::SceneDirector::CurrentSceneName = next;
    SignalBus->Fire(ui::FinishLoadingNewSceneSignal{{ui::SceneDirector::CurrentSceneName}, {next}, next});
    int64_t milliseconds = MillisecondsSince(start);
    Logger->Log("Loading Main Scene Time: " + std::to_string(milliseconds) + "ms", foundation::LogLevel::LOG);
    TrackLoadingTime("LoadingMainSceneTime", milliseconds);
    platform::Resources::UnloadUnusedAssetsAsync().Forget();
    ShowFirstBannerAd(services::BannerLoadStrategy::AfterLoading);
    OnAfterLoading();
}

// Called once before loading and once after it, each time with a different strategy; the banner is
// shown only at the call that matches the configured one.
void FeatureLoadingScreenPresenter::ShowFirstBannerAd(services::BannerLoadStrategy strategy) {
    if (strategy == FeatureAdsServices->BannerLoadStrategy()) FeatureAdsServices->ShowMediationBanner(320, 50);
}

// ---------------------------------------------------------------- analytics

int64_t FeatureLoadingScreenPresenter::MillisecondsSince(double startSeconds) {
    // The cast drops fractions of a millisecond: 1.2345 seconds gives 1234. Unscaled time keeps
    // the result independent of the game's time scale.
    return static_cast<int64_t>((platform::Time::unscaledTimeAsDouble() - startSeconds) * 1000.0);
}

void FeatureLoadingScreenPresenter::TrackLoadingTime(const char* eventName, int64_t milliseconds) {
    auto event = std::make_shared<services::CustomEvent>();
    event->EventName = eventName;
    event->EventProperties["timeMilis"] = milliseconds;
    AnalyticServices->Track(event);
}

// Registers the presenter for injection together with the view key that links it to its screen,
// and the view type beside it.
void RegisterLoadingScreenTypes(platform::TypeRegistry& registry) {
    platform::di::RegisterInjectable<FeatureLoadingScreenPresenter>(registry).Attr(
        ui::ScreenInfoAttribute(FeatureLoadingScreenPresenter::ViewKey));
    registry.Register<FeatureLoadingScreenView>();
}

} // namespace features

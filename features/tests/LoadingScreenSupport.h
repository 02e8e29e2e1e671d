// Support of the loading-screen tests: a project like the game's start (the packaged design tables
// in resource mode, the player's records, the asset library and pools, the screen flow, the ads
// facade over scripted ads), a loading scene with the view standing under its UI root and the
// presenter registered by the scene's installer, and a main scene the test registers. Each frame
// of a run is sampled: what the bar and its text show, and what the presenter has counted.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "blueprint/RegisterTypes.h"
#include "blueprint/flow/BlueprintConfig.h"
#include "blueprint/flow/BlueprintServicesInstaller.h"
#include "features/RegisterTypes.h"
#include "features/loading/FeatureLoadingScreenPresenter.h"
#include "features/signals/FeatureSignals.h"
#include "features/tests/AdsFacadeSupport.h"
#include "features/userdata/FeatureDataState.h"
#include "features/flying/FeatureFlyingAnimationController.h"
#include "features/userdata/FeatureLocalDataInstaller.h"
#include "foundation/RegisterTypes.h"
#include "foundation/assets/GameAssets.h"
#include "foundation/audio/AudioService.h"
#include "foundation/config/PlinthConfig.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "foundation/userdata/HandleLocalUserDataServices.h"
#include "platform/RegisterTypes.h"
#include "platform/assets/AssetSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/context/SceneContext.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "services/ads/AdSignals.h"
#include "services/analytics/AnalyticServices.h"
#include "services/analytics/AnalyticsEvents.h"
#include "ui/RegisterTypes.h"
#include "ui/queue/GameQueueActionServices.h"
#include "ui/root/BaseSceneInstaller.h"
#include "ui/root/ExtensionMethod.h"
#include "ui/root/KeystoneInstaller.h"
#include "ui/tests/RecordingAudioService.h"
#include "ui/root/RootUICanvasBuilder.h"
#include "ui/screenflow/ScreenFlowSignals.h"
#include "ui/tests/ScreenFlowFixture.h"

namespace loadingtest {

// Every event tracked, in order.
class RecordingAnalytics : public services::IAnalyticServices {
public:
    services::UserProperties& UserProperties() override { return properties; }
    void Start() override {}
    void Track(std::shared_ptr<services::IEvent> trackedEvent) override { events.push_back(std::move(trackedEvent)); }

    // The free-form events, by name in order.
    std::vector<std::string> CustomNames() const {
        // Events of other types fail the cast and are left out, so positions here don't match
        // those in `events`.
        std::vector<std::string> names;
        for (const auto& e : events)
            if (auto* custom = dynamic_cast<const services::CustomEvent*>(e.get())) names.push_back(custom->EventName);
        return names;
    }
    // The first event of that name, or null if none was tracked. The pointer is borrowed from
    // `events` and stays valid only while the event is held there.
    const services::CustomEvent* Custom(const std::string& name) const {
        for (const auto& e : events)
            if (auto* custom = dynamic_cast<const services::CustomEvent*>(e.get()); custom && custom->EventName == name)
                return custom;
        return nullptr;
    }

    std::vector<std::shared_ptr<services::IEvent>> events;

private:
    services::UserProperties properties{*this};
};

// The project's log service: every line with its level.
class LevelLog : public foundation::ILogService {
public:
    struct Line {
        foundation::LogLevel level;
        std::string text;
    };
    // The text is copied, since a string_view may point to a buffer that ends with the call.
    void Log(std::string_view line, foundation::LogLevel level) override { lines.push_back({level, std::string(line)}); }
    // The colour is dropped; the line counts as an ordinary LOG line.
    void LogWithColor(std::string_view line, std::optional<platform::Color>) override {
        lines.push_back({foundation::LogLevel::LOG, std::string(line)});
    }
    void Warning(std::string_view line) override { lines.push_back({foundation::LogLevel::WARNING, std::string(line)}); }
    void Error(std::string_view line) override { lines.push_back({foundation::LogLevel::ERROR, std::string(line)}); }
    // Kept at its own level, so At(ERROR) doesn't return exceptions; a test has to ask for
    // EXCEPTION.
    void Exception(const std::exception& e) override { lines.push_back({foundation::LogLevel::EXCEPTION, e.what()}); }
    // Only the exception's own text is kept, not the line passed with it.
    void Exception(const std::exception& e, std::string_view) override {
        lines.push_back({foundation::LogLevel::EXCEPTION, e.what()});
    }
    std::vector<std::string> At(foundation::LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.level == level) out.push_back(l.text);
        return out;
    }
    std::vector<Line> lines;
};

// An app-open ad service whose readiness the test decides.
class ScriptedAppOpen : public services::IAOAAdService {
public:
    bool IsAOAReady() override { return ready; }
    // Counts the call whatever `ready` says, so a show made too early is seen as well.
    void ShowAOAAds() override { ++shown; }
    bool ready = false;
    int shown = 0;
};

// What one frame showed.
struct Sample {
    // Unscaled game time in seconds, taken after the frame has run.
    double time = 0;
    float slider = 0;
    std::string text;
    float trueProgress = 0;
    float counted = 0;  // the presenter's progress over its steps, uncapped
    // False once the view is gone or before it is built; slider, text and trueProgress then hold
    // their defaults, not what the bar last showed.
    bool hasView = false;
};

// Name of the root object the main scene creates; MainSceneOpen() looks for it to tell that the
// scene is there.
inline constexpr const char* MainSceneMarker = "MainSceneMarker";

// SetUp prepares the engine, the project container and the catalog but opens no scene. A test may
// then change the catalog, `buildView`, `installPresenter` or the app-open ad, calls
// OpenLoadingScene(), and drives the frames with RunUntil() or RunSeconds(). Changes to the two
// functions have to come before the scene is built, because BuildLoadingScene() reads them at that
// moment.
class LoadingScreenTest : public adstest::FacadeTest {
protected:
    using Presenter = features::FeatureLoadingScreenPresenter;

    void SetUp() override {
        FacadeTest::SetUp();
        // The facade's bare scene gives way to the loading scene of these tests.
        platform::Engine::Reset();
        platform::ProjectContext::Reset();
        platform::AssetSystem::Reset();
        // Asset requests complete a frame later, not within the call that made them.
        platform::AssetSystem::SetCompletionDelayFrames(1);
        // Static state that outlives a test, so it is cleared here and again in TearDown.
        ui::SceneDirector::CurrentSceneName.clear();
        platform::Screen::SetResolution(1080, 1920);
        auto& registry = platform::TypeRegistry::Instance();
        platform::RegisterTypes(registry);
        foundation::RegisterTypes(registry);
        blueprint::RegisterTypes(registry);
        ui::RegisterTypes(registry);
        features::RegisterTypes(registry);

        // mkdtemp writes the generated name over the X's in place, so it needs the string's own
        // buffer, and `dir` can be taken only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "groovlin-loading-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        platform::Resources::SetRoot(std::filesystem::path(GROOVLIN_CONTENT_DIR) / "Resources");
        // Content is read from the packaged resources, while whatever the run writes goes to the
        // temporary directory that TearDown removes.
        platform::Application::SetPersistentDataPath(dir / "data");
        platform::PlayerPrefs::OpenInMemory();
        blueprintConfig = std::make_shared<blueprint::BlueprintConfig>();
        plinth = std::make_shared<foundation::PlinthConfig>();
        plinth->gameConfigs = {blueprintConfig};
        // Called by hand, as the config is made here directly, and only after its list of game
        // configs is filled.
        plinth->OnEnable();

        RegisterCatalog(true);

        // The step has to be added before the container is first asked for on the next line, or
        // the signal bus and the other bindings would be missing from it.
        platform::ProjectContext::AddInstallStep([this](platform::di::DiContainer& c) { InstallProject(c); });
        bus = platform::ProjectContext::Container().Resolve<platform::di::SignalBus>();
        // The only way the fixture gets hold of the presenter: the signal carries it when it is
        // initialised by hand. The cast gives null for other presenters, which leaves `presenter`
        // untouched.
        subscriptions.push_back(bus->Subscribe<ui::ManualInitScreenSignal>([this](const ui::ManualInitScreenSignal& s) {
            if (auto p = std::dynamic_pointer_cast<Presenter>(s.ScreenPresenter)) presenter = p;
        }));
        subscriptions.push_back(bus->Subscribe<ui::StartLoadingNewSceneSignal>(
            [this](const ui::StartLoadingNewSceneSignal& s) { starts.push_back(s); }));
        subscriptions.push_back(bus->Subscribe<ui::FinishLoadingNewSceneSignal>(
            [this](const ui::FinishLoadingNewSceneSignal& s) { finishes.push_back(s); }));
        subscriptions.push_back(bus->Subscribe<blueprint::ReadBlueprintProgressSignal>(
            [this](const blueprint::ReadBlueprintProgressSignal& s) { tablesListed = s.MaxBlueprint; }));
        // The fixture keeps the same object in `appOpen`, so a test can change `ready` in the
        // middle of a run.
        aoas = {appOpen};
    }

    void TearDown() override {
        // Subscriptions go first, while the bus still exists; their handlers write to this
        // fixture. The references to the presenter and the bus are let go before the project
        // context is reset, so that the fixture doesn't keep them alive past it.
        subscriptions.clear();
        presenter.reset();
        Stop();
        bus.reset();
        platform::ProjectContext::Reset();
        FacadeTest::TearDown();
        platform::AssetSystem::Reset();
        // The loading scene's builder captures this fixture, so it must not stay in the shared
        // catalog after the test.
        platform::AssetSystem::Catalog().Clear();
        ui::SceneDirector::CurrentSceneName.clear();
        platform::Screen::Reset();
        platform::PlayerPrefs::Close();
        // The overload with an error code doesn't throw, so a directory that can't be removed
        // doesn't fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // The loading and main scenes, and the audio source template unless left out.
    void RegisterCatalog(bool withAudioSource) {
        auto& catalog = platform::AssetSystem::Catalog();
        // Starting from empty lets a test call this again, for example with false to drop the
        // audio source registered by SetUp.
        catalog.Clear();
        if (withAudioSource)
            catalog.RegisterTemplate(foundation::AudioService::AudioSourceKey,
                                     [](platform::GameObject& root) { root.AddComponent<platform::AudioSource>(); });
        catalog.RegisterScene(Presenter::LoadingSceneName, [this](platform::Scene) { BuildLoadingScene(); });
        catalog.RegisterScene(Presenter::MainSceneName, [](platform::Scene) { platform::GameObject::Create(MainSceneMarker); });
    }

    // The project container as the game's start leaves it for the loading screen.
    void InstallProject(platform::di::DiContainer& c) {
        c.Bind<foundation::ILogService>().FromInstance(log);
        // Built when first resolved, with the log taken from the container, and then shared
        // because of AsCached.
        c.Bind<foundation::IHandleUserDataServices>()
            .FromMethod([](platform::di::DiContainer& d) {
                return std::make_shared<foundation::HandleLocalUserDataServices>(d.Resolve<foundation::ILogService>());
            })
            .AsCached();
        c.Bind<foundation::PlinthConfig>().FromInstance(plinth);
        c.Bind<foundation::IGameAssets>().To<foundation::GameAssets>().AsCached();
        c.Bind<foundation::ObjectPoolManager>().AsCached();
        c.Install<ui::ScreenFlowInstaller>();
        // The signals the facade and the records' controllers follow or raise.
        adstest::DeclareFacadeSignals(c.Signals());
        adstest::Declare<services::AppOpenFullScreenContentFailedSignal>(c.Signals());
        adstest::Declare<features::FeatureOnUpdateCurrencySignal>(c.Signals());
        adstest::Declare<features::FeatureOnNotEnoughCurrencySignal>(c.Signals());
        adstest::Declare<features::FeatureLevelEndedSignal>(c.Signals());
        adstest::Declare<features::FeatureLevelSkippedSignal>(c.Signals());
        c.Bind<ui::GameQueueActionServices>().AsCached();
        c.Bind<ui::GameQueueActionContext>().AsCached();
        c.Install<blueprint::BlueprintServicesInstaller>();
        c.Bind<features::FeatureDataState>().AsCached();
        // The inventory controller flies granted currency through it.
        c.Bind<features::FeatureFlyingAnimationController>().AsCached();
        c.Bind<foundation::IAudioService>().FromInstance(std::make_shared<flowtest::RecordingAudioService>());
        c.Install<features::FeatureLocalDataInstaller>();
        c.Bind<services::IAnalyticServices>().FromInstance(analytics);
        // The facade is read when it is resolved, not when it is bound: SetUp builds the container
        // before OpenLoadingScene() starts the facade.
        c.Bind<features::FeatureAdsServices>().FromMethod([this](platform::di::DiContainer&) { return facade; });
    }

    // The loading scene: a UI root with its layers, the view under the screen layer, and the
    // scene's installer registering the presenter (of class `installPresenter`'s choice).
    void BuildLoadingScene() {
        auto root = ui::BuildRootUICanvas();
        // The builder must name its object ViewKey and put it under this transform, or the lookup
        // below doesn't find it. `view` then stays unset and the samples report no view.
        buildView(*root->rootUIShowTransform);
        if (auto* standing = root->rootUIShowTransform->Find(Presenter::ViewKey))
            view = standing->gameObject().GetComponent<features::FeatureLoadingScreenView>();
        platform::GameObject::Create("EventSystem").AddComponent<platform::ui::EventSystem>();
        auto context = platform::GameObject::Create("SceneContext").AddComponent<platform::SceneContext>();
        platform::Ref<ui::RootUICanvas> canvasRef = root;
        // Copied, as is the canvas reference, so the installer lambda doesn't depend on the
        // fixture and later changes to `installPresenter` don't reach this scene.
        auto install = installPresenter;
        context->installers.push_back([canvasRef, install](platform::di::DiContainer& c) {
            // The scene's base bindings go in first, so the presenter is registered in a container
            // that already has them.
            ui::BaseSceneInstaller installer(canvasRef);
            c.Install(installer);
            install(c);
        });
    }

    // The view as a test builds it: its transition, a bar and a text.
    static void BuildTestView(platform::Transform& parent) {
        // Named with ViewKey because BuildLoadingScene() finds the view by that name.
        auto& go = platform::GameObject::Create(Presenter::ViewKey, &parent);
        flowtest::BuildView<features::FeatureLoadingScreenView>(go, 0);
        auto loadingView = go.GetComponent<features::FeatureLoadingScreenView>();
        loadingView->LoadingSlider = platform::GameObject::Create("Bar", &go.transform()).AddComponent<platform::ui::Slider>();
        loadingView->loadingProgressTxt = platform::GameObject::Create("Percent", &go.transform()).AddComponent<platform::ui::Text>();
    }

    // Opens the loading scene as the game's first scene, with the facade started on `remote`
    // values and `openTime` starts.
    void OpenLoadingScene(std::map<std::string, std::string> remoteValues = {}, int openTime = 1) {
        // The facade has to be started before the scene loads, since the container hands it out to
        // whatever the scene resolves.
        Start(std::move(remoteValues), openTime);
        platform::SceneManager::LoadScene(Presenter::LoadingSceneName);
    }

    static bool MainSceneOpen() {
        // Looks through each open scene, as the main scene may stand beside another one. Checking
        // root objects is enough because the marker is created without a parent; the null check
        // passes over objects already destroyed.
        for (int i = 0; i < platform::SceneManager::sceneCount(); ++i)
            for (auto& root : platform::SceneManager::GetSceneAt(i).GetRootGameObjects())
                if (root && root->name() == MainSceneMarker) return true;
        return false;
    }

    // Runs frames until `done` or `seconds` of game time, sampling each frame; between frames the
    // loop waits for work the table readers hand to the main thread.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        auto& loop = platform::FrameLoop::Main();
        // Counts 60 frames to a second, rounded to the nearest: 0.5 s gives 30 frames, 0.01 s
        // gives 1 and 0.005 s gives none. The limit is a number of frames, so slow table reading
        // on the real clock can use it up.
        int frames = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            // Asked before the frame, so a condition that already holds runs no frame and adds no
            // sample.
            if (done()) return true;
            loop.RunFrame();
            TakeSample();
            // Waits up to 2 ms of real time. Without it the frames could race through their limit
            // before the readers have posted anything.
            if (!done()) loop.WaitForPosted(std::chrono::duration<double>(0.002));
        }
        // Asked once more, since the last frame may have met the condition.
        return done();
    }
    void RunSeconds(double seconds) {
        // The condition never holds, so the full number of frames runs and the result carries no
        // meaning.
        RunUntil([] { return false; }, seconds);
    }
    void TakeSample() {
        Sample s;
        s.time = platform::Time::unscaledTimeAsDouble();
        // The reference tests false once the view is destroyed, for instance when its scene is
        // left.
        if (view) {
            s.hasView = true;
            s.slider = view->LoadingSlider ? view->LoadingSlider->value() : 0;
            s.text = view->loadingProgressTxt ? view->loadingProgressTxt->text() : "";
            s.trueProgress = view->trueProgress;
        }
        // Stays 0 until the presenter is known and has steps, which also avoids dividing by zero.
        // The fixture holds the presenter, so counting goes on after the view is gone.
        if (presenter && presenter->LoadingSteps() > 0) s.counted = presenter->LoadingProgress() / presenter->LoadingSteps();
        samples.push_back(s);
    }
    // The whole percents the text showed, in order.
    std::vector<int> ShownPercents() const {
        // One entry per sampled frame with a digit in its text, so a percent that stays on screen
        // is repeated. Reading starts at the first digit and stops at the next other character:
        // "Loading 45%" gives 45, and a text without digits is skipped.
        std::vector<int> out;
        for (const auto& s : samples) {
            auto digits = s.text.find_first_of("0123456789");
            if (digits != std::string::npos) out.push_back(std::stoi(s.text.substr(digits)));
        }
        return out;
    }
    std::vector<std::string> Errors() const { return log->At(foundation::LogLevel::ERROR); }
    // Matches the whole line, not a part of it, at whatever level it was logged.
    bool Logged(const std::string& line) const {
        for (const auto& l : log->lines)
            if (l.text == line) return true;
        return false;
    }

    // Swap this before OpenLoadingScene() to show another view, or none.
    std::function<void(platform::Transform&)> buildView = BuildTestView;
    std::function<void(platform::di::DiContainer&)> installPresenter = [](platform::di::DiContainer& c) {
        ui::ExtensionMethod::InitScreenManually<Presenter>(c);
    };

    std::filesystem::path dir;
    std::shared_ptr<blueprint::BlueprintConfig> blueprintConfig;
    std::shared_ptr<foundation::PlinthConfig> plinth;
    std::shared_ptr<LevelLog> log = std::make_shared<LevelLog>();
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<ScriptedAppOpen> appOpen = std::make_shared<ScriptedAppOpen>();
    // Hold handlers that capture the fixture; TearDown clears them before anything else.
    std::vector<platform::Subscription> subscriptions;
    // Null until the presenter's initialisation signal arrives, so a test has to run the scene
    // before using it.
    std::shared_ptr<Presenter> presenter;
    platform::Ref<features::FeatureLoadingScreenView> view;
    std::vector<ui::StartLoadingNewSceneSignal> starts;
    std::vector<ui::FinishLoadingNewSceneSignal> finishes;
    // Atomic, so it can be set from a table reader's thread while the test reads it on the main
    // one. Holds the figure from the latest progress signal.
    std::atomic<int> tablesListed{0};
    // Grows over all runs of a test; clear it to look at a later stretch alone.
    std::vector<Sample> samples;
};

} // namespace loadingtest

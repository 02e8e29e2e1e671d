// Shared support for the screen-flow tests: a fresh engine, a project container with the screen
// manager and the scene director, a scene "Main" with a UI root, an input dispatcher and a scene
// container, and view templates for a few test presenters.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/assets/GameAssets.h"
#include "foundation/log/LogService.h"
#include "foundation/timeline/MarkerTrack.h"
#include "platform/assets/AssetSystem.h"
#include "platform/context/SceneContext.h"
#include "platform/core/Console.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "ui/RegisterTypes.h"
#include "ui/presenters/BaseScreenPresenter.h"
#include "ui/root/BaseSceneInstaller.h"
#include "ui/root/ExtensionMethod.h"
#include "ui/root/KeystoneInstaller.h"
#include "ui/root/RootUICanvasBuilder.h"
#include "ui/screenflow/SceneDirector.h"
#include "ui/screenflow/ScreenAttributes.h"
#include "ui/screenflow/ScreenManager.h"
#include "ui/views/BaseView.h"

namespace flowtest {

using namespace platform;

// Gives each test a fresh engine, asset catalog and project container, and lets it open presenters
// by type and read back the hooks they ran. SetUp registers the presenter types, view templates
// and scenes and adds the install steps, but loads no scene: a derived fixture or test calls
// LoadMain before opening anything. Open starts a request and runs frames until its task ends. The
// recording presenters write to the one list behind Log(), which lives as long as the process, so
// SetUp clears it and Take() empties it between steps.
inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

class ScreenAView : public Cloneable<ScreenAView, ::ui::BaseView> {};
class ScreenBView : public Cloneable<ScreenBView, ::ui::BaseView> {};
class PopupView : public Cloneable<PopupView, ::ui::BaseView> {};

// Writes "<name>.<step>" for each hook the flow runs on it.
template <class Base>
class Recording : public Base {
public:
    using Base::Base;
    std::string tag;
    void Note(const std::string& step) { Log().push_back(tag + "." + step); }
    // Returns a finished task, so binding adds no frames of its own to an open.
    platform::Task<> BindData() override {
        Note("BindData");
        return platform::CompletedTask();
    }
    void Dispose() override {
        // The base cleans up first, so the entry appears only once its Dispose has returned.
        Base::Dispose();
        Note("Dispose");
    }
    void OnOverlap() override { Note("OnOverlap"); }
};

class ScreenA : public Recording<::ui::BaseScreenPresenter<ScreenAView>> {
public:
    using Inject = di::Deps<di::SignalBus>;
    // The tag is set in the body because Recording only inherits its base's constructors and has
    // no parameter for it.
    explicit ScreenA(std::shared_ptr<di::SignalBus> bus) : Recording(std::move(bus)) { tag = "A"; }
};
class ScreenB : public Recording<::ui::BaseScreenPresenter<ScreenBView>> {
public:
    using Inject = di::Deps<di::SignalBus>;
    explicit ScreenB(std::shared_ptr<di::SignalBus> bus) : Recording(std::move(bus)) { tag = "B"; }
};
class Popup : public Recording<::ui::BasePopupPresenter<PopupView>> {
public:
    using Inject = di::Deps<di::SignalBus>;
    explicit Popup(std::shared_ptr<di::SignalBus> bus) : Recording(std::move(bus)) { tag = "P"; }
};
// A popup under the overlay layer.
class OverlayPopup : public Recording<::ui::BasePopupPresenter<PopupView>> {
public:
    using Inject = di::Deps<di::SignalBus>;
    // Shares PopupView and the "Popup" asset with the class above, so only the tag tells their log
    // entries apart.
    explicit OverlayPopup(std::shared_ptr<di::SignalBus> bus) : Recording(std::move(bus)) { tag = "O"; }
};
// A screen whose view stands in the scene, registered by the scene installer.
class ManualScreen : public Recording<::ui::BaseScreenPresenter<ScreenAView>> {
public:
    using Inject = di::Deps<di::SignalBus>;
    explicit ManualScreen(std::shared_ptr<di::SignalBus> bus) : Recording(std::move(bus)) { tag = "M"; }
};

struct ModelData {
    std::string text;
};
// Not a Recording: it logs the bound text alone, with no tag, and no entry for overlap or dispose.
// It shares ScreenBView and the "ScreenB" asset with ScreenB.
class ModelScreen : public ::ui::BaseScreenPresenter<ScreenBView, ModelData> {
public:
    using Inject = di::Deps<di::SignalBus, foundation::ILogService>;
    ModelScreen(std::shared_ptr<di::SignalBus> bus, std::shared_ptr<foundation::ILogService> log)
        : BaseScreenPresenter(std::move(bus), std::move(log)) {}
    // The model is read without a null check, so a screen opened with no model must already hold
    // one from an earlier open.
    platform::Task<> BindData(std::shared_ptr<ModelData> model) override {
        Log().push_back("bind " + model->text);
        return platform::CompletedTask();
    }
};

// A timeline that only takes time.
inline std::shared_ptr<timeline::TimelineAsset> WaitTimeline(double seconds) {
    auto asset = std::make_shared<timeline::TimelineAsset>();
    // The single clip starts at 0 and exists only to give the timeline its length.
    asset->CreateTrack<foundation::MarkerTrack>("Wait").CreateClip<foundation::MarkerClip>(0, seconds);
    return asset;
}

// A view template: the view, its fade group and transition, with intro and outro timelines of
// `seconds` (none when 0); `hold` makes the timelines hold at their end instead of stopping.
template <class TView>
void BuildView(GameObject& root, double seconds, bool hold = false) {
    platform::ui::EnsureRect(root)->StretchToParent();
    root.AddComponent<platform::ui::Image>();
    auto view = root.AddComponent<TView>();
    auto transition = root.AddComponent<::ui::UIScreenTransition>();
    for (const char* which : {"Intro", "Outro"}) {
        // Each director sits on a child object of its own, named after its transition, so intro
        // and outro play independently.
        auto director = GameObject::Create(which, &root.transform()).AddComponent<timeline::PlayableDirector>();
        director->extrapolationMode = hold ? timeline::DirectorWrapMode::Hold : timeline::DirectorWrapMode::None;
        // With 0 seconds the director is still created and assigned to the transition, but it has
        // no asset to play.
        if (seconds > 0) director->SetPlayableAsset(WaitTimeline(seconds));
        (std::string(which) == "Intro" ? transition->introAnimation : transition->outroAnimation) = director;
    }
}

class ScreenFlowTest : public ::testing::Test {
protected:
    // The resets come first, so that nothing registered below is wiped again. A derived fixture
    // calls this before its own setup, then adds further install steps, and only then loads the
    // scene.
    void SetUp() override {
        Engine::Reset();
        AssetSystem::Reset();
        // Loads finish a frame late instead of inside the request. Tests that look at a pending
        // load, or make two requests before it ends, depend on this.
        AssetSystem::SetCompletionDelayFrames(1);
        ProjectContext::Reset();
        ::ui::SceneDirector::CurrentSceneName.clear();
        Log().clear();
        Screen::SetResolution(1080, 1920);
        auto& registry = TypeRegistry::Instance();
        ::ui::RegisterTypes(registry);
        di::RegisterInjectable<ScreenA>(registry).Attr(::ui::ScreenInfoAttribute("ScreenA"));
        di::RegisterInjectable<ScreenB>(registry).Attr(::ui::ScreenInfoAttribute("ScreenB"));
        di::RegisterInjectable<Popup>(registry).Attr(::ui::PopupInfoAttribute("Popup"));
        // Uses the same asset path as Popup; the extra flags are what put this one under the
        // overlay layer.
        di::RegisterInjectable<OverlayPopup>(registry).Attr(::ui::PopupInfoAttribute("Popup", true, true, true));
        // The catalog has no template called "Standing". The view is the object BuildScene creates
        // when withStandingView is set.
        di::RegisterInjectable<ManualScreen>(registry).Attr(::ui::ScreenInfoAttribute("Standing"));
        di::RegisterInjectable<ModelScreen>(registry).Attr(::ui::ScreenInfoAttribute("ScreenB"));

        auto& catalog = AssetSystem::Catalog();
        catalog.Clear();
        // The lambda reads transitionSeconds when the template is built, not here, so a test can
        // still change it after SetUp and before the first open.
        catalog.RegisterTemplate("ScreenA", [this](GameObject& root) { BuildView<ScreenAView>(root, transitionSeconds); });
        catalog.RegisterTemplate("ScreenB", [this](GameObject& root) { BuildView<ScreenBView>(root, transitionSeconds); });
        catalog.RegisterTemplate("Popup", [this](GameObject& root) { BuildView<PopupView>(root, transitionSeconds); });
        // Both names build the same scene, so a test can change scenes and find an equal UI root
        // in the new one.
        for (std::string name : {"Main", "Other"}) catalog.RegisterScene(name, [this](Scene) { BuildScene(); });

        ProjectContext::AddInstallStep([](di::DiContainer& c) {
            c.Bind<foundation::ILogService>().To<foundation::LogService>().AsSingle();
            c.Bind<foundation::IGameAssets>().To<foundation::GameAssets>().AsCached();
            c.Install<::ui::ScreenFlowInstaller>();
        });
    }
    void TearDown() override {
        ProjectContext::Reset();
        Engine::Reset();
        AssetSystem::Reset();
        // The templates and scene builders capture this fixture, so they must not stay in the
        // catalog after it is gone.
        AssetSystem::Catalog().Clear();
        ::ui::SceneDirector::CurrentSceneName.clear();
    }

    // The scene: a UI root with its three layers, the input dispatcher and the scene's container.
    virtual void BuildScene() {
        // The canvas comes first because the standing view is parented under it and the installer
        // is handed a reference to it.
        auto root = ::ui::BuildRootUICanvas();
        if (withStandingView) {
            auto& standing = GameObject::Create("Standing", &*root->rootUIShowTransform);
            BuildView<ScreenAView>(standing, 0);
        }
        GameObject::Create("EventSystem").AddComponent<platform::ui::EventSystem>();
        auto& contextObject = GameObject::Create("SceneContext");
        auto context = contextObject.AddComponent<SceneContext>();
        Ref<::ui::RootUICanvas> canvasRef = root;
        // Copied to a local so that the install lambda holds plain values and does not depend on
        // the fixture.
        bool manual = withStandingView;
        context->installers.push_back([canvasRef, manual](di::DiContainer& c) {
            ::ui::BaseSceneInstaller installer(canvasRef);
            c.Install(installer);
            if (manual) ::ui::ExtensionMethod::InitScreenManually<ManualScreen>(c);
        });
    }

    void LoadMain(const std::string& name = "Main") {
        // The scene is loaded directly and not through the scene director, so its current name has
        // to be set by hand. Screen ids start with that name, as in "Main/ScreenAView".
        SceneManager::LoadScene(name);
        ::ui::SceneDirector::CurrentSceneName = name;
    }
    static void Frames(int count = 1) { FrameLoop::Main().RunFrames(count); }
    ::ui::ScreenManager& Manager() { return *ProjectContext::Container().Resolve<::ui::ScreenManager>(); }
    // Runs frames until the task finishes (at most 600).
    template <class T>
    static void Finish(const platform::Task<T>& task) {
        // The limit keeps a task that never ends from hanging the run. A faulted task counts as
        // completed too, so a caller expecting failure checks IsFaulted afterwards.
        FrameLoop::Main().RunUntil([&] { return task.IsCompleted(); }, 600);
        ASSERT_TRUE(task.IsCompleted());
    }
    template <class T>
    std::shared_ptr<T> Open() {
        // Result() is the presenter itself, so use this only where the open should succeed; a test
        // of a failing load calls OpenScreen and Finish itself.
        auto task = Manager().OpenScreen<T>();
        Finish(task);
        return task.Result();
    }
    static std::vector<std::string> Take() {
        // Copied before the clear, since Log() returns a reference to the shared list.
        auto out = Log();
        Log().clear();
        return out;
    }

    // Length of each intro and outro built from the templates; 0 leaves them without a timeline.
    double transitionSeconds = 0;
    // Read while the scene is built, so it must be set before LoadMain.
    bool withStandingView = false;
    // Being a member, it exists before SetUp runs, so output from the setup is captured as well.
    ConsoleCapture console;
};

} // namespace flowtest

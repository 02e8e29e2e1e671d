/*
 * Drives the application services through a real project container and checks what signal
 * listeners and the user-data store see on pause, resume, quit, scene changes and device rotation.
 * The fixture installs the services with a counting store, loads a scene and then subscribes to
 * the project's signal bus. Signals and saves write to one shared journal, so a test can assert
 * their order relative to each other. The engine and the project context are global state, which
 * is why they are reset on both sides of each test.
 */
#include <gtest/gtest.h>

#include "foundation/RegisterTypes.h"
#include "foundation/application/ApplicationServiceInstaller.h"
#include "foundation/application/MinimizeAppService.h"
#include "foundation/binding/BindingUtils.h"
#include "platform/RegisterTypes.h"
#include "platform/context/SceneContext.h"
#include "platform/core/Console.h"
#include "platform/core/Time.h"
#include "platform/di/Hooks.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

using namespace foundation;

namespace {

// Counts saves; loads are not used here.
class CountingStore : public IHandleUserDataServices {
public:
    int saves = 0;
    // Points at the fixture's journal and is null until the install step sets it, hence the check
    // in SaveAll.
    std::vector<std::string>* journal = nullptr;
    platform::Task<> Save(const platform::TypeInfo*, std::shared_ptr<ILocalData>, bool) override { return platform::CompletedTask(); }
    platform::Task<std::shared_ptr<ILocalData>> Load(const platform::TypeInfo*) override {
        return platform::FromResult(std::shared_ptr<ILocalData>());
    }
    platform::Task<std::vector<std::shared_ptr<ILocalData>>> Load(std::vector<const platform::TypeInfo*>) override {
        return platform::FromResult(std::vector<std::shared_ptr<ILocalData>>());
    }
    platform::Task<> SaveAll() override {
        ++saves;
        if (journal) journal->push_back("save");
        return platform::CompletedTask();
    }
};

class ApplicationServices : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RegisterTypes(platform::TypeRegistry::Instance());
        foundation::RegisterTypes(platform::TypeRegistry::Instance());
        platform::Engine::Reset();
        platform::ProjectContext::Reset();
        platform::ProjectContext::AddInstallStep([this](platform::di::DiContainer& c) {
            store->journal = &journal;
            // The fixture keeps its own reference to the bound store, so tests can read the save
            // count directly.
            c.Bind<IHandleUserDataServices>().FromInstance(std::static_pointer_cast<IHandleUserDataServices>(store));
            c.Install<ApplicationServiceInstaller>();
        });
        platform::SceneManager::RegisterScene("Stage", [](platform::Scene) {
            platform::GameObject::Create("Context").AddComponent<platform::SceneContext>();
        });
        platform::SceneManager::LoadScene("Stage");
        auto& bus = platform::ProjectContext::Container().Signals();
        // Subscribing after the scene load keeps signals raised during that load out of the
        // journal.
        subscriptions.push_back(bus.Subscribe<ApplicationPauseSignal>([this](const ApplicationPauseSignal& s) {
            journal.push_back(s.PauseStatus ? "pause" : "resume");
        }));
        subscriptions.push_back(bus.Subscribe<UpdateTimeAfterFocusSignal>(
            [this](const UpdateTimeAfterFocusSignal& s) { away.push_back(s.MinimizeTime); }));
        subscriptions.push_back(
            bus.Subscribe<ApplicationQuitSignal>([this](const ApplicationQuitSignal&) { journal.push_back("quit"); }));
    }
    void TearDown() override {
        // Members are destroyed only after TearDown returns, so a save or signal during these
        // resets still finds a live journal and store.
        platform::Engine::Reset();
        platform::ProjectContext::Reset();
    }
    std::shared_ptr<CountingStore> store = std::make_shared<CountingStore>();
    std::vector<std::string> journal;
    std::vector<double> away;
    // Declared last and so destroyed first: the handles go before the vectors their callbacks
    // write to.
    std::vector<platform::Subscription> subscriptions;
};

} // namespace

TEST_F(ApplicationServices, PauseSavesAndResumeReportsTheTimeAway) {
    platform::Application::RaisePause(true);
    platform::WallClock::AdvanceSeconds(90);
    platform::Application::RaisePause(false);
    platform::WallClock::AdvanceSeconds(10);
    platform::Application::RaisePause(false);
    platform::Application::RaiseQuit();
    // Pause and quit reach the listeners before the save runs, and a resume is reported without
    // saving. The second resume has no pause of its own but is still signalled.
    EXPECT_EQ(journal, (std::vector<std::string>{"pause", "save", "resume", "resume", "quit", "save"}));
    ASSERT_EQ(away.size(), 2u);
    // Pause at 0 and resume at 90 gives 90; the next resume, 10 seconds later, gives 90 + 10 =
    // 100.
    EXPECT_NEAR(away[0], 90, 1e-6);
    EXPECT_NEAR(away[1], 100, 1e-6);  // both measured from the same last pause
}

TEST_F(ApplicationServices, AListenerThatThrowsDoesNotStopTheSave) {
    auto pauseBreaks = platform::ProjectContext::Container().Signals().Subscribe<ApplicationPauseSignal>(
        [](const ApplicationPauseSignal&) { throw std::runtime_error("listener broke"); });
    auto quitBreaks = platform::ProjectContext::Container().Signals().Subscribe<ApplicationQuitSignal>(
        [](const ApplicationQuitSignal&) { throw std::runtime_error("listener broke"); });
    // Capturing has to begin before the signals are raised, or the logged exception text would be
    // missed.
    platform::ConsoleCapture console;
    platform::Application::RaisePause(true);
    platform::Application::RaiseQuit();
    // One save for the pause and one for the quit. The exceptions must also stay inside the Raise
    // calls, since one that escaped would fail the test before this line.
    EXPECT_EQ(store->saves, 2);
    EXPECT_TRUE(console.ContainsSubstring("listener broke"));
}

namespace {
struct SceneService : platform::di::IDisposable {
    // Static because the count is read after the container has dropped the instance; it outlives a
    // test, so the test sets it to zero first.
    static inline int disposed = 0;
    void Dispose() override { ++disposed; }
    BOOST_DESCRIBE_CLASS(SceneService, (platform::di::IDisposable), (), (), ())
};
} // namespace

TEST_F(ApplicationServices, EachSceneHasItsOwnContainerThatDiesWithIt) {
    SceneService::disposed = 0;
    platform::TypeRegistry::Instance().Register<SceneService>();
    platform::SceneManager::RegisterScene("Main", [](platform::Scene) {
        auto context = platform::GameObject::Create("Context").AddComponent<platform::SceneContext>();
        // The installer is added after AddComponent has returned, so this works only because the
        // context builds its container later than that.
        context->installers.push_back([](platform::di::DiContainer& c) { c.BindInterfacesAndSelfTo<SceneService>().AsCached(); });
    });
    auto stage = BindingUtils::GetCurrentContainer();
    EXPECT_EQ(stage->Parent(), &platform::ProjectContext::Container());
    platform::SceneManager::LoadScene("Main");
    auto main = BindingUtils::GetCurrentContainer();
    EXPECT_NE(main, stage);
    EXPECT_NE(main->TryResolve<SceneService>(), nullptr);
    EXPECT_NE(main->TryResolve<IHandleUserDataServices>(), nullptr);  // from the project container
    platform::SceneManager::LoadScene("Stage");
    // Leaving "Main" disposes its container, and with it the one cached service.
    EXPECT_EQ(SceneService::disposed, 1);
    // The reloaded "Stage" has no installer for the service, and neither does the project
    // container above it, so the lookup gives null instead of throwing.
    EXPECT_EQ(BindingUtils::GetCurrentContainer()->TryResolve<SceneService>(), nullptr);
}

#include "foundation/application/DetectRotateOrientation.h"
#include "platform/core/FrameLoop.h"

TEST_F(ApplicationServices, OrientationIsLoggedAtStartAndOnEachChange) {
    platform::ConsoleCapture console;
    // Set before the component exists, so portrait is the starting state and must not be logged as
    // a change.
    platform::Application::SetDeviceOrientation(platform::DeviceOrientation::Portrait);
    auto& object = platform::GameObject::Create("Orientation");
    object.AddComponent<DetectRotateOrientation>();
    platform::FrameLoop::Main().RunFrames(30);
    platform::Application::SetDeviceOrientation(platform::DeviceOrientation::LandscapeLeft);
    platform::FrameLoop::Main().RunFrames(30);
    auto lines = console.Texts(platform::LogType::Info);
    // Other services may log at the same level, so only lines that mention the orientation are
    // counted.
    std::erase_if(lines, [](const std::string& l) { return l.find("Orientation") == std::string::npos; });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Start Detect Orientation");
    // The screen orientation is read back, not spelled out, because the test sets only the device
    // orientation.
    EXPECT_EQ(lines[1], "Change Device Orientation = LandscapeLeft Screen Orientation = " +
                            std::string(platform::ToString(platform::Application::screenOrientation())));
    platform::DestroyImmediate(object);
    platform::FrameLoop::Main().RunFrames(10);  // the routine ends at its next step
}

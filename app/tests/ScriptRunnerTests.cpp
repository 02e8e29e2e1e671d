// The script runner against the screen-flow showcase, in process: taps and the back key reach the
// screens through the input dispatcher, a pause and the network switch reach the application, and
// a line that cannot be carried out ends the run with an error naming the line and what is missing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "PlayScript.h"
#include "ScreenLog.h"
#include "ScriptRunner.h"
#include "content/ui/ScreenFlowContent.h"
#include "foundation/RegisterTypes.h"
#include "platform/RegisterTypes.h"
#include "platform/assets/AssetSystem.h"
#include "platform/context/SceneContext.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "ui/screenflow/SceneDirector.h"
#include "ui/screenflow/ScreenManager.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The engine, the asset system, the project container and the application are process-wide state,
// so Start and Stop both reset them and a test sees nothing of the one before. The error test also
// calls the pair itself, to give each of its cases a newly opened showcase.
class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "groovlin-runner-XXXXXX").string();
        // mkdtemp writes the name it chose over the X's in the buffer, so dir_ is taken from the
        // pattern only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The types go into one shared registry before the first Start; a later Start within the
        // same test does not register them again.
        auto& registry = platform::TypeRegistry::Instance();
        platform::RegisterTypes(registry);
        foundation::RegisterTypes(registry);
        content::RegisterScreenFlowTypes(registry);
        Start();
    }
    void TearDown() override {
        Stop();
        // The folder goes last because the screen log, which Stop releases, was given a path
        // inside it.
        fs::remove_all(dir_);
    }

    // The showcase as the player starts it: its list screen opening, back key on.
    void Start() {
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        platform::ProjectContext::Reset();
        platform::Application::Reset();
        platform::Screen::SetResolution(1080, 1920);
        auto& catalog = platform::AssetSystem::Catalog();
        catalog.Clear();
        content::RegisterScreenFlowContent(catalog);
        platform::ProjectContext::AddInstallStep(content::InstallScreenFlowProject);
        auto& project = platform::ProjectContext::Container();
        log_ = std::make_unique<app::ScreenLog>(dir_ / app::ScreenLog::FileName);
        // The log must listen before the list screen is opened below, or that opening, which the
        // tests expect as the first event, would be missed.
        log_->Listen(*project.Resolve<platform::di::SignalBus>());
        platform::SceneManager::LoadScene(content::ShowcaseSceneName);
        ui::SceneDirector::CurrentSceneName = content::ShowcaseSceneName;
        manager_ = project.Resolve<ui::ScreenManager>();
        manager_->EnableBackToClose(true);
        // Opening takes frames and none has run yet, so the task is kept and the scripts begin
        // with a wait that lets it finish.
        open_ = manager_->OpenScreen<content::ShowcaseListScreen>();
    }
    void Stop() {
        // A transition's guard waits a second past its end; a reset drops a waiting coroutine
        // without freeing it, so the guards are let run out first.
        platform::FrameLoop::Main().RunFrames(90);
        // What the fixture holds of the screens is let go before the container and the engine they
        // came from are reset.
        open_ = {};
        manager_.reset();
        log_.reset();
        platform::ProjectContext::Reset();
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        platform::AssetSystem::Catalog().Clear();
        platform::Application::Reset();
        ui::SceneDirector::CurrentSceneName.clear();
    }

    // Parses the text under the name t.play, which is what error messages then begin with, as in
    // "t.play:2: ". The callback is handed to the runner, which calls it after each frame it runs;
    // by default there is none.
    app::ScriptOutcome Run(const std::string& text, std::function<void()> afterFrame = {}) {
        app::ScriptRunner runner(std::move(afterFrame));
        return runner.Run(app::ParseScript(text, "t.play"));
    }

    // Gives null until the opening task has completed, so tests assert on it before they use the
    // screen.
    std::shared_ptr<content::ShowcaseListScreen> Screen() { return open_.IsCompletedSuccessfully() ? open_.Result() : nullptr; }

    fs::path dir_;
    std::unique_ptr<app::ScreenLog> log_;
    std::shared_ptr<ui::ScreenManager> manager_;
    platform::Task<std::shared_ptr<content::ShowcaseListScreen>> open_;
};

TEST_F(ScriptRunnerTest, TapsAndTheBackKeyReachTheScreensThroughTheDispatcher) {
    auto outcome = Run(R"(wait 1
tap OpenPopup
tap List/Content/ShowcaseRowView(Clone)[2]/Body
back
wait 0.5
tap Notice/Cancel
wait 0.5
)");
    EXPECT_EQ(outcome.quitLine, 0);
    // A wait costs 60 frames per second of script time, and a tap or the back key costs two: 60 +
    // 2 + 2 + 2 + 30 + 2 + 30 = 128.
    EXPECT_EQ(outcome.frames, 60 + 2 + 2 + 2 + 30 + 2 + 30);
    ASSERT_TRUE(Screen());
    EXPECT_EQ(Screen()->PopupRequests(), 1);
    auto view = platform::FindObjectOfType<content::ShowcaseListScreenView>();
    ASSERT_TRUE(view);
    // The row numbered [2] in the script is the presenter at index 2. The empty list for its
    // neighbour shows that the number picked this row out of several with the same name.
    EXPECT_THAT(view->list->GetPresenterAtIndex(2)->Clicks(), ElementsAre(2));
    EXPECT_TRUE(view->list->GetPresenterAtIndex(1)->Clicks().empty());
    // The back key asked whether to quit; the answer no closed the question.
    EXPECT_THAT(log_->Events(), ElementsAre(HasSubstr("opened    screen  ShowcaseListScreen"),
                                            HasSubstr("opened    popup   NotificationPopupPresenter"),
                                            HasSubstr("closed    popup   NotificationPopupPresenter")));
    EXPECT_FALSE(platform::Application::isQuitRequested());
}

TEST_F(ScriptRunnerTest, TheGameQuittingEndsTheRunAtThatLine) {
    auto outcome = Run("wait 1\nback\nwait 0.5\ntap Notice/OkNotice\nwait 5\ntap OpenPopup\n");
    EXPECT_EQ(outcome.quitLine, 4);
    ASSERT_TRUE(Screen());
    EXPECT_EQ(Screen()->PopupRequests(), 0);
}

TEST_F(ScriptRunnerTest, APauseAndTheNetworkSwitchReachTheApplication) {
    std::vector<std::string> calls;
    auto pause = platform::Application::pauseChanged().Subscribe([&](bool p) { calls.push_back(p ? "paused" : "resumed"); });
    auto focus = platform::Application::focusChanged().Subscribe([&](bool f) { calls.push_back(f ? "focused" : "unfocused"); });
    std::vector<platform::NetworkReachability> seen;
    auto wallBefore = platform::WallClock::UtcNow();
    auto framesBefore = platform::Time::frameCount();
    // The callback notes the reachability after each frame, so the list shows the switch frame by
    // frame: six frames with the network off, then six with it on.
    Run("pause 2.5\nnetwork off\nwait 0.1\nnetwork on\nwait 0.1\n", [&] { seen.push_back(platform::Application::internetReachability()); });
    EXPECT_THAT(calls, ElementsAre("unfocused", "paused", "resumed", "focused"));
    // No frame ran in the background; the wall clock moved on by the pause and the frames.
    auto frames = platform::Time::frameCount() - framesBefore;
    // Two waits of 0.1 seconds at 60 frames a second make 12 frames; the pause of 2.5 seconds adds
    // none.
    EXPECT_EQ(frames, 12);
    auto moved = std::chrono::duration<double>(platform::WallClock::UtcNow() - wallBefore).count();
    // The wall clock moves by 2.5 + 0.2 = 2.7 seconds, with a hundredth of a second allowed for
    // rounding.
    EXPECT_NEAR(moved, 2.5 + 12.0 / 60, 0.01);
    // This stops the test on a wrong count, so front and back are not called on an empty list.
    ASSERT_EQ(seen.size(), 12u);
    EXPECT_EQ(seen.front(), platform::NetworkReachability::NotReachable);
    EXPECT_EQ(seen.back(), platform::NetworkReachability::ReachableViaLocalAreaNetwork);
}

// A script and the error it must end in. The line counts from 1 through the whole script, the
// opening wait included, and the text need only be a part of the message.
struct FailingLine {
    std::string script;
    int line;
    std::string said;
};

TEST_F(ScriptRunnerTest, ALineThatCannotBeCarriedOutIsAnErrorNamingTheLineAndWhatIsMissing) {
    // One second is enough for the showcase to accept input. The case that waits just 0.2 seconds
    // leaves this out on purpose and finds the dispatcher still off. Being a single line, it puts
    // the failing line at 2.
    const std::string ready = "wait 1 # the intro\n";
    // The cases go through the ways a target can fail: no such name, an ambiguous name, a row
    // number past the list, an object that is inactive, covered, off the screen or on no canvas,
    // and a drag with a wrong source or drop target.
    const std::vector<FailingLine> cases = {
        {ready + "tap OpenPopups", 2, "tap OpenPopups: no object in the loaded scenes is named \"OpenPopups\""},
        {ready + "tap Body", 2, "\"Body\" names 11 objects (RootUICanvas/ScreenLayer/"},
        {ready + "tap List/Content/ShowcaseRowView(Clone)[40]/Body", 2, "no object"},
        {ready + "tap Hidden", 2, "the object to tap \"Hidden\" is there but not active"},
        {"wait 0.2\ntap OpenPopup", 2, "the UI input dispatcher is off"},
        {ready + "tap ClosedLayer", 2, "the object to tap RootUICanvas/ClosedLayer is covered by RootUICanvas/ScreenLayer/"},
        {ready + "tap List/Content", 2, "the middle of the object to tap RootUICanvas/ScreenLayer/ShowcaseListScreen(Clone)/List/Content is off the screen"},
        {ready + "tap EventSystem", 2, "the object to tap EventSystem is not on a canvas"},
        {ready + "drag List/Content/ShowcaseRowView(Clone)[1]/Body onto OpenPopup", 2,
         "the drop onto RootUICanvas/ScreenLayer/ShowcaseListScreen(Clone)/OpenPopup misses every drop target"},
        {ready + "drag OpenPopup onto List", 2, "OpenPopup cannot be dragged"},
        {ready + "drag List/Content/ShowcaseRowView(Clone)[1]/Body onto Nowhere", 2, "no object in the loaded scenes is named \"Nowhere\" (the drop target)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // SetUp has already started a showcase, so each case stops the running one first; the last
        // is left for TearDown.
        Stop();
        Start();
        // Made after Start, since the engine reset in there comes first; the case that taps an
        // inactive object needs it.
        platform::GameObject::Create("Hidden").SetActive(false);
        try {
            Run(c.script + "\nwait 1\n");
            // Reached only if the script ran to its end. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << "ran without an error";
        } catch (const app::ScriptError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_THAT(e.what(), HasSubstr("t.play:" + std::to_string(c.line) + ": "));
            EXPECT_THAT(e.what(), HasSubstr(c.said));
        }
        // The screen log keeps what happened before the error.
        EXPECT_THAT(log_->Events(), ElementsAre(HasSubstr("opened    screen  ShowcaseListScreen")));
    }
}

} // namespace

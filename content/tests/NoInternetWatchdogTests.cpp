// The no-internet watchdog over the real popup template: game time stops behind the popup while
// the network is down and runs again once it is back; a popup closed from outside comes back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "content/game/GamePopupsContent.h"
#include "content/ui/ScreenFlowContent.h"
#include "game/RegisterTypes.h"
#include "game/internet/CheckInternetService.h"
#include "platform/assets/AssetSystem.h"
#include "platform/context/SceneContext.h"
#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Screen.h"
#include "ui/screenflow/SceneDirector.h"
#include "ui/screenflow/ScreenManager.h"

namespace {

using platform::Application;
using platform::FrameLoop;
using platform::NetworkReachability;
using platform::Time;

class NoInternetWatchdogTest : public ::testing::Test {
protected:
    // Types and content are registered and the install step is added before the scene loads,
    // because the screen manager is resolved from the project container right after.
    void SetUp() override {
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        platform::ProjectContext::Reset();
        platform::Screen::SetResolution(1080, 1920);
        auto& registry = platform::TypeRegistry::Instance();
        game::RegisterTypesOfAllLayers(registry);
        content::RegisterScreenFlowTypes(registry);
        auto& catalog = platform::AssetSystem::Catalog();
        catalog.Clear();
        content::RegisterScreenFlowContent(catalog);
        content::RegisterGamePopupContent(catalog);
        platform::ProjectContext::AddInstallStep(content::InstallScreenFlowProject);
        platform::SceneManager::LoadScene(content::ShowcaseSceneName);
        ui::SceneDirector::CurrentSceneName = content::ShowcaseSceneName;
        manager = platform::ProjectContext::Container().Resolve<ui::ScreenManager>();
        // The watchdog is made and started by hand, last of all, so the times in the tests count
        // from its Initialize.
        watchdog = platform::ProjectContext::Container().Instantiate<game::CheckInternetService>();
        watchdog->Initialize();
    }
    void TearDown() override {
        // Dispose comes while the project and the engine still stand. The last test has already
        // disposed the watchdog by then, so a second Dispose must do no harm.
        if (watchdog) watchdog->Dispose();
        watchdog.reset();
        manager.reset();
        platform::ProjectContext::Reset();
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        platform::AssetSystem::Catalog().Clear();
        ui::SceneDirector::CurrentSceneName.clear();
    }

    // Turns seconds into frames at 60 a second, rounding to the nearest: 2.9 s is 174 frames.
    static void RunSeconds(double seconds) { FrameLoop::Main().RunFrames(static_cast<int>(std::lround(seconds * 60))); }
    static void Network(bool on) {
        Application::SetInternetReachability(on ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                : NetworkReachability::NotReachable);
    }
    // Fetches the popup's presenter through the manager, whether or not it is open. Waiting for
    // the task may itself run frames, so asking can move the clock a little.
    std::shared_ptr<game::CheckInternetPresenter> Popup() {
        auto task = manager->GetScreen<game::CheckInternetPresenter>();
        FrameLoop::Main().RunUntil([&] { return task.IsCompleted(); }, 600);
        return task.Result();
    }
    bool PopupOpen() { return Popup()->ScreenStatus() == ui::ScreenStatus::Opened; }

    std::shared_ptr<ui::ScreenManager> manager;
    std::shared_ptr<game::CheckInternetService> watchdog;
    platform::ConsoleCapture console;
};

TEST_F(NoInternetWatchdogTest, NetworkOffStopsGameTimeBehindThePopupAndNetworkOnResumesIt) {
    Network(false);
    // The first check comes 3 s after the start.
    RunSeconds(2.9);
    EXPECT_FALSE(watchdog->IsHoldingGameTime());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    // This makes 3.5 s in all: the check at 3 s plus half a second for the popup to open.
    RunSeconds(0.6);
    EXPECT_TRUE(watchdog->IsHoldingGameTime());
    EXPECT_TRUE(PopupOpen());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    const float stoppedAt = Time::time();
    // Seven seconds take in at least two more checks, so this also shows that repeated offline
    // checks neither let time run nor close the popup.
    RunSeconds(7);
    EXPECT_FLOAT_EQ(Time::time(), stoppedAt);
    EXPECT_TRUE(PopupOpen());

    // The checks run on real time, so the return of the network is seen within 3 s.
    Network(true);
    RunSeconds(3.1);
    EXPECT_FALSE(watchdog->IsHoldingGameTime());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    RunSeconds(0.5);
    EXPECT_FALSE(PopupOpen());
    EXPECT_GT(Time::time(), stoppedAt);
}

TEST_F(NoInternetWatchdogTest, APopupClosedFromOutsideWhileOfflineComesBackAtTheNextCheck) {
    Network(false);
    RunSeconds(3.5);
    ASSERT_TRUE(PopupOpen());
    Popup()->CloseView();
    RunSeconds(0.5);
    ASSERT_FALSE(PopupOpen());
    // Closing the popup does not free the clock; the hold ends when the watchdog sees the network
    // or is disposed.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
    RunSeconds(3);
    EXPECT_TRUE(PopupOpen());
    EXPECT_TRUE(watchdog->IsHoldingGameTime());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);
}

TEST_F(NoInternetWatchdogTest, AfterOneOfflineSpellEveryOnlineCheckSetsGameTimeBackToNormal) {
    // Online from the start: the watchdog leaves other code's time scale alone.
    Time::SetTimeScale(0.5f);
    RunSeconds(3.5);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);

    Network(false);
    // Counted from the start, the network is off from 3.5 s to 6.5 s, over the check at 6 s, then
    // on until 9.5 s, over the check at 9 s. The last wait runs to 12.5 s, over the check at 12 s.
    RunSeconds(3);
    Network(true);
    RunSeconds(3);
    ASSERT_FLOAT_EQ(Time::timeScale(), 1);
    Time::SetTimeScale(0.5f);
    RunSeconds(3);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(NoInternetWatchdogTest, AWatchdogThatGoesAwayGivesBackTheGameTimeItHeldAndChecksNoMore) {
    Network(false);
    RunSeconds(3.5);
    ASSERT_FLOAT_EQ(Time::timeScale(), 0);
    watchdog->Dispose();
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    // The network is still off and the popup is closed by hand, so a watchdog that went on
    // checking would reopen it within the next 7 s.
    Popup()->CloseView();
    RunSeconds(7);
    EXPECT_FALSE(PopupOpen());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

} // namespace

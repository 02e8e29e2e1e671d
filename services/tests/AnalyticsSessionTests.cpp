/*
 * Drives session tracking and stopwatches with simulated focus changes, pauses, clock steps and
 * frames. The service fires a signal for each tracked event, and a recorder on the bus turns it
 * into a class name that the cases compare in order. The recorder subscribes before the service
 * starts, or it would miss the launch event and its first-launch flag. The last case builds the
 * same services from a container and follows an event as far as the SDK's log.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>

#include "AnalyticsTestSupport.h"
#include "platform/core/Time.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/GameObject.h"
#include "services/analytics/AnalyticServicesInstaller.h"
#include "services/analytics/AppsflyerTracker.h"
#include "services/analytics/BaseTracker.h"
#include "services/analytics/FirebaseAnalyticTracker.h"
#include "services/analytics/SessionController.h"
#include "services/analytics/UnScaleInGameStopWatchManager.h"

using namespace services;
using ::testing::ElementsAre;

namespace {

class Sessions : public servicestest::EngineWithDataFolder {
protected:
    void SetUp() override {
        EngineWithDataFolder::SetUp();
        bus = std::make_shared<platform::di::SignalBus>();
        // The bus must know the signals before the recorder subscribes and the service fires.
        servicestest::DeclareAnalyticsSignals(*bus);
        deviceInfo = std::make_shared<DeviceInfo>();
        service = std::make_shared<AnalyticServices>(deviceInfo, bus);
        recorded.SetBus(bus);
        recorded.Subscribe<EventTrackedSignal>([this](const EventTrackedSignal& s) {
            seen.push_back(BaseTracker::ClassName(*s.TrackedEvent));
            if (auto* launched = dynamic_cast<GameLaunched*>(s.TrackedEvent.get())) firstLaunch.push_back(launched->FirstLaunch);
            if (auto* started = dynamic_cast<SessionStarted*>(s.TrackedEvent.get())) firstLaunch.push_back(started->FirstLaunch);
        });
        service->Start();
        // Drops the launch event's name so that the cases begin with the session's own events. The
        // first-launch flags are kept on purpose, as one case needs the launch event's flag.
        seen.clear();
        auto& object = platform::GameObject::Create("Session");
        session = &*object.AddComponent<SessionController>();
        session->Init(service, deviceInfo);
        // By the end of this frame the controller has reported its first session.
        platform::FrameLoop::Main().RunFrames(1);
    }
    void TearDown() override {
        // The time scale is global, and cases here set it to zero.
        platform::Time::SetTimeScale(1);
        EngineWithDataFolder::TearDown();
    }
    // Loses focus, moves the wall clock and regains focus without running a frame, so no heartbeat
    // can come in between. A negative value turns the clock back.
    void Away(int64_t milliseconds) {
        platform::Application::RaiseFocus(false);
        platform::WallClock::Advance(std::chrono::milliseconds(milliseconds));
        platform::Application::RaiseFocus(true);
    }
    int Heartbeats() const { return static_cast<int>(std::count(seen.begin(), seen.end(), "Heartbeat")); }

    std::shared_ptr<platform::di::SignalBus> bus;
    std::shared_ptr<DeviceInfo> deviceInfo;
    std::shared_ptr<AnalyticServices> service;
    SessionController* session = nullptr;
    std::vector<std::string> seen;
    // The first-launch flag of each launch and session event, in the order they were tracked.
    std::vector<bool> firstLaunch;
    BusSubscriptions recorded;
};

TEST_F(Sessions, AFocusAwayOfTenMinutesKeepsTheSessionAndAnyLongerStartsANewOne) {
    EXPECT_THAT(seen, ElementsAre("SessionStarted"));
    auto first = session->SessionId();
    EXPECT_EQ(first.size(), 32u);
    platform::Application::RaiseFocus(true);  // no loss before it: nothing
    seen.clear();

    // One millisecond short of ten minutes: the same session goes on and a FocusIn is tracked.
    Away(599'999);
    EXPECT_THAT(seen, ElementsAre("FocusOut", "FocusIn"));
    EXPECT_EQ(session->SessionId(), first);
    seen.clear();

    // One millisecond over ten minutes: SessionStarted takes the place of FocusIn, and the id
    // changes.
    Away(600'001);
    EXPECT_THAT(seen, ElementsAre("FocusOut", "SessionStarted"));
    EXPECT_NE(session->SessionId(), first);
    seen.clear();

    // A negative absence cannot be measured, so it starts a new session as a long one does.
    Away(-5'000);  // the clock went back
    EXPECT_THAT(seen, ElementsAre("FocusOut", "SessionStarted"));
    // One routine from the first session and one from each of the two renewals; a renewal does not
    // end the earlier ones.
    EXPECT_EQ(session->HeartbeatRoutines(), 3);
}

TEST_F(Sessions, HeartbeatsGoOnAtTimeScaleZeroOneMoreRoutinePerRenewal) {
    // Scaled time stands still at zero, so beats can come only from unscaled time.
    platform::Time::SetTimeScale(0);
    // The beat is due every 30 s: none after 29 s, one after 31 s.
    Run(29);
    EXPECT_EQ(Heartbeats(), 0);
    Run(2);
    EXPECT_EQ(Heartbeats(), 1);
    Away(600'001);
    seen.clear();
    // The run covers seconds 31 to 91. The first routine beats at 60 and 90, the one started by
    // the renewal at 61 and 91, which makes four.
    Run(60);
    // The first routine keeps its beat; the second one beats 30 s after the renewal.
    EXPECT_EQ(Heartbeats(), 4);
}

TEST_F(Sessions, FirstLaunchIsTrueOnlyForTheEarliestRead) {
    // The service's launch event read the flag first, in a fresh data folder; the controller's
    // session, a renewed one and a later start of the game all see false.
    ASSERT_GE(firstLaunch.size(), 2u);
    EXPECT_TRUE(firstLaunch.front()) << "the launch event, read first";
    EXPECT_EQ(std::count(firstLaunch.begin(), firstLaunch.end(), true), 1);
    const size_t before = firstLaunch.size();
    Away(700'000);
    // Without a new event the count below would pass while proving nothing.
    EXPECT_GT(firstLaunch.size(), before) << "the renewed session's event";
    EXPECT_EQ(std::count(firstLaunch.begin(), firstLaunch.end(), true), 1);
    EXPECT_FALSE(DeviceInfo().IsFirstLaunch());
}

class StopWatches : public servicestest::EngineWithDataFolder {};

TEST_F(StopWatches, RealTimeWithoutThePausesAndOneReturnToThePoolPerStopwatch) {
    auto& object = platform::GameObject::Create(UnScaleInGameStopWatchManager::ObjectName);
    auto& manager = *object.AddComponent<UnScaleInGameStopWatchManager>();
    // With scaled time stopped, the measured 200 ms can come only from real time.
    platform::Time::SetTimeScale(0);
    auto* watch = manager.StartNew();
    Run(0.1);
    platform::Application::RaisePause(true);
    Run(10);
    platform::Application::RaisePause(false);
    Run(0.1);
    // Two runs of 0.1 s count and the 10 s in pause do not. The tolerance allows for whole frames
    // at each edge.
    EXPECT_NEAR(static_cast<double>(manager.Stop(watch)), 200.0, 20.0);
    platform::Time::SetTimeScale(1);

    // A second stop of the same stopwatch is ignored: two later users get two stopwatches.
    manager.Stop(watch);
    EXPECT_EQ(manager.PoolSize(), 1u);
    auto* a = manager.StartNew();
    auto* b = manager.StartNew();
    EXPECT_NE(a, b);
    // The first new user gets the returned stopwatch, set back to zero; the second gets another,
    // as the pool held just one.
    EXPECT_EQ(a, watch);
    EXPECT_EQ(a->GetTime(), 0);
    EXPECT_EQ(manager.ActiveCount(), 2u);
}

class AnalyticsInstaller : public servicestest::EngineWithDataFolder {};

TEST_F(AnalyticsInstaller, InstallsIntoAProjectContainerAndEverySignalItDeclaresCanBeFired) {
    servicestest::RegisterAllTypes();
    auto container = platform::di::DiContainer::Create();
    // The log service and the remote configuration are bound by the test, because the trackers
    // take both from outside.
    container->Bind<foundation::ILogService>().To<foundation::LogService>().AsSingle();
    auto remote = std::make_shared<servicestest::SwitchableRemoteConfig>();
    container->Bind<IRemoteConfig>().FromInstance(remote).AsSingle();
    container->Install<AnalyticServicesInstaller>();
    container->Start();

    auto service = container->Resolve<IAnalyticServices>();
    EXPECT_NE(container->Resolve<FirebaseAnalyticTracker>(), nullptr);
    EXPECT_NE(container->Resolve<AppsflyerTracker>(), nullptr);
    EXPECT_NE(container->Resolve<SessionController>(), nullptr);
    auto manager = container->Resolve<UnScaleInGameStopWatchManager>();
    EXPECT_EQ(manager->gameObject().name(), "UnScaleInGameTimerManager");

    auto& bus = container->Signals();
    // One signal of each declared kind is fired by hand, so a declaration missing from the
    // installer would show here.
    bus.Fire(EventTrackedSignal{std::make_shared<Heartbeat>(), std::nullopt});
    bus.Fire(SetUserIdSignal{"id"});
    bus.Fire(AdRevenueSignal(std::make_shared<AdsRevenueEvent>()));

    service->Start();
    // The fetch succeeds only after the start, so the session event has to be held back and sent
    // during the frames that follow.
    remote->fetched = true;
    Run(0.1);
    auto names = servicestest::CallNames(servicestest::SdkCalls(dataFolder, "analytics"));
    EXPECT_NE(std::find(names.begin(), names.end(), "LogEvent session_started"), names.end());
    container->Dispose();
}

} // namespace

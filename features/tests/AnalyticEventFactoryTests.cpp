/*
 * Sends analytic events through the analytics service and two trackers and compares what reaches
 * the SDK log with expected text. The tests hand an event to the service or fire a signal on the
 * bus, run a frame so that it travels on to the trackers, and then read the log file back from a
 * temporary folder. The log grows during a test, so the table test looks at its last entry and at
 * the change in its length. The last test does without the fixture: it searches the type registry
 * for concrete factories and builds the expected one through a container.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "features/RegisterTypes.h"
#include "features/analytics/FeatureAnalyticEvents.h"
#include "features/analytics/TallmarkAnalyticEventFactory.h"
#include "foundation/RegisterTypes.h"
#include "foundation/log/LogService.h"
#include "platform/RegisterTypes.h"
#include "platform/core/FrameLoop.h"
#include "platform/di/DiContainer.h"
#include "platform/di/Injectable.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "services/RegisterTypes.h"
#include "services/analytics/AppsflyerTracker.h"
#include "services/analytics/FirebaseAnalyticTracker.h"
#include "ui/RegisterTypes.h"

namespace {

using features::AnalyticEvent;
using features::Tallmark::TallmarkAnalyticEventFactory;

// The factory between the analytics service and both trackers, each tracker with the naming table
// the factory gives it; what the trackers' SDKs receive is read back from analytics.jsonl.
class AnalyticEventFactory : public ::testing::Test {
protected:
    // The order matters: types are registered and the engine is reset first, then the data path is
    // pointed at a new folder, and the service and trackers are created after that, so their log
    // lands where Received looks for it.
    void SetUp() override {
        auto& registry = platform::TypeRegistry::Instance();
        platform::RegisterTypes(registry);
        foundation::RegisterTypes(registry);
        services::RegisterTypes(registry);
        ui::RegisterTypes(registry);
        features::RegisterTypes(registry);
        platform::Engine::Reset();
        // mkdtemp overwrites the six X characters in place, which is why the pattern is a writable
        // string and why folder is taken from it after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "event-factory-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        platform::Application::SetPersistentDataPath(folder);
        platform::Application::SetIdentifier("com.groovlin.test");
        // Preferences stay in memory, so a test neither reads values left on disk nor leaves any
        // behind.
        platform::PlayerPrefs::OpenInMemory();

        // Declared before the service, the factory and the trackers are given the bus. The revenue
        // test fires the third signal itself.
        bus->DeclareSignal<services::EventTrackedSignal>();
        bus->DeclareSignal<services::SetUserIdSignal>();
        bus->DeclareSignal<services::AdRevenueSignal>();
        // Neither tracker is handed the service below. The bus they share with it is what connects
        // them, so all of these objects must get the same one.
        service = std::make_shared<services::AnalyticServices>(std::make_shared<services::DeviceInfo>(), bus);
        factory = std::make_shared<TallmarkAnalyticEventFactory>(bus, service);
        auto config = std::make_shared<services::AnalyticConfig>();
        config->appsflyerDevKeyAndroid = "dev-key";
        auto log = std::make_shared<foundation::LogService>();
        // Both trackers hear the same events but hold different customization tables from the
        // factory. That is how one event can reach the two SDKs under two names, or reach one of
        // them and not the other.
        firebase = std::make_shared<services::FirebaseAnalyticTracker>(bus, std::make_shared<services::DummyRemoteConfig>(), log,
                                                                       config, factory->FireBaseAnalyticsEventCustomizationConfig());
        appsflyer = std::make_shared<services::AppsflyerTracker>(log, bus, config,
                                                                 factory->AppsFlyerAnalyticsEventCustomizationConfig());
        // Started once both trackers exist, so they are there for the start-up events. The two
        // frames let those events pass before a test takes its first count.
        service->Start();
        platform::FrameLoop::Main().RunFrames(2);
    }
    // Releases the objects in the reverse order of their creation. The folder goes last, after the
    // trackers whose SDK log lies in it.
    void TearDown() override {
        appsflyer.reset();
        firebase.reset();
        factory.reset();
        service.reset();
        platform::Engine::Reset();
        platform::PlayerPrefs::Close();
        std::filesystem::remove_all(folder);
    }

    // "<name> <parameters>" of every event one SDK received after the start-up events.
    std::vector<std::string> Received(const std::string& sdk) {
        std::vector<std::string> out;
        // Reads the whole log from its beginning on each call, so the result holds everything
        // since SetUp and grows from call to call. If the file can't be opened, the loop doesn't
        // run and the result is empty.
        std::ifstream in(folder / platform::sdk::AnalyticsLogFile);
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            // Indexing a key that isn't there yields null, which differs from any SDK name, so
            // such a line is skipped. Lines without a call are no SDK calls to an event method and
            // are skipped too.
            if (j["sdk"] != sdk || !j.contains("call")) continue;
            // Events are logged under either of two call names, and both are accepted here. Other
            // calls of the same SDK don't count as events.
            if (j["call"] != "LogEvent" && j["call"] != "SendEvent") continue;
            std::string name = j["name"];
            // Left out so that the last entry and the counts depend on what the test itself sent.
            if (name == "game_launched") continue;
            // The event data sits under one of two keys. When neither is there, the lookup gives
            // null and the text becomes "[]", as in "app_open_loaded_event []". Otherwise the
            // compact dump is used, as in [["level",4],["gold",120]].
            auto& values = j.contains("parameters") ? j["parameters"] : j["values"];
            out.push_back(name + " " + (values.is_null() ? std::string("[]") : values.dump()));
        }
        return out;
    }

    std::filesystem::path folder;
    // GoogleTest creates a new fixture object for each test, so this initializer gives every test
    // a bus without earlier subscribers.
    std::shared_ptr<platform::di::SignalBus> bus = std::make_shared<platform::di::SignalBus>();
    std::shared_ptr<services::AnalyticServices> service;
    std::shared_ptr<TallmarkAnalyticEventFactory> factory;
    std::shared_ptr<services::FirebaseAnalyticTracker> firebase;
    std::shared_ptr<services::AppsflyerTracker> appsflyer;
};

// Table test: each case builds one event, tracks it and states what either SDK should see. To
// cover a new event, add a row to the table; the loop below needs no change.
TEST_F(AnalyticEventFactory, RecordsReachTheAnalyticsTrackerBySnakeCaseAndTheAttributionTrackerByThePublishersTable) {
    struct Case {
        // Takes the factory as an argument, so the table can be written down without capturing the
        // fixture. The last two rows ignore it and create their event directly.
        std::function<AnalyticEvent(TallmarkAnalyticEventFactory&)> build;
        std::string analytics;    // what the analytics SDK receives
        std::string attribution;  // the attribution SDK's event name, "" when it never receives it
    };
    using F = TallmarkAnalyticEventFactory;
    // The analytics text is compared in full, with parameter names, values and their order, while
    // the attribution text is a bare name. InterstitialShow(3, "home") should thus arrive as
    // interstitial_ad_displayed_event with placement and level on one side and as
    // af_inters_displayed on the other. Arguments that aren't sent don't show up: LevelWin(4, 30,
    // 2) yields the level 4 and the time 30, and the 2 appears nowhere.
    const std::vector<Case> cases = {
        {[](F& f) { return f.InterstitialEligible("home"); }, R"(interstitial_ad_eligible_event [["placememt","home"]])",
         "af_inters_logicgame"},
        {[](F& f) { return f.InterstitialShow(3, "home"); },
         R"(interstitial_ad_displayed_event [["placememt","home"],["level",3]])", "af_inters_displayed"},
        {[](F& f) { return f.InterstitialShowCompleted(3, "home"); }, R"(interstitial_ad_closed_event [["placememt","home"]])",
         "interstitial_ad_closed_event"},
        {[](F& f) { return f.InterstitialShowFail("home", "dropped"); },
         R"(interstitial_ad_displayed_failed_event [["placememt","home"]])", "interstitial_ad_displayed_failed_event"},
        {[](F& f) { return f.InterstitialClick("home"); }, R"(interstitial_ad_clicked_event [["placememt","home"]])", ""},
        {[](F& f) { return f.InterstitialDownloaded("home", 250); },
         R"(interstitial_ad_downloaded_event [["placememt","home"],["loading_milis",250]])", "af_inters_successfullyloaded"},
        {[](F& f) { return f.InterstitialDownloadFailed("home", "no fill", 300); },
         R"(interstitial_ad_load_failed_event [["placememt","home"],["message","no fill"],["loading_milis",300]])",
         "interstitial_ad_load_failed_event"},
        {[](F& f) { return f.InterstitialCalled("home"); }, R"(interstitial_ad_called_event [["placememt","home"]])", ""},
        {[](F& f) { return f.RewardedVideoEligible("coins"); }, R"(rewarded_ad_eligible_event [["placememt","coins"]])",
         "af_rewarded_logicgame"},
        {[](F& f) { return f.RewardedVideoOffer("coins"); }, R"(rewarded_ad_offer_event [["placememt","coins"]])", ""},
        {[](F& f) { return f.RewardedVideoDownloaded("coins", 90); },
         R"(rewarded_ad_loaded_event [["placememt","coins"],["loading_milis",90]])", "af_rewarded_successfullyloaded"},
        {[](F& f) { return f.RewardedVideoDownloadFailed("coins", 80); },
         R"(rewarded_ad_load_failed_event [["placememt","coins"],["loading_milis",80]])", ""},
        {[](F& f) { return f.RewardedVideoCalled("coins"); }, R"(rewarded_ad_called_event [["placememt","coins"]])", ""},
        {[](F& f) { return f.RewardedVideoShow(2, "coins"); },
         R"(rewarded_ad_displayed_event [["placememt","coins"],["level",2]])", "af_rewarded_displayed"},
        {[](F& f) { return f.RewardedVideoShowCompleted(2, "coins", true); }, R"(rewarded_ad_completed [["placememt","coins"]])",
         ""},
        {[](F& f) { return f.RewardedVideoShowCompleted(2, "coins", false); },
         R"(rewarded_skipped_event [["placememt","coins"]])", "rewarded_skipped_event"},
        {[](F& f) { return f.AppOpenLoaded(); }, "app_open_loaded_event []", "app_open_loaded_event"},
        {[](F& f) { return f.AppOpenFullScreenContentClosed(); }, "app_open_closed_event []", "app_open_closed_event"},
        {[](F& f) { return f.LevelStart(4, 120); }, R"(level_start_event [["level",4],["gold",120]])", "level_start_event"},
        {[](F& f) { return f.LevelWin(4, 30, 2); }, R"(level_win_event [["level",4],["time_spent",30]])", "af_level_achieved"},
        {[](F& f) { return f.LevelLose(4, 31, 1); }, R"(level_lose_event [["level",4],["time_spent",31]])", "level_lose_event"},
        {[](F& f) { return f.FirstWin(4, 30); }, R"(first_win_event [["level",4],["time_spent",30]])", "first_win_event"},
        {[](F& f) { return f.LevelSkipped(5, 12); }, R"(level_skipped_event [["level",5],["time_spent",12]])",
         "level_skipped_event"},
        {[](F& f) { return f.ButtonClick(nullptr, "MainMenuView"); }, R"(button_click [["screen_location","MainMenuView"]])",
         "button_click"},
        {[](F& f) { return f.EarnVirtualCurrency("Coin", 50, "shop"); },
         R"(earn_virtual_currency_event [["virtual_currency_name","Coin"],["value",50],["source","shop"]])",
         "earn_virtual_currency_event"},
        {[](F& f) { return f.TutorialCompletion(true, "intro"); },
         R"(tutorial_completion_event [["success","true"],["tutorial_id","intro"]])", "tutorial_completion_event"},
        {[](F&) { return std::make_shared<services::GameStarted>(); }, "game_started []", ""},
        {[](F&) { return std::make_shared<features::Quillmer::GameTutorialCompletion>(true, "intro"); },
         R"(game_tutorial_completion [["success","true"],["tutorial_id","intro"]])", ""},
    };
    for (const auto& c : cases) {
        // Counted before tracking, because the log still holds the events of earlier cases. An
        // ignored event leaves this count as it is, and a delivered one raises it by exactly one.
        auto before = Received("attribution").size();
        service->Track(c.build(*factory));
        // The log is read after this frame, which gives the event time to get from the service to
        // both SDKs.
        platform::FrameLoop::Main().RunFrames(1);
        auto analytics = Received("analytics");
        auto attribution = Received("attribution");
        // Must be a fatal check, since back() on an empty vector is undefined behaviour.
        ASSERT_FALSE(analytics.empty()) << c.analytics;
        EXPECT_EQ(analytics.back(), c.analytics);
        if (c.attribution.empty()) {
            EXPECT_EQ(attribution.size(), before) << c.analytics << " reached the attribution SDK";
        } else {
            // Also fatal, for the same reason: the next line needs an entry. It rules out an event
            // that was sent twice as well.
            ASSERT_EQ(attribution.size(), before + 1) << c.analytics;
            // Cuts the entry at its first space, which Received puts between name and parameters,
            // so the values sent to the attribution SDK aren't compared here.
            EXPECT_EQ(attribution.back().substr(0, attribution.back().find(' ')), c.attribution);
        }
    }
}

// For these three situations the factory returns a real object and not null: a custom event with
// an empty name and no properties. Code that receives an event can recognise the refusal by the
// empty name.
TEST_F(AnalyticEventFactory, TheSituationsWithoutARecordAreDeclinedWithANamelessEvent) {
    for (auto event : {factory->RewardedInterstitialAdDisplayed(1, "home"), factory->RewardedVideoClick("home"),
                       factory->RewardedVideoShowFail("home", "no fill")}) {
        // The raw pointer borrows from event, which stays alive for this turn of the loop. A
        // result of another type gives null and ends the test at the next line.
        auto* custom = dynamic_cast<services::CustomEvent*>(event.get());
        ASSERT_NE(custom, nullptr);
        EXPECT_EQ(custom->EventName, "");
        EXPECT_TRUE(custom->EventProperties.empty());
    }
    // Compares two addresses. Both temporary pointers live until the comparison is done, so a
    // reused address can't make two separate records look like one.
    EXPECT_NE(factory->InterstitialEligible("a"), factory->InterstitialEligible("a")) << "a new record every call";
    // The getters and the expected names are matched by position, so a new property must be added
    // at the same place in both lists. The extra parentheses keep the macro from splitting the
    // braces at their commas.
    EXPECT_EQ((std::vector<std::string>{factory->LevelMaxProperty(), factory->LastLevelProperty(),
                                        factory->LastAdsPlacementProperty(), factory->TotalInterstitialAdsProperty(),
                                        factory->TotalRewardedAdsProperty(), factory->TotalVirtualCurrencySpentProperty(),
                                        factory->TotalVirtualCurrencyEarnedProperty(), factory->DaysPlayedProperty()}),
              (std::vector<std::string>{"level_max", "last_level", "last_placement", "total_interstitial_ads",
                                        "total_rewarded_ads", "total_spent", "total_earned", "days_played"}));
}

// Ad revenue doesn't pass through Track here. The signal is fired on the bus, and the impression
// event is expected to come out of both SDKs.
TEST_F(AnalyticEventFactory, EachAdRevenueGoesOutAsAnAdImpressionWithItsSevenParameters) {
    // Both amounts are exact in binary, so they print as 0.25 and 0.5 without rounding digits that
    // would spoil the text comparison.
    for (auto [source, value] : {std::pair{"admob_sdk", 0.25}, std::pair{"applovin_max_sdk", 0.5}}) {
        // A new object for each turn: both signals are fired before the frame runs, and writing to
        // a shared one could change the first event while it is still on its way.
        auto revenue = std::make_shared<services::AdsRevenueEvent>();
        revenue->AdsRevenueSourceId = source;
        revenue->AdNetwork = "SimNetwork";
        revenue->AdUnit = "unit-1";
        revenue->AdFormat = "Interstitial";
        revenue->Placement = "home";
        revenue->Currency = "USD";
        revenue->Revenue = value;
        bus->Fire(services::AdRevenueSignal(revenue));
    }
    platform::FrameLoop::Main().RunFrames(1);
    // Shows how the fields are renamed: AdsRevenueSourceId becomes ad_platform, AdNetwork becomes
    // ad_source, AdUnit becomes ad_unit_name and Revenue becomes value. The whole list is
    // compared, so an additional event or a changed order fails too.
    const std::vector<std::string> expected = {
        R"(ad_impression [["ad_platform","admob_sdk"],["ad_source","SimNetwork"],["ad_unit_name","unit-1"],["ad_format","Interstitial"],["placement","home"],["currency","USD"],["value",0.25]])",
        R"(ad_impression [["ad_platform","applovin_max_sdk"],["ad_source","SimNetwork"],["ad_unit_name","unit-1"],["ad_format","Interstitial"],["placement","home"],["currency","USD"],["value",0.5]])",
    };
    EXPECT_EQ(Received("analytics"), expected);
    auto attribution = Received("attribution");
    ASSERT_EQ(attribution.size(), 2u);
    // The 14 characters are the 13 of the name plus the space after it, so a longer name with the
    // same beginning wouldn't match.
    EXPECT_EQ(attribution[0].substr(0, 14), "ad_impression ");
}

// Uses a suite name of its own because GoogleTest doesn't allow TEST and TEST_F under the same
// suite name.
TEST(AnalyticEventFactories, ExactlyOneConcreteFactoryExistsAndTheContainerBuildsIt) {
    auto& registry = platform::TypeRegistry::Instance();
    platform::RegisterTypes(registry);
    foundation::RegisterTypes(registry);
    services::RegisterTypes(registry);
    ui::RegisterTypes(registry);
    features::RegisterTypes(registry);
    // Collects the concrete types that can be assigned to the base factory. Comparing the full
    // list catches a second factory as well as the loss of the one expected.
    std::vector<std::string> concrete;
    for (auto* type : registry.All())
        if (!type->isAbstract && type->IsAssignableTo(typeid(features::FeatureBaseAnalyticEventFactory)))
            concrete.push_back(type->fullName);
    EXPECT_EQ(concrete, std::vector<std::string>{"features::Tallmark::TallmarkAnalyticEventFactory"});

    platform::Engine::Reset();
    auto container = platform::di::DiContainer::Create();
    container->Signals().DeclareSignal<services::AdRevenueSignal>();
    container->Bind<services::IAnalyticServices>().To<services::AnalyticServices>().AsCached();
    container->Bind<services::DeviceInfo>().AsCached();
    // The attribute found in the registry carries the function that builds the object from a
    // container. Calling it checks the registered way of construction and not the constructor call
    // used in SetUp.
    auto* injectable = registry.Find<TallmarkAnalyticEventFactory>()->GetAttribute<platform::di::Injectable>();
    ASSERT_NE(injectable, nullptr);
    // This cast checks nothing at run time. It relies on the registry entry having been looked up
    // for this very type.
    auto built = std::static_pointer_cast<TallmarkAnalyticEventFactory>(injectable->create(*container));
    ASSERT_NE(built, nullptr);
    // These sizes pin the attribution tables: adding or removing an ignored event or a renamed one
    // means changing the number here. The analytics tables are empty, which fits the snake-case
    // names in the table test.
    EXPECT_EQ(built->AppsFlyerAnalyticsEventCustomizationConfig()->IgnoreEvents.size(), 9u);
    EXPECT_EQ(built->AppsFlyerAnalyticsEventCustomizationConfig()->CustomEventKeys.size(), 14u);
    EXPECT_TRUE(built->FireBaseAnalyticsEventCustomizationConfig()->IgnoreEvents.empty());
    EXPECT_TRUE(built->FireBaseAnalyticsEventCustomizationConfig()->CustomEventKeys.empty());
    platform::Engine::Reset();
}

} // namespace

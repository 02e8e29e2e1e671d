/*
 * Drives AppLovinAdsWrapper against an ad SDK whose loads, fills, displays and clicks follow a
 * JSON profile, and checks the outcome. The fixture holds the settings, the signal bus, the
 * recorder and the wrapper; Start builds a new set for one profile, and Run then lets time pass so
 * that loads, shows and retries happen. Results are read from three places: the signals the
 * recorder collected, the revenue counter, and the SDK call log. Two table-driven tests take each
 * format through load and show, and the others cover overlapping shows, placements, retries,
 * disposal and repeatability.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ServicesTestSupport.h"
#include "platform/core/Time.h"
#include "platform/sdk/ads/AdMediationSdk.h"
#include "services/ads/AppLovinAdsWrapper.h"

using namespace services;
using platform::sdk::AdMediationSdk;
using platform::sdk::AdNetworkProfile;
using Seen = std::vector<std::string>;

namespace {

// SetUp only prepares settings and config. A test changes the settings first and then calls Start,
// because Start hands config to the wrapper and initializes it at once.
class AdServiceTest : public servicestest::EngineWithDataFolder {
protected:
    void SetUp() override {
        EngineWithDataFolder::SetUp();
        settings = std::make_shared<AppLovinSettings>();
        settings->mSDKKey = "sdk-key-never-logged";
        settings->mDefaultBannerAdId = AdId("", "banner-unit");
        settings->mDefaultInterstitialAdId = AdId("", "inter-unit");
        settings->mDefaultRewardedAdId = AdId("", "rewarded-unit");
        settings->mAOAAdId = AdId("", "aoa-unit");
        settings->mMRECAdIds = std::make_shared<Dictionary_AdViewPosition_AdId>();
        // Centered and BottomCenter share mrec-unit on purpose, so three positions stand for two
        // units. The MRec tests rely on this to tell behaviour per unit from behaviour per
        // position.
        settings->mMRECAdIds->insert_or_assign(AdViewPosition::Centered, AdId("", "mrec-unit"));
        settings->mMRECAdIds->insert_or_assign(AdViewPosition::BottomCenter, AdId("", "mrec-unit"));
        settings->mMRECAdIds->insert_or_assign(AdViewPosition::TopCenter, AdId("", "mrec-top"));
        config = std::make_shared<ThirdPartiesConfig>();
        config->mAdvertisingSettings->mAppLovin = settings;
    }
    void TearDown() override {
        Stop();
        EngineWithDataFolder::TearDown();
    }

    // Starts the service on the stand-in with `formats` as the profile's formats, and waits for it.
    void Start(const std::string& formats = "{}") {
        // Lets a table-driven test call Start once per row: the previous wrapper is disposed and
        // the counters are cleared before the engine under them is reset.
        Stop();
        // A fresh engine, and with it a fresh SDK.
        platform::Engine::Reset();
        platform::Application::SetPersistentDataPath(dataFolder);
        bus = std::make_shared<platform::di::SignalBus>();
        servicestest::DeclareAdSignals(*bus);
        recorder = std::make_unique<servicestest::SignalRecorder>(*bus);
        // The argument is only the value of "formats". The default {} therefore becomes
        // {"initLatency": 0, "formats": {}}, which names no format.
        Sdk().SetProfile(AdNetworkProfile::FromText(R"({"initLatency": 0, "formats": )" + formats + "}"));
        // Counts paid events straight from the SDK, next to the wrapper and not through it. The
        // tokens are kept in revenueTokens because these subscriptions have to last until Stop.
        for (auto* e : {&Sdk().Interstitial.OnAdRevenuePaidEvent, &Sdk().Rewarded.OnAdRevenuePaidEvent,
                        &Sdk().AppOpen.OnAdRevenuePaidEvent, &Sdk().Banner.OnAdRevenuePaidEvent, &Sdk().MRec.OnAdRevenuePaidEvent})
            revenueTokens.push_back(e->Subscribe([this](const std::string&, const platform::sdk::SdkAdInfo&) { ++revenue; }));
        wrapper = std::make_shared<AppLovinAdsWrapper>(std::make_shared<foundation::LogService>(), bus, config);
        wrapper->Initialize();
        // Initialization finishes while frames run, so the loop is pumped until the wrapper
        // reports it, with 60 as the limit. A failed ASSERT leaves Start only; the calling test
        // goes on.
        platform::FrameLoop::Main().RunUntil([this] { return wrapper->IsAdsInitialized(); }, 60);
        ASSERT_TRUE(wrapper->IsAdsInitialized());
    }
    // Also runs when there is no wrapper, as in the first Start of a test, hence the null check.
    // Dispose comes before the recorder is dropped, so signals raised while disposing still have a
    // listener.
    void Stop() {
        if (wrapper) wrapper->Dispose();
        wrapper.reset();
        revenueTokens.clear();
        recorder.reset();
        revenue = 0;
    }
    static AdMediationSdk& Sdk() { return AdMediationSdk::Instance(); }
    // The signals raised since the last take whose names start with `prefix`.
    Seen TakeOf(const std::string& prefix) {
        Seen mine;
        for (auto& s : recorder->Take())
            if (s.rfind(prefix, 0) == 0) mine.push_back(s);
        return mine;
    }
    int Calls(const std::string& name) const {
        auto log = AdsLog();
        // The closing quote makes the match exact: a search for ShowBanner cannot count a longer
        // name that begins the same way. The count covers the whole log so far, so expected
        // numbers in a test add up from step to step.
        std::string needle = "\"call\":\"" + name + "\"";
        int n = 0;
        for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++n;
        return n;
    }

    std::shared_ptr<AppLovinSettings> settings;
    std::shared_ptr<ThirdPartiesConfig> config;
    std::shared_ptr<platform::di::SignalBus> bus;
    std::unique_ptr<servicestest::SignalRecorder> recorder;
    std::shared_ptr<AppLovinAdsWrapper> wrapper;
    std::vector<platform::Subscription> revenueTokens;
    int revenue = 0;
};

enum class Format { Interstitial, Rewarded, AppOpen };

// One row of the full-screen table: the profile, then what is expected one second after Start and
// after one show. completed and failed count the rewarded callbacks, so they stay 0 for the other
// two formats, which take none.
struct LifeCycle {
    const char* name;
    Format format;
    const char* profile;  // the format's entry
    Seen afterLoad;
    bool ready;
    Seen afterShow;
    int completed;
    int failed;
    int revenue;
};

TEST_F(AdServiceTest, FullScreenLifeCycles) {
    const char* fills = R"({"loadLatency": 0.5, "showSeconds": 2})";
    const char* noFill = R"({"loadLatency": 0.5, "fill": "never"})";
    const char* failsToDisplay = R"({"loadLatency": 0.5, "displayFailure": "always"})";
    const char* noReward = R"({"loadLatency": 0.5, "showSeconds": 2, "reward": "never"})";
    // The order of signals shows when the next ad is requested. A filled interstitial reloads
    // after it closes, so Closed precedes Loaded. A filled app-open ad loads its successor while
    // still on screen, 0.5 s against 2 s of showing, so Loaded precedes Closed. The two rewarded
    // rows whose show fails expect no further load signal.
    const std::vector<LifeCycle> cases = {
        {"interstitial filled", Format::Interstitial, fills, {"InterstitialAdLoaded()"}, true,
         {"InterstitialAdDisplayed()", "InterstitialAdClosed()", "InterstitialAdLoaded()"}, 0, 0, 1},
        {"interstitial without fill", Format::Interstitial, noFill, {"InterstitialAdLoadFailed(inter-unit)"}, false,
         {"InterstitialAdDisplayedFailed()", "InterstitialAdLoadFailed(inter-unit)"}, 0, 0, 0},
        {"interstitial display failure", Format::Interstitial, failsToDisplay, {"InterstitialAdLoaded()"}, true,
         {"InterstitialAdDisplayedFailed()", "InterstitialAdLoaded()"}, 0, 0, 0},
        {"rewarded with reward", Format::Rewarded, fills, {"RewardedAdLoaded()"}, true,
         {"RewardedAdDisplayed()", "RewardedAdCompleted()", "RewardedAdClosed()", "RewardedAdLoaded()"}, 1, 0, 1},
        {"rewarded without reward", Format::Rewarded, noReward, {"RewardedAdLoaded()"}, true,
         {"RewardedAdDisplayed()", "RewardedSkipped()", "RewardedAdClosed()", "RewardedAdLoaded()"}, 0, 1, 1},
        {"rewarded without fill", Format::Rewarded, noFill, {"RewardedAdLoadFailed(empty)"}, false,
         {"RewardedAdShowFailed(rewarded-unit)"}, 0, 1, 0},
        {"rewarded display failure", Format::Rewarded, failsToDisplay, {"RewardedAdLoaded()"}, true,
         {"RewardedAdShowFailed(rewarded-unit)"}, 0, 1, 0},
        {"app-open filled", Format::AppOpen, fills, {"AppOpenLoaded(aoa-unit)"}, true,
         {"AppOpenOpened(aoa-unit)", "AppOpenLoaded(aoa-unit)", "AppOpenClosed()"}, 0, 0, 1},
        {"app-open without fill", Format::AppOpen, noFill, {"AppOpenLoadFailed(aoa-unit)"}, false,
         {"AppOpenFailed(aoa-unit)", "AppOpenLoadFailed(aoa-unit)"}, 0, 0, 0},
        {"app-open display failure", Format::AppOpen, failsToDisplay, {"AppOpenLoaded(aoa-unit)"}, true,
         {"AppOpenFailed(aoa-unit)", "AppOpenLoaded(aoa-unit)"}, 0, 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        const char* key = c.format == Format::Interstitial ? "interstitial" : c.format == Format::Rewarded ? "rewarded" : "appOpen";
        // For the first row this gives {"interstitial": {"loadLatency": 0.5, "showSeconds": 2}}.
        // Nothing calls a load here: the first ad is requested by the wrapper's own
        // initialization.
        Start(std::string("{\"") + key + "\": " + c.profile + "}");
        std::string prefix = c.format == Format::Interstitial ? "Interstitial" : c.format == Format::Rewarded ? "Rewarded" : "AppOpen";
        Run(1);
        EXPECT_EQ(TakeOf(prefix), c.afterLoad);
        int completed = 0, failed = 0;
        bool ready = c.format == Format::Interstitial ? wrapper->IsInterstitialAdReady("")
                     : c.format == Format::Rewarded   ? wrapper->IsRewardedAdReady("")
                                                      : wrapper->IsAOAReady();
        EXPECT_EQ(ready, c.ready);
        if (c.format == Format::Interstitial) wrapper->ShowInterstitialAd("");
        else if (c.format == Format::Rewarded) wrapper->ShowRewardedAd("", [&] { ++completed; }, [&] { ++failed; });
        else wrapper->ShowAOAAds();
        // Nonzero revenue singles out the row where the ad really appears; the display failure row
        // is ready too but shows nothing. One second after the show, the next ad has been loaded
        // for about half a second and the current one has another second to go.
        if (c.format == Format::AppOpen && c.ready && c.revenue) {
            Run(1);
            EXPECT_FALSE(wrapper->IsAOAReady());  // the next one is loaded, but one is on screen
        }
        // Three seconds cover the longest path, 2 s on screen plus 0.5 s to load the next ad.
        Run(3);
        EXPECT_EQ(TakeOf(prefix), c.afterShow);
        EXPECT_EQ(completed, c.completed);
        EXPECT_EQ(failed, c.failed);
        EXPECT_EQ(revenue, c.revenue);
        Run(3);  // no callback runs twice
        EXPECT_EQ(completed, c.completed);
        EXPECT_EQ(failed, c.failed);
    }
}

// One row for a banner or an MRec. Unlike the full-screen rows, revenue is the total over the
// whole four seconds.
struct AdViewLifeCycle {
    const char* name;
    bool banner;
    const char* profile;
    Seen afterLoad;  // the first second, the ad view being shown from the start
    bool ready;
    Seen later;      // the next three seconds
    int revenue;
};

TEST_F(AdServiceTest, AdViewLifeCycles) {
    // Removes mrec-top, whose own load signals would otherwise mix into the MRec rows. The two
    // positions left share one unit, so each event is expected once.
    settings->mMRECAdIds->erase(AdViewPosition::TopCenter);
    // With a 2 s refresh, the first load at 0.5 s and one refresh fall inside the four seconds and
    // the second refresh does not, hence revenue 2. An MRec is reported as displayed when it is
    // asked for, before its load ends. Without fill it fails at 0.5 s, is asked again at 2.5 s and
    // fails at 3 s; the following retry comes after the row has ended.
    const std::vector<AdViewLifeCycle> cases = {
        {"banner filled", true, R"({"loadLatency": 0.5, "refreshSeconds": 2})", {"BannerAdLoaded()"}, true,
         {"BannerAdLoaded()"}, 2},
        {"banner without fill", true, R"({"loadLatency": 0.5, "fill": "never", "refreshSeconds": 2})",
         {"BannerAdLoadFailed(empty)"}, false, {"BannerAdLoadFailed(empty)"}, 0},
        {"banner clicked", true, R"({"loadLatency": 0.5, "refreshSeconds": 0, "click": "always", "showSeconds": 2})",
         {"BannerAdLoaded()", "BannerAdClicked()", "BannerAdPresented()"}, true, {"BannerAdDismissed()"}, 1},
        {"mrec filled", false, R"({"loadLatency": 0.5, "refreshSeconds": 2})",
         {"MRecAdDisplayed(mrec-unit)", "MRecAdLoaded(mrec-unit)"}, true, {"MRecAdLoaded(mrec-unit)"}, 2},
        {"mrec without fill, asked again 2 s later", false, R"({"loadLatency": 0.5, "fill": "never"})",
         {"MRecAdDisplayed(mrec-unit)", "MRecAdLoadFailed(mrec-unit)"}, false, {"MRecAdLoadFailed(mrec-unit)"}, 0},
        {"mrec clicked", false, R"({"loadLatency": 0.5, "refreshSeconds": 0, "click": "always"})",
         {"MRecAdDisplayed(mrec-unit)", "MRecAdLoaded(mrec-unit)", "MRecAdClicked(mrec-unit)"}, true, {}, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(std::string(c.banner ? R"({"banner": )" : R"({"mrec": )") + c.profile + "}");
        if (c.banner) wrapper->ShowBannerAd();
        else wrapper->ShowMREC(AdViewPosition::Centered);
        Run(1);
        EXPECT_EQ(TakeOf(c.banner ? "Banner" : "MRec"), c.afterLoad);
        if (!c.banner) {
            EXPECT_EQ(wrapper->IsMRECReady(AdViewPosition::Centered), c.ready);
        }
        Run(3);
        EXPECT_EQ(TakeOf(c.banner ? "Banner" : "MRec"), c.later);
        EXPECT_EQ(revenue, c.revenue);
    }
}

TEST_F(AdServiceTest, TwoShowsBeforeTheFirstAdIsHidden) {
    Start(R"({"interstitial": {"loadLatency": 0.5, "showSeconds": 2}, "rewarded": {"loadLatency": 0.5, "showSeconds": 2}})");
    Run(1);
    // Discards the load signals, so the comparisons below start with the shows.
    recorder->Take();
    std::vector<std::string> calls;
    wrapper->ShowRewardedAd("", [&] { calls.push_back("completed 1"); }, [&] { calls.push_back("failed 1"); });
    wrapper->ShowRewardedAd("", [&] { calls.push_back("completed 2"); }, [&] { calls.push_back("failed 2"); });
    Run(3);
    // Only the second pair can run: its show failed, and the first ad's close finds no callbacks.
    EXPECT_EQ(calls, Seen{"failed 2"});
    EXPECT_EQ(recorder->Take(), (Seen{"RewardedAdDisplayed()", "RewardedAdShowFailed(rewarded-unit)", "RewardedAdCompleted()",
                                      "RewardedAdClosed()", "RewardedAdLoaded()"}));

    // The failed second show requests a new ad at once. It loads in 0.5 s while the first is still
    // on screen for 2 s, so Loaded comes before Closed, and the close brings no further load.
    wrapper->ShowInterstitialAd("");
    wrapper->ShowInterstitialAd("");
    Run(3);
    EXPECT_EQ(recorder->Take(), (Seen{"InterstitialAdDisplayed()", "InterstitialAdDisplayedFailed()", "InterstitialAdLoaded()",
                                      "InterstitialAdClosed()"}));
}

TEST_F(AdServiceTest, NamedPlacementsUseTheirOwnUnitsAndNeverTheDefault) {
    settings->mCustomInterstitialAdIds = std::make_shared<Dictionary_AdPlacement_AdId>();
    settings->mCustomInterstitialAdIds->insert_or_assign(AdPlacement("replay_button"), AdId("", "replay-unit"));
    Start(R"({"interstitial": {"loadLatency": 0.1, "showSeconds": 1}})");
    Run(0.5);
    EXPECT_TRUE(wrapper->IsInterstitialAdReady(""));
    EXPECT_FALSE(wrapper->IsInterstitialAdReady("back_button"));
    std::string id;
    EXPECT_FALSE(wrapper->TryGetInterstitialPlacementId("back_button", id));
    // The default unit is loaded and ready at this point, yet an unknown placement must not fall
    // back to it: no show call may reach the SDK.
    wrapper->ShowInterstitialAd("back_button");
    EXPECT_EQ(Calls("ShowInterstitial"), 0);
    // A named placement is loaded explicitly here before it is shown. Its displayed and closed
    // signals carry the placement name, while the load signal that follows carries none.
    wrapper->LoadInterstitialAd("replay_button");
    Run(0.5);
    recorder->Take();
    wrapper->ShowInterstitialAd("replay_button");
    Run(1.5);
    EXPECT_EQ(recorder->Take(), (Seen{"InterstitialAdDisplayed(replay_button)", "InterstitialAdClosed(replay_button)",
                                      "InterstitialAdLoaded()"}));
    ASSERT_FALSE(recorder->infos.empty());
}

TEST_F(AdServiceTest, BannersAreMadeOncePerPositionAndSizeAndNotAfterAdsWereRemoved) {
    settings->isAdaptiveBanner = false;
    Start();
    wrapper->ShowBannerAd();
    // Matches the position and size the call without arguments used, so the existing banner is
    // shown again: two shows, one creation.
    wrapper->ShowBannerAd(BannerAdsPosition::Bottom, 320, 50);
    EXPECT_EQ(Calls("CreateBanner"), 1);
    EXPECT_EQ(Calls("ShowBanner"), 2);
    EXPECT_EQ(Calls("SetBannerExtraParameter"), 1);
    EXPECT_EQ(Calls("SetBannerWidth"), 1);
    Run(1);
    EXPECT_EQ(TakeOf("Banner"), Seen{"BannerAdLoaded()"});
    EXPECT_EQ(revenue, 1);
    wrapper->ShowBannerAd(BannerAdsPosition::Top);
    EXPECT_EQ(Calls("CreateBanner"), 2);
    EXPECT_EQ(Calls("DestroyBanner"), 2);  // before the first creation too: there was nothing to destroy then
    // Same position but height 90 instead of 50, which is enough to need a new banner.
    wrapper->ShowBannerAd(BannerAdsPosition::Top, 320, 90);
    EXPECT_EQ(Calls("CreateBanner"), 3);

    EXPECT_FALSE(wrapper->IsRemoveAds());
    wrapper->RemoveAds();
    EXPECT_TRUE(wrapper->IsRemoveAds());
    platform::PlayerPrefs::SetInt("EM_REMOVE_ADS", 7);  // only the key's presence counts
    EXPECT_TRUE(wrapper->IsRemoveAds());
    wrapper->ShowBannerAd(BannerAdsPosition::Bottom);
    // Two shows at the bottom and two at the top make 4. The call made after RemoveAds adds none.
    EXPECT_EQ(Calls("ShowBanner"), 4);
    wrapper->HideBannedAd();
    wrapper->DestroyBannerAd();
    EXPECT_EQ(Calls("HideBanner"), 1);
    // One destroy before each of the three creations, plus the explicit one. Hiding and destroying
    // still reach the SDK after ads were removed.
    EXPECT_EQ(Calls("DestroyBanner"), 4);
    EXPECT_EQ(AdsLog().find("sdk-key-never-logged"), std::string::npos);
}

TEST_F(AdServiceTest, MRecsAreCreatedOncePerUnitAndFollowTheirLastLoad) {
    Start(R"({"mrec": {"loadLatency": 0.5, "refreshSeconds": 0}})");
    EXPECT_EQ(Calls("CreateMRec"), 2);  // two positions share one unit
    EXPECT_FALSE(wrapper->IsMRECReady(AdViewPosition::Centered));
    Run(1);
    EXPECT_TRUE(wrapper->IsMRECReady(AdViewPosition::Centered));
    // Readiness belongs to the unit: BottomCenter is ready because Centered's unit has loaded.
    EXPECT_TRUE(wrapper->IsMRECReady(AdViewPosition::BottomCenter));
    EXPECT_EQ(TakeOf("MRec"), (Seen{"MRecAdLoaded(mrec-unit)", "MRecAdLoaded(mrec-top)"}));
    wrapper->ShowMREC(AdViewPosition::Centered);
    EXPECT_EQ(recorder->Take(), Seen{"MRecAdDisplayed(mrec-unit)"});
    ASSERT_TRUE(recorder->infos.back().has_value());
    EXPECT_EQ(recorder->infos.back()->AdFormat, "MREC");
    EXPECT_FALSE(recorder->infos.back()->AdSource.has_value());
    wrapper->HideAllMREC();
    // Hiding reports each unit once, including mrec-top, which was not shown.
    EXPECT_EQ(recorder->Take(), (Seen{"MRecAdDismissed(mrec-unit)", "MRecAdDismissed(mrec-top)"}));
    // TopLeft has no entry in mMRECAdIds, and showing such a position throws instead of being
    // ignored.
    EXPECT_THROW(wrapper->ShowMREC(AdViewPosition::TopLeft), std::out_of_range);

    // Swaps the profile of the running SDK, without Start, so the wrapper keeps the state of its
    // earlier successful load. The failed load that follows must turn ready back to false.
    Sdk().SetProfile(AdNetworkProfile::FromText(R"({"formats": {"mrec": {"loadLatency": 0.5, "fill": "never"}}})"));
    wrapper->LoadMREC(AdViewPosition::Centered);
    Run(1);
    EXPECT_FALSE(wrapper->IsMRECReady(AdViewPosition::Centered));
    EXPECT_EQ(recorder->Take(), Seen{"MRecAdLoadFailed(mrec-unit)"});
}

TEST_F(AdServiceTest, AnMRecThatKeepsFailingIsAskedAgainAfterGrowingDelays) {
    settings->mMRECAdIds->erase(AdViewPosition::TopCenter);
    settings->mMRECAdIds->erase(AdViewPosition::BottomCenter);
    Start(R"({"mrec": {"loadLatency": 0, "fill": "never"}})");
    // Retries fall at about 2, 6, 14, 30, 62, 126, 190 and 254 s, so 260 s holds exactly eight; a
    // ninth would come near 318 s.
    Run(260);
    std::vector<double> loads;
    std::istringstream log(AdsLog());
    for (std::string line; std::getline(log, line);) {
        auto j = nlohmann::json::parse(line);
        // The first attempt comes with the creation of the MRec and is not logged as LoadMRec, so
        // the first entry here is already the first retry, 2 s after that failure.
        if (j.value("call", "") == "LoadMRec") loads.push_back(j["t"].get<double>());
    }
    ASSERT_EQ(loads.size(), 8u);
    // The delay doubles after each failure and stays at 64 s once it gets there.
    const double gaps[] = {4, 8, 16, 32, 64, 64, 64};
    // Each failure comes one frame after its load; the delay runs from the failure.
    EXPECT_NEAR(loads[0], 2.0, 0.1);
    for (size_t i = 1; i < loads.size(); ++i) EXPECT_NEAR(loads[i] - loads[i - 1], gaps[i - 1], 0.1) << i;

    // A success ends the run of failures: the next failure waits the first delay again.
    Sdk().SetProfile(AdNetworkProfile::FromText(R"({"formats": {"mrec": {"loadLatency": 0, "refreshSeconds": 0}}})"));
    // The pending retry is at most 64 s away, so 65 s is enough for it to run and succeed under
    // the new profile.
    Run(65);
    EXPECT_TRUE(wrapper->IsMRECReady(AdViewPosition::Centered));
    Sdk().SetProfile(AdNetworkProfile::FromText(R"({"formats": {"mrec": {"loadLatency": 0, "fill": "never"}}})"));
    wrapper->LoadMREC(AdViewPosition::Centered);
    double asked = platform::Time::timeAsDouble();
    Run(3);
    loads.clear();
    std::istringstream again(AdsLog());
    for (std::string line; std::getline(again, line);) {
        auto j = nlohmann::json::parse(line);
        if (j.value("call", "") == "LoadMRec") loads.push_back(j["t"].get<double>());
    }
    // The log is read again from its beginning, so only the last entry matters. It is the retry 2
    // s after the request; the next one would be 4 s later, beyond the 3 s run.
    EXPECT_NEAR(loads.back() - asked, 2.0, 0.1);
}

TEST_F(AdServiceTest, WithoutAnAppOpenUnitNothingOfAppOpenIsSubscribed) {
    // A unit id of blanks only counts as no unit.
    settings->mAOAAdId = AdId("", "  ");
    Start();
    Run(1);
    // The fixture itself subscribes to the app-open revenue event, so the check uses the loaded
    // event, where only the wrapper could be listening.
    EXPECT_EQ(Sdk().AppOpen.OnAdLoadedEvent.Count(), 0u);
    EXPECT_EQ(Calls("LoadAppOpenAd"), 0);
    EXPECT_FALSE(wrapper->IsAOAReady());
}

TEST_F(AdServiceTest, DisposeEndsEverySdkSubscription) {
    Start();
    EXPECT_GT(Sdk().Interstitial.OnAdHiddenEvent.Count(), 0u);
    // TearDown disposes the same wrapper once more through Stop, so Dispose has to accept a second
    // call.
    wrapper->Dispose();
    // Samples one event of each format. The revenue events are left out because the fixture's own
    // subscriptions to them are still alive here.
    for (auto count : {Sdk().Banner.OnAdLoadedEvent.Count(), Sdk().MRec.OnAdLoadFailedEvent.Count(),
                       Sdk().Interstitial.OnAdDisplayFailedEvent.Count(), Sdk().Rewarded.OnAdReceivedRewardEvent.Count(),
                       Sdk().AppOpen.OnAdHiddenEvent.Count()})
        EXPECT_EQ(count, 0u);
}

TEST_F(AdServiceTest, TheSameProfileAndSeedGiveTheSameCallLog) {
    auto runOnce = [this] {
        // Both runs must begin alike: the old wrapper is stopped before the log file is removed,
        // then the preferences start empty in memory and the random state is seeded, all before
        // Start.
        Stop();
        std::filesystem::remove(dataFolder / "ads.jsonl");
        platform::PlayerPrefs::OpenInMemory();
        platform::Random::InitState(2024);
        Start(R"({"interstitial": {"loadLatency": 0.7, "fill": {"rate": 0.6}, "displayFailure": {"rate": 0.2}, "showSeconds": 3},
                  "rewarded": {"loadLatency": 1.1, "fill": {"rate": 0.7}, "reward": {"rate": 0.5}, "showSeconds": 4},
                  "mrec": {"loadLatency": 0.4, "fill": {"rate": 0.5}, "refreshSeconds": 10, "click": {"rate": 0.3}}})");
        // Twelve rounds of 5 s. Even rounds show a rewarded ad and odd ones an interstitial,
        // whether or not the load succeeded, so failed shows are part of the log as well.
        for (int i = 0; i < 12; ++i) {
            if (!wrapper->IsInterstitialAdReady("")) wrapper->LoadInterstitialAd("");
            if (!wrapper->IsRewardedAdReady("")) wrapper->LoadRewardAds("");
            Run(2.5);
            if (i % 2) wrapper->ShowInterstitialAd("");
            else wrapper->ShowRewardedAd("", nullptr, nullptr);
            if (i == 3) wrapper->ShowMREC(AdViewPosition::TopCenter);
            Run(2.5);
        }
        return AdsLog();
    };
    auto first = runOnce();
    // Guards the comparison below, which two empty or very short logs would also pass.
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 60);
    EXPECT_EQ(runOnce(), first);
}

} // namespace

/*
 * Tests the ad layer on a simulated engine: revenue reporting, preloading, tracking consent, the
 * stub services and the two installers. The AdLayer fixture puts a signal bus under a real
 * AnalyticServices and records what passes over it, in order, so tests assert sequences as well as
 * contents. Time moves only when a test runs frames, which lets the preload tests place
 * expectations just before and just after an interval ends. SDK objects, the time scale and the
 * random source are shared by the process, so tests set or reset the ones they depend on.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "AnalyticsTestSupport.h"
#include "platform/core/Time.h"
#include "platform/core/TypeName.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/GameObject.h"
#include "platform/sdk/ads/AdMediationSdk.h"
#include "platform/sdk/analytics/TrackingConsent.h"
#include "services/adlayer/AdServiceInstaller.h"
#include "services/adlayer/ApplovinAdRevenueTracker.h"
#include "services/ads/AppLovinAdsWrapper.h"
#include "services/ads/AppTrackingServices.h"
#include "services/ads/DummyAdServices.h"
#include "services/adlayer/PreloadAdService.h"
#include "services/analytics/AnalyticServicesInstaller.h"
#include "services/analytics/AppsflyerTracker.h"
#include "services/analytics/BaseTracker.h"
#include "services/analytics/FirebaseAnalyticTracker.h"
#include "services/remoteconfig/AdServicesConfig.h"
#include "services/remoteconfig/RemoteConfigSetting.h"

using namespace services;
using ::testing::ElementsAre;

namespace {

class RemoteWithInterval : public servicestest::SwitchableRemoteConfig {
public:
    // Overrides this one key; other integer keys come back as the default passed in, so a test
    // changes the preload interval without disturbing the rest of the ad configuration.
    int32_t GetRemoteConfigIntValue(const std::string& key, int32_t defaultValue) override {
        return key == "interval_load_ads" ? interval : defaultValue;
    }
    int32_t interval = 2;
};

// A load service whose readiness the test decides.
class FakeLoadService : public IAdLoadService, public IAOAAdService {
public:
    // Load calls are only written down and never make anything ready; readiness changes solely
    // through the flags. A request is logged as its kind with the placement in brackets, so an
    // empty placement shows as "I()" or "R()".
    std::string AdPlatform() const override { return "fake"; }
    std::shared_ptr<services::AdNetworkSettings> AdNetworkSettings() const override { return settings; }
    bool IsRewardedAdReady(const std::string&) override { return rewardedReady; }
    bool IsInterstitialAdReady(const std::string&) override { return interReady; }
    bool IsRemoveAds() const override { return removed; }
    void LoadRewardAds(const std::string& place) override { requests.push_back("R(" + place + ")"); }
    bool TryGetRewardPlacementId(const std::string&, std::string& id) override {
        // The fixed unit ids reappear in the recorded request signals, for example
        // "Interstitial:i-unit", which shows that the preloader looked the id up here.
        id = "r-unit";
        return true;
    }
    void LoadInterstitialAd(const std::string& place) override { requests.push_back("I(" + place + ")"); }
    bool TryGetInterstitialPlacementId(const std::string&, std::string& id) override {
        id = "i-unit";
        return true;
    }
    bool IsAOAReady() override { return aoaReady; }
    void ShowAOAAds() override {}

    std::shared_ptr<AppLovinSettings> settings = std::make_shared<AppLovinSettings>();
    bool interReady = false, rewardedReady = false, removed = false, aoaReady = false;
    std::vector<std::string> requests;
};

class AdLayer : public servicestest::EngineWithDataFolder {
protected:
    void SetUp() override {
        EngineWithDataFolder::SetUp();
        // Signals are declared before the service and the recorder use the bus, and the recorder
        // gets its bus before it subscribes.
        bus = std::make_shared<platform::di::SignalBus>();
        servicestest::DeclareAnalyticsSignals(*bus);
        servicestest::DeclareAdSignals(*bus);
        bus->DeclareSignal<AdRequestSignal>();
        service = std::make_shared<AnalyticServices>(std::make_shared<DeviceInfo>(), bus);
        recorded.SetBus(bus);
        // Events are noted by class name in the same list as the plain AdRevenueSignal mark below,
        // so their relative order can be checked. Preload events also leave their time in
        // milliseconds.
        recorded.Subscribe<EventTrackedSignal>([this](const EventTrackedSignal& s) {
            seen.push_back(BaseTracker::ClassName(*s.TrackedEvent));
            if (auto* p = dynamic_cast<PreLoadEvent*>(s.TrackedEvent.get())) preloadTimes.push_back(p->TimeMilis);
        });
        recorded.Subscribe<AdRevenueSignal>([this] { seen.push_back("AdRevenueSignal"); });
        recorded.Subscribe<AdRequestSignal>([this](const AdRequestSignal& s) { adRequests.push_back(s.AdInfo->AdFormat + ":" + s.AdInfo->AdUnitId); });
        service->Start();
        // Emptied after the start so that the recorded list holds just what the test itself
        // causes.
        seen.clear();
    }

    std::shared_ptr<PreloadAdService> MakePreloader(int32_t interval) {
        // The interval is set before the configuration and the preloader exist, because Initialize
        // already sends the first requests and starts the first wait.
        remote->interval = interval;
        remote->fetched = true;
        auto setting = std::make_shared<RemoteConfigSetting>();
        setting->OnEnable();
        adConfig = std::make_shared<AdServicesConfig>(bus, remote, setting);
        adConfig->Initialize();
        auto& object = platform::GameObject::Create("watches");
        // The game object owns the component, so the shared pointer gets a deleter that does
        // nothing; the default one would delete an object the engine still manages.
        watches = std::shared_ptr<UnScaleInGameStopWatchManager>(&*object.AddComponent<UnScaleInGameStopWatchManager>(),
                                                                 [](UnScaleInGameStopWatchManager*) {});
        // The same fake serves as load service and as app open ad service, so one object's flags
        // steer all three formats.
        auto preloader = std::make_shared<PreloadAdService>(std::vector<std::shared_ptr<IAdLoadService>>{load},
                                                            std::make_shared<foundation::LogService>(), adConfig, bus, service,
                                                            std::vector<std::shared_ptr<IAOAAdService>>{load}, watches);
        // No container drives the preloader here, so the frame loop calls Tick. The callback holds
        // a raw pointer: frames may run only while the returned preloader is alive.
        ticks = platform::FrameLoop::Main().Add(platform::FramePhase::Update, [p = preloader.get()] { p->Tick(); });
        preloader->Initialize();
        return preloader;
    }
    void TearDown() override {
        // Zero means no tick was registered, as in tests that never call MakePreloader. The time
        // scale is process-wide, and tests here set it to 0, so it goes back to 1 for the next
        // test.
        if (ticks) platform::FrameLoop::Main().Remove(ticks);
        platform::Time::SetTimeScale(1);
        EngineWithDataFolder::TearDown();
    }

    std::shared_ptr<platform::di::SignalBus> bus;
    std::shared_ptr<AnalyticServices> service;
    std::shared_ptr<RemoteWithInterval> remote = std::make_shared<RemoteWithInterval>();
    std::shared_ptr<AdServicesConfig> adConfig;
    std::shared_ptr<UnScaleInGameStopWatchManager> watches;
    std::shared_ptr<FakeLoadService> load = std::make_shared<FakeLoadService>();
    int ticks = 0;
    std::vector<std::string> seen, adRequests;
    std::vector<int64_t> preloadTimes;
    // Declared last and therefore destroyed first, ahead of the vectors its handlers write to.
    BusSubscriptions recorded;
};

// Drives a revenue report from the simulated mediation SDK to both analytics SDKs. Showing an MRec
// makes the SDK report revenue, ApplovinAdRevenueTracker passes it to the service, and the two
// trackers write their calls to the data folder, where the test reads them back.
TEST_F(AdLayer, AdRevenueThroughTheSdkReachesBothTrackersSignalFirst) {
    auto log = std::make_shared<foundation::LogService>();
    auto config = std::make_shared<AnalyticConfig>();
    // The key is filled in before the Appsflyer tracker is built from this configuration.
    config->appsflyerDevKeyAndroid = "key";
    platform::Application::SetIdentifier("com.groovlin.test");
    remote->fetched = true;
    FirebaseAnalyticTracker firebase(bus, remote, log, config, nullptr);
    AppsflyerTracker appsflyer(log, bus, config, nullptr);
    ApplovinAdRevenueTracker revenue(service, bus);

    auto& sdk = platform::sdk::AdMediationSdk::Instance();
    sdk.SetProfile(platform::sdk::AdNetworkProfile::FromText(R"({"initLatency": 0, "formats": {}})"));
    sdk.InitializeSdk();
    // Initialization finishes in a later frame even with zero latency, so frames run until the SDK
    // says it is ready, within a limit of 60.
    platform::FrameLoop::Main().RunUntil([&] { return sdk.IsInitialized(); }, 60);
    sdk.CreateMRec("mrec-unit", platform::sdk::SdkAdViewPosition::Centered);
    sdk.LoadMRec("mrec-unit");
    Run(3);
    sdk.ShowMRec("mrec-unit");
    Run(1);
    // The two assertions stop the test before an iterator at the end of the list could be
    // dereferenced. The check itself is that the signal comes directly before the event.
    ASSERT_GE(std::count(seen.begin(), seen.end(), "AdRevenueSignal"), 1);
    auto first = std::find(seen.begin(), seen.end(), "AdRevenueSignal");
    ASSERT_NE(first + 1, seen.end());
    EXPECT_EQ(*(first + 1), "AdsRevenueEvent");

    // Both start as JSON null and keep the last matching call, so a null afterwards means the
    // tracker sent nothing; that is asserted before any field is read.
    nlohmann::json analytics, attribution;
    for (auto& c : servicestest::SdkCalls(dataFolder, "analytics"))
        if (c["name"] == "ads_revenue_event") analytics = c;
    for (auto& c : servicestest::SdkCalls(dataFolder, "attribution"))
        if (c["call"] == "LogAdRevenue") attribution = c;
    ASSERT_FALSE(analytics.is_null());
    std::vector<std::string> names;
    for (auto& p : analytics["parameters"]) names.push_back(p[0]);
    // ElementsAre fixes the order as well as the names, so reordering the event's fields fails
    // here.
    EXPECT_THAT(names, ElementsAre("ads_revenue_source_id", "ad_network", "ad_unit", "ad_format", "network_placement", "placement",
                                   "currency", "revenue"));
    EXPECT_EQ(analytics["parameters"][0][1], "applovin_max_sdk");
    ASSERT_FALSE(attribution.is_null());
    EXPECT_EQ(attribution["mediationNetwork"], "ApplovinMax");
    EXPECT_EQ(attribution["currency"], "USD");
    EXPECT_EQ(attribution["parameters"][0].dump(), R"(["ad_unit","mrec-unit"])");
    // No ad description, no report.
    seen.clear();
    revenue.OnAdRevenuePaidEvent("mrec-unit", nullptr);
    EXPECT_TRUE(seen.empty());
}

TEST_F(AdLayer, PreloaderAsksOncePerIntervalForAFormatThatIsNotReadyAndNeverWhileOneIs) {
    auto preloader = MakePreloader(2);
    // Initialize asks for both formats at once, without waiting for the first interval.
    EXPECT_THAT(load->requests, ElementsAre("I()", "R()"));
    EXPECT_THAT(adRequests, ElementsAre("Interstitial:i-unit", "Rewarded:r-unit"));
    // At 1.5 s the two-second wait is still running, so no request is added. The interstitial
    // turns ready here, and the round at 2 s then asks for the rewarded ad alone.
    Run(1.5);
    EXPECT_EQ(load->requests.size(), 2u);
    load->interReady = true;
    Run(1);
    EXPECT_THAT(load->requests, ElementsAre("I()", "R()", "R()"));
    // One timing event, counted from the first request.
    EXPECT_THAT(seen, ElementsAre("PreLoadInter"));
    // The flag was raised after 1.5 s and a following tick noticed it, hence 1500 ms; the
    // tolerance of 40 leaves room for frame length.
    EXPECT_NEAR(static_cast<double>(preloadTimes.at(0)), 1500.0, 40.0);

    // A time scale of 0 halts the loop; the readiness check goes on.
    platform::Time::SetTimeScale(0);
    // Ten seconds would cover five intervals, and the rewarded ad is still not ready, yet the
    // count stays at 3 because the wait follows scaled time.
    Run(10);
    EXPECT_EQ(load->requests.size(), 3u);
    load->rewardedReady = true;
    load->aoaReady = true;
    // With time still halted, the ticks notice both flags. The app open ad gets its timing event
    // although it was never requested.
    Run(0.1);
    EXPECT_THAT(seen, ElementsAre("PreLoadInter", "PreLoadReward", "PreLoadAOA"));
    preloader->Dispose();
}

TEST_F(AdLayer, PreloaderWaitsAtLeastOneFrameAndTakesTheDefaultForANegativeInterval) {
    // A negative interval becomes 5 seconds, while 0 and positive values pass through unchanged.
    EXPECT_EQ(PreloadAdService::WaitSeconds(-3), 5.0);
    EXPECT_EQ(PreloadAdService::WaitSeconds(0), 0.0);
    EXPECT_EQ(PreloadAdService::WaitSeconds(7), 7.0);
    auto preloader = MakePreloader(0);
    EXPECT_EQ(load->requests.size(), 2u);
    platform::FrameLoop::Main().RunFrames(3);
    // With a wait of 0 the loop still yields a frame per round: two requests at the start plus two
    // in each of three frames makes 8. Without that yield the loop would never return.
    EXPECT_EQ(load->requests.size(), 2u + 3u * 2u);
    preloader->Dispose();

    // Both preloaders use the same fake, so the first is disposed and its requests cleared before
    // the second starts counting.
    load->requests.clear();
    auto slow = MakePreloader(-1);
    Run(4.5);
    // An interval of -1 waits 5 s: at 4.5 s there are just the two initial requests, at 5.5 s the
    // second round has brought them to 4.
    EXPECT_EQ(load->requests.size(), 2u);
    Run(1);
    EXPECT_EQ(load->requests.size(), 4u);
    slow->Dispose();
}

TEST_F(AdLayer, TrackingConsentIsAskedAfterTheDelayOnlyWhenTheSettingsSaySo) {
    // The order of the two cases matters. The pass with true comes last and leaves the status
    // Authorized, which the checks after the loop rely on.
    for (bool autoRequest : {false, true}) {
        platform::sdk::TrackingConsent::Reset();
        auto config = std::make_shared<ThirdPartiesConfig>();
        config->mAdvertisingSettings->autoRequestATT = autoRequest;
        AppTrackingServices tracking(config);
        // Halting time before Initialize shows that the delay runs on scaled time: a full second
        // passes without completion, then 0.2 s at normal speed is enough. Initialization
        // completes in both cases, whether or not consent is asked.
        platform::Time::SetTimeScale(0);
        tracking.Initialize();
        Run(1);
        EXPECT_FALSE(tracking.Initialization().IsCompleted());
        platform::Time::SetTimeScale(1);
        Run(0.2);
        EXPECT_TRUE(tracking.Initialization().IsCompleted());
        EXPECT_EQ(tracking.RequestCount(), autoRequest ? 1 : 0);
        EXPECT_EQ(platform::sdk::TrackingConsent::Status(), autoRequest ? platform::sdk::TrackingAuthorizationStatus::Authorized
                                                                      : platform::sdk::TrackingAuthorizationStatus::NotDetermined);
    }
    // An answer once given stands: setting Denied after the user has authorized changes nothing.
    // After Reset the status is open again, and the next request takes the new answer.
    platform::sdk::TrackingConsent::SetAnswer(platform::sdk::TrackingAuthorizationStatus::Denied);
    EXPECT_EQ(platform::sdk::TrackingConsent::Request().Result(), platform::sdk::TrackingAuthorizationStatus::Authorized);
    platform::sdk::TrackingConsent::Reset();
    platform::sdk::TrackingConsent::SetAnswer(platform::sdk::TrackingAuthorizationStatus::Denied);
    EXPECT_EQ(platform::sdk::TrackingConsent::Request().Result(), platform::sdk::TrackingAuthorizationStatus::Denied);
}

TEST_F(AdLayer, StubServicesLogAndTheCollapsibleBannerDrawsFromTheSeededSource) {
    auto log = std::make_shared<foundation::LogService>();
    DummyCollapsibleBannerAdAdService banner(log);
    auto draw = [&] {
        std::vector<bool> answers;
        for (int i = 0; i < 400; ++i) answers.push_back(banner.IsHasCollapsibleBannerAd());
        return answers;
    };
    // Seeding with the same number twice must give the same 400 answers, which shows that the stub
    // draws from the shared random source.
    platform::Random::InitState(5);
    auto first = draw();
    platform::Random::InitState(5);
    EXPECT_EQ(draw(), first);
    auto yes = std::count(first.begin(), first.end(), true);
    // An even chance gives about 200 of 400 with a standard deviation of 10, so these bounds lie
    // four deviations away on either side.
    EXPECT_GT(yes, 160);
    EXPECT_LT(yes, 240);

    DummyAdServiceIml ads(log);
    bool ran = false;
    // The callback runs inside the call and before the log line is written: the line is absent
    // during the callback and present afterwards.
    ads.ShowRewardedAd("shop", [&] {
        ran = true;
        EXPECT_FALSE(console.ContainsSubstring("Dummy show Reward ad at shop"));
    }, nullptr);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(console.ContainsSubstring("Dummy show Reward ad at shop then do "));
    EXPECT_FALSE(ads.IsRemoveAds());
    AppLovinAdsWrapper wrapper(log, bus, std::make_shared<ThirdPartiesConfig>());
    // The removal is not kept per object: the wrapper sets it and the unrelated stub then reports
    // it.
    wrapper.RemoveAds();
    EXPECT_TRUE(ads.IsRemoveAds());
    EXPECT_EQ(ads.AdPlatform(), "Dummy");
}

// One signal of type S with a placement and neutral values for the rest.
template <class S>
S MakeSignal() {
    std::optional<AdInfo> none;
    // The first matching constructor shape wins, so the three-argument shapes are tried before the
    // shorter ones. The branches must be if constexpr, since the calls that do not fit S would not
    // compile.
    if constexpr (std::is_constructible_v<S, std::string, int64_t, std::optional<AdInfo>>) return S("p", 0, none);
    else if constexpr (std::is_constructible_v<S, std::string, std::string, std::optional<AdInfo>>) return S("p", "m", none);
    else if constexpr (std::is_constructible_v<S, std::string, std::string, int64_t>) return S("p", "m", 0);
    else if constexpr (std::is_constructible_v<S, std::string, std::optional<AdInfo>>) return S("p", none);
    else if constexpr (std::is_constructible_v<S, std::string, std::string>) return S("p", "m");
    else return S("p");
}

// Fires one of each and gives their qualified names.
template <class... S>
std::vector<std::string> FireEach(platform::di::SignalBus& bus) {
    // The comma fold goes through the types from left to right, firing each signal before its name
    // is stored.
    std::vector<std::string> fired;
    ((bus.Fire(MakeSignal<S>()), fired.emplace_back(platform::QualifiedTypeName<S>())), ...);
    return fired;
}

TEST_F(AdLayer, TheTwoInstallersInstallIntoAProjectContainerAndEverySignalTheyDeclareCanBeFired) {
    servicestest::RegisterAllTypes();
    auto container = platform::di::DiContainer::Create();
    container->Bind<foundation::ILogService>().To<foundation::LogService>().AsSingle();
    container->Bind<ThirdPartiesConfig>().FromInstance(std::make_shared<ThirdPartiesConfig>()).AsSingle();
    auto setting = std::make_shared<RemoteConfigSetting>();
    setting->OnEnable();
    container->Bind<RemoteConfigSetting>().FromInstance(setting).AsSingle();
    // The fixture's remote stands in for a real provider. The fetched signal is declared by hand
    // because neither installer declares it; otherwise the comparison at the end would list it.
    container->Bind<IRemoteConfig>().FromInstance(remote).AsSingle();
    container->DeclareSignal<RemoteConfigFetchedSucceededSignal>();
    container->Install<AdServiceInstaller>();
    container->Install<AnalyticServicesInstaller>();
    container->Start();

    EXPECT_NE(container->Resolve<PreloadAdService>(), nullptr);
    EXPECT_NE(container->Resolve<ApplovinAdRevenueTracker>(), nullptr);
    EXPECT_NE(container->Resolve<AppTrackingServices>(), nullptr);
    EXPECT_NE(dynamic_cast<DummyCollapsibleBannerAdAdService*>(container->Resolve<ICollapsibleBannerAd>().get()), nullptr);
    EXPECT_NE(container->Resolve<IConsentInformation>(), nullptr);

    auto& b = container->Signals();
    auto fired = FireEach<BannerAdPresentedSignal, BannerAdDismissedSignal, BannerAdLoadedSignal, BannerAdLoadFailedSignal,
                         BannerAdClickedSignal, CollapsibleBannerAdPresentedSignal, CollapsibleBannerAdDismissedSignal,
                         CollapsibleBannerAdLoadedSignal, CollapsibleBannerAdLoadFailedSignal, CollapsibleBannerAdClickedSignal,
                         MRecAdLoadedSignal, MRecAdLoadFailedSignal, MRecAdClickedSignal, MRecAdDisplayedSignal, MRecAdDismissedSignal,
                         InterstitialAdLoadedSignal, InterstitialAdLoadFailedSignal, InterstitialAdClickedSignal,
                         InterstitialAdDisplayedFailedSignal, InterstitialAdDisplayedSignal, InterstitialAdClosedSignal,
                         InterstitialAdCalledSignal, InterstitialAdEligibleSignal, RewardedInterstitialAdCompletedSignal,
                         RewardInterstitialAdSkippedSignal, RewardInterstitialAdCalledSignal, RewardInterstitialAdClosedSignal,
                         RewardedAdLoadedSignal, RewardedAdLoadFailedSignal, RewardedAdClickedSignal, RewardedAdDisplayedSignal,
                         RewardedAdCompletedSignal, RewardedSkippedSignal, RewardedAdEligibleSignal, RewardedAdCalledSignal,
                         RewardedAdOfferSignal, RewardedAdClosedSignal, RewardedAdShowFailedSignal,
                         AppOpenFullScreenContentOpenedSignal, AppOpenFullScreenContentFailedSignal,
                         AppOpenFullScreenContentClosedSignal, AppOpenLoadedSignal, AppOpenLoadFailedSignal, AppOpenEligibleSignal,
                         AppOpenCalledSignal, AppOpenClickedSignal, AdRequestSignal>(b);
    // These four carry a flag, an event, a user id or revenue data instead of a placement, so
    // MakeSignal cannot build them.
    b.Fire(AppStateChangeSignal(true));
    b.Fire(EventTrackedSignal{std::make_shared<Heartbeat>(), std::nullopt});
    b.Fire(SetUserIdSignal{"u"});
    b.Fire(AdRevenueSignal(std::make_shared<AdsRevenueEvent>()));
    // Counts the templated list alone; the four names added next bring the total to 51.
    EXPECT_EQ(fired.size(), 47u);
    for (auto name : {platform::QualifiedTypeName<AppStateChangeSignal>(), platform::QualifiedTypeName<EventTrackedSignal>(),
                      platform::QualifiedTypeName<SetUserIdSignal>(), platform::QualifiedTypeName<AdRevenueSignal>()})
        fired.emplace_back(name);
    std::sort(fired.begin(), fired.end());
    // Every signal the two installers declare is among those fired: one they declare that this
    // list leaves out fails here. What they declare is read from their sources.
    std::vector<std::string> declared;
    // The pattern accepts a plain identifier between the brackets. An installer that wrote a
    // namespace before the type would not match, and the comparison would fail.
    const std::regex declaration(R"(DeclareSignal<(\w+)>)");
    for (const char* source : {"services/adlayer/AdServiceInstaller.cpp", "services/analytics/AnalyticServicesInstaller.cpp"}) {
        // The installer sources are looked up beside the content folder, so the source tree must
        // be present when the test runs.
        std::ifstream in(std::filesystem::path(GROOVLIN_CONTENT_DIR).parent_path() / source);
        ASSERT_TRUE(in) << source;
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The regex iterators point into text, which must outlive the loop; the captured names are
        // copied out. The namespace is prefixed to match the qualified names in fired.
        for (auto it = std::sregex_iterator(text.begin(), text.end(), declaration); it != std::sregex_iterator(); ++it)
            declared.push_back("services::" + (*it)[1].str());
    }
    std::sort(declared.begin(), declared.end());
    // Both lists are sorted because the order of declaration is irrelevant. Comparing whole
    // vectors also catches a signal declared twice or one fired here that neither source declares.
    EXPECT_EQ(declared, fired);
    container->Dispose();
}

} // namespace

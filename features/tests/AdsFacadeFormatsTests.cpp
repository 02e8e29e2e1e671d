// The facade's banners, collapsible banner, medium rectangles and app-open ads.
#include <gtest/gtest.h>

#include "AdsFacadeSupport.h"
#include "features/ads/FeatureNoAds.h"
#include "platform/engine/Input.h"
#include "ui/presenters/BaseScreenPresenter.h"
#include "ui/views/BaseView.h"

namespace {

using adstest::FacadeTest;
using services::AdViewPosition;
using Calls = std::vector<std::string>;

// Records the calls in order as text. Loading and auto-refresh leave no entry, so the tests can
// compare the whole list with just the shows and hides they expect.
class MrecAds : public services::IMRECAdService {
public:
    void ShowMREC(AdViewPosition p) override { calls.push_back(std::string("ShowMREC ") + services::ToString(p)); }
    void HideMREC(AdViewPosition p) override { calls.push_back(std::string("HideMREC ") + services::ToString(p)); }
    void StopMRECAutoRefresh(AdViewPosition) override {}
    void StartMRECAutoRefresh(AdViewPosition) override {}
    void LoadMREC(AdViewPosition) override {}
    bool IsMRECReady(AdViewPosition) override { return ready; }
    void HideAllMREC() override { calls.push_back("HideAllMREC"); }
    bool ready = true;
    Calls calls;
};

// Loads are only counted and stay out of `calls`, because the facade's repeating reload would
// otherwise upset the exact comparisons of shows and hides. Loading does not set `has`; the test
// decides that.
class CollapsibleAds : public services::ICollapsibleBannerAd {
public:
    void ShowCollapsibleBannerAd(bool useNewGuid, services::BannerAdsPosition) override {
        // The flag is the point of interest here: it tells whether the facade asked for a new ad
        // or for the same one again.
        calls.push_back(useNewGuid ? "Show new" : "Show same");
    }
    void LoadCollapsibleBannerAd(bool, services::BannerAdsPosition) override { ++loads; }
    void HideCollapsibleBannerAd() override { calls.push_back("Hide"); }
    void DestroyCollapsibleBannerAd() override { calls.push_back("Destroy"); }
    bool IsHasCollapsibleBannerAd(services::BannerAdsPosition) override { return has; }
    bool has = false;
    int loads = 0;
    Calls calls;
};

// Showing does not clear `ready`, so a facade that kept on showing would push `shown` past 1.
class AppOpenAds : public services::IAOAAdService {
public:
    bool IsAOAReady() override { return ready; }
    void ShowAOAAds() override { ++shown; }
    bool ready = false;
    int shown = 0;
};

// N is unused in the body and exists only to make distinct types, because the facade takes the
// screen that may carry a medium rectangle as a type argument.
template <int N>
class Screen : public ui::BaseScreenPresenter<ui::BaseView> {
public:
    Screen() : BaseScreenPresenter(nullptr) {}
    platform::Task<> BindData() override { return platform::CompletedTask(); }
};
using ScreenA = Screen<1>;
using ScreenB = Screen<2>;

// SetUp puts the fakes in the base fixture's service lists before any test calls Start. Tests then
// set the fakes' flags, drive the facade or fire signals, and read back the recorded calls.
class FormatsTest : public FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        mrecs = {mrec};
        collapsible = collapsibleAds;
        aoas = {aoa};
        // Keeps every state in order and is not cleared by Start, so a test's expectation must
        // cover all changes since its beginning.
        states = bus->Subscribe<features::FeatureOnUpdateBannerStateSignal>(
            [this](const features::FeatureOnUpdateBannerStateSignal& s) { bannerStates.push_back(s.IsActive); });
        counts = std::make_unique<std::vector<platform::Subscription>>();
        // Eligible and shown are separate facts: the threshold test below expects one eligible
        // signal although no ad is shown.
        counts->push_back(bus->Subscribe<services::AppOpenEligibleSignal>([this] { ++eligible; }));
        counts->push_back(bus->Subscribe<services::AppOpenCalledSignal>([this] { ++called; }));
    }
    // Fires only the signal that the facade reacts to; no view is opened.
    void Show(std::shared_ptr<ui::IScreenPresenter> p) { bus->Fire(ui::ScreenShowSignal{std::move(p)}); }

    // The fakes are created with the fixture, so they already exist when SetUp hands them out, and
    // they stay the same objects when a test calls Start again.
    std::shared_ptr<MrecAds> mrec = std::make_shared<MrecAds>();
    std::shared_ptr<CollapsibleAds> collapsibleAds = std::make_shared<CollapsibleAds>();
    std::shared_ptr<AppOpenAds> aoa = std::make_shared<AppOpenAds>();
    std::vector<bool> bannerStates;
    platform::Subscription states;
    std::unique_ptr<std::vector<platform::Subscription>> counts;
    int eligible = 0, called = 0;
    const std::map<std::string, std::string> allBanners = {
        {"enable_banner_ad", "true"}, {"enable_collapsible_banner", "true"}, {"enable_mrec_ad", "true"}};
};

TEST_F(FormatsTest, AnMrecReplacesTheBannersAndLeavingItsScreenBringsTheBottomBannerBack) {
    Start(allBanners);
    Show(std::make_shared<ScreenB>());  // the first screen after start hides nothing
    facade->ShowCollapsibleBannerAd();
    Frames(1);
    EXPECT_EQ(collapsibleAds->calls, Calls{"Show new"});
    EXPECT_TRUE(facade->IsShowBannerAd);
    // Cleared so that the lists below hold only what ShowMREC itself causes.
    ads->calls.clear();
    collapsibleAds->calls.clear();
    console.Clear();

    facade->ShowMREC<ScreenA>(AdViewPosition::Centered);
    // The true comes from the banner shown earlier and the false from the medium rectangle
    // replacing it.
    EXPECT_EQ(bannerStates, (std::vector<bool>{true, false}));
    EXPECT_TRUE(console.Contains("HideBannerAd"));
    EXPECT_EQ(collapsibleAds->calls, Calls{"Destroy"});
    EXPECT_EQ(mrec->calls, Calls{"ShowMREC Centered"});
    EXPECT_TRUE(facade->IsShowMRECAd);
    // While the MREC is up, no collapsible banner shows.
    facade->ShowCollapsibleBannerAd();
    // The frame gives a delayed show time to turn up, so an unchanged list means the request was
    // refused.
    Frames(1);
    EXPECT_EQ(collapsibleAds->calls, Calls{"Destroy"});

    mrec->calls.clear();
    ads->calls.clear();
    Show(std::make_shared<ScreenA>());  // a screen that may carry it keeps it
    EXPECT_TRUE(mrec->calls.empty());
    // ScreenB was never named in a ShowMREC call, so showing it takes the rectangle away.
    Show(std::make_shared<ScreenB>());
    EXPECT_EQ(ads->calls, Calls{"ShowBannerAd(320x50)"});
    EXPECT_EQ(mrec->calls, Calls{"HideAllMREC"});
    EXPECT_FALSE(facade->IsShowMRECAd);

    // Registering the same screen again changes nothing and says so in red.
    console.Clear();
    // Calling twice makes sure of a repeat, whether or not hiding the rectangle dropped the first
    // registration.
    facade->ShowMREC<ScreenA>(AdViewPosition::Centered);
    facade->ShowMREC<ScreenA>(AdViewPosition::Centered);
    EXPECT_TRUE(console.ContainsSubstring("contained, can't add to collection!"));
    mrec->calls.clear();
    // Showing ScreenA keeps the rectangle, but closing it hides it. The presenter is a new object,
    // so the match cannot depend on the instance.
    bus->Fire(ui::ScreenCloseSignal{std::make_shared<ScreenA>()});
    EXPECT_EQ(mrec->calls, Calls{"HideAllMREC"});
}

// Fixes the order of preference: the collapsible banner, then a ready medium rectangle, then the
// bottom banner. In the first row both of the first two are available and only the collapsible one
// shows.
TEST_F(FormatsTest, CollapsibleOrMrecOrBottomBanner) {
    struct Case {
        const char* name;
        bool hasCollapsible, mrecReady;
        Calls collapsible, mrecCalls, banner;
    };
    const Case cases[] = {
        {"collapsible available", true, true, {"Show new"}, {}, {"HideBannedAd"}},
        {"no MREC ready", false, false, {}, {}, {"ShowBannerAd(320x50)"}},
        {"MREC ready", false, true, {}, {"ShowMREC BottomCenter"}, {"HideBannedAd"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        collapsibleAds->has = c.hasCollapsible;
        mrec->ready = c.mrecReady;
        collapsibleAds->calls.clear();
        mrec->calls.clear();
        ads->calls.clear();
        // Start comes after the clears, so the lists also take in anything that start-up itself
        // asks for.
        Start(allBanners);
        facade->CheckToShowCollapseOrMRect<ScreenA>(AdViewPosition::BottomCenter);
        Frames(1);
        EXPECT_EQ(collapsibleAds->calls, c.collapsible);
        EXPECT_EQ(mrec->calls, c.mrecCalls);
        EXPECT_EQ(ads->calls, c.banner);
    }
}

// Covers two reasons for showing nothing: a network that is not ready, which only delays the
// banner, and removed ads, which refuse it for good.
TEST_F(FormatsTest, TheMediationBannerWaitsForTheNetworkAndRemovedAdsShowNoBanner) {
    ads->initialized = false;
    thirdParties->mAdvertisingSettings->mBannerPosition = services::BannerAdsPosition::Top;
    Start(allBanners);
    facade->ShowMediationBanner(320, 50);
    // Three frames without a call show that the request is waiting; one frame after the network is
    // ready is then enough.
    Frames(3);
    EXPECT_TRUE(ads->calls.empty());
    ads->initialized = true;
    Frames(1);
    EXPECT_EQ(ads->calls, Calls{"ShowBannerAd(320x50)"});
    EXPECT_EQ(bannerStates, std::vector<bool>{true});
    // The line goes through the current scene's log service, not the facade's own.
    EXPECT_TRUE(sceneLog->Has("InternalShowMediationBannerAd ScriptedAds"));
    EXPECT_FALSE(console.ContainsSubstring("InternalShowMediationBannerAd"));

    facade->RemoveAds();
    // Drops whatever the removal itself called, so only the three refused requests below could
    // fill the lists.
    ads->calls.clear();
    collapsibleAds->calls.clear();
    facade->ShowMediationBanner(320, 50);
    facade->ShowCollapsibleBannerAd();
    facade->ShowMREC<ScreenA>(AdViewPosition::Centered);
    Frames(2);
    EXPECT_TRUE(ads->calls.empty());
    EXPECT_TRUE(collapsibleAds->calls.empty());
    EXPECT_TRUE(mrec->calls.empty());
    // A banner that expands after the removal is destroyed.
    bus->Fire(services::BannerAdPresentedSignal(""));
    EXPECT_EQ(ads->calls, Calls{"DestroyBannerAd"});
}

TEST_F(FormatsTest, ACollapsibleShowAsksForANewAdOnlyAfterItsInterval) {
    Start({{"enable_banner_ad", "true"}, {"enable_collapsible_banner", "true"}, {"colapsible_banner_ad_interval", "30"}});
    // The waits add up, so the shows come at 0, 10 and 40 s. The second falls inside the 30 s
    // interval and reuses the ad. The third is 30 s after the second and 40 s after the first, so
    // the interval has passed either way.
    for (double wait : {0.0, 10.0, 30.0}) {
        Seconds(wait);
        facade->ShowCollapsibleBannerAd();
        Frames(1);
    }
    EXPECT_EQ(collapsibleAds->calls, (Calls{"Show new", "Show same", "Show new"}));
}

TEST_F(FormatsTest, EachFetchStartsAReloadLoopThatStopsWhenAdsAreRemoved) {
    Start({{"enable_banner_ad", "true"}, {"enable_collapsible_banner", "true"}});
    bus->Fire(services::RemoteConfigFetchedSucceededSignal(remote.get()));
    // Reset after the signal, so a load made at once on the fetch is not counted with the
    // repeating ones.
    collapsibleAds->loads = 0;
    Seconds(10);
    EXPECT_NEAR(collapsibleAds->loads, 10, 1);  // once per second of game time
    bus->Fire(services::RemoteConfigFetchedSucceededSignal(remote.get()));
    collapsibleAds->loads = 0;
    Seconds(10);
    // The first loop keeps running beside the second, so 10 s now bring about 20 loads. The
    // tolerance allows each loop one load more or less at the edges.
    EXPECT_NEAR(collapsibleAds->loads, 20, 2);
    facade->RemoveAds();
    // Each loop wakes once a second, so 1.1 s lets both notice the removal. The count is cleared
    // only then.
    Seconds(1.1);
    collapsibleAds->loads = 0;
    Seconds(3);
    EXPECT_EQ(collapsibleAds->loads, 0);
}

// ---------------------------------------------------------------- app-open

TEST_F(FormatsTest, TheFirstStartShowsNoAppOpenAdAndASecondStartShowsOneOnceLoaded) {
    // The second argument is the number of the start. On the first one even an ad that is ready
    // for 3 s must not show.
    Start({{"enable_aoa_ad", "true"}}, 1);
    aoa->ready = true;
    Seconds(3);
    EXPECT_EQ(aoa->shown, 0);
    EXPECT_EQ(eligible, 0);

    aoa->ready = false;
    Start({{"enable_aoa_ad", "true"}}, 2);
    Seconds(2);
    EXPECT_EQ(aoa->shown, 0);
    EXPECT_TRUE(sceneLog->Has("ShowAOAAds AppOpenAds, False"));
    // Cleared so that the exact comparison below sees only the lines written once the ad is ready.
    sceneLog->lines.clear();
    aoa->ready = true;
    // The ad became ready 2 s after the start, inside the 5 s threshold. The remaining 3 s also
    // show that it appears only once although it stays ready.
    Seconds(3);
    EXPECT_EQ(aoa->shown, 1);
    EXPECT_EQ(eligible, 1);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(facade->IsOpenedAOAFirstOpen);
    // Each service's readiness, then the chosen one, through the scene's log service.
    EXPECT_EQ(sceneLog->lines, (std::vector<std::string>{"ShowAOAAds AppOpenAds, True", "ShowAOAAds AppOpenAds, True"}));
    EXPECT_FALSE(console.ContainsSubstring("ShowAOAAds"));
}

// Runs with the format switched on and off, because giving up after the threshold must look the
// same in both cases.
TEST_F(FormatsTest, NoAppOpenAdWithinTheThresholdMeansNoneThisRun) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "switched off");
        eligible = 0;
        aoa->ready = false;
        aoa->shown = 0;
        Start({{"enable_aoa_ad", enabled ? "true" : "false"}}, 2);
        console.Clear();
        // Just past the 5 s limit, so the first-open check has given up by the time the ad becomes
        // ready below.
        Seconds(5.1);
        EXPECT_TRUE(console.ContainsSubstring("AOA loading time for first open over the threshold"));
        EXPECT_TRUE(console.ContainsSubstring("> 5!"));
        aoa->ready = true;
        Seconds(2);
        EXPECT_EQ(aoa->shown, 0);
        EXPECT_EQ(eligible, 1);
        EXPECT_TRUE(facade->IsCheckedShowFirstOpen);
    }
}

TEST_F(FormatsTest, ReturningFromTheBackground) {
    struct Case {
        const char* name;
        int minPause;
        double away;
        // Runs after Start, so RemoveAds acts on the facade of its own case. An empty function
        // means there is nothing to do.
        std::function<void()> before;
        int shown;
        const char* line;
    };
    // A 3 s absence is below the minimum of 10 and shows nothing, while 12 s shows an ad. The two
    // rewarded rows use a minimum of 0, so the pause length cannot be the reason: an ad closed
    // just before blocks the app-open ad, and one closed 1.1 s earlier does not.
    const Case cases[] = {
        {"a short pause", 10, 3, {}, 0, "AOA background time: 3"},
        {"a long pause", 10, 12, {}, 1, nullptr},
        {"straight back from a rewarded ad", 0, 0.5,
         [this] {
             bus->Fire(services::RewardedAdDisplayedSignal("", std::nullopt));
             bus->Fire(services::RewardedAdClosedSignal("", std::nullopt));
         },
         0, nullptr},
        {"back from a rewarded ad that closed long ago", 0, 0,
         [this] {
             bus->Fire(services::RewardedAdDisplayedSignal("", std::nullopt));
             bus->Fire(services::RewardedAdClosedSignal("", std::nullopt));
             Seconds(1.1);
         },
         1, nullptr},
        {"ads removed", 0, 1, [this] { facade->RemoveAds(); }, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Not ready during Start and started as the first run, so the only ad that can be counted
        // is the one for the return.
        aoa->ready = false;
        aoa->shown = 0;
        ads->removed = false;
        Start({{"enable_aoa_ad", "true"}, {"min_pause_second_to_show_aoa_ad", std::to_string(c.minPause)}}, 1);
        aoa->ready = true;
        if (c.before) c.before();
        console.Clear();
        bus->Fire(foundation::ApplicationPauseSignal(true));
        // Moves the wall clock without running frames, as when the app is suspended; the time away
        // has to come from that clock.
        platform::WallClock::AdvanceSeconds(c.away);
        bus->Fire(foundation::ApplicationPauseSignal(false));
        EXPECT_EQ(aoa->shown, c.shown);
        if (c.line) {
            EXPECT_TRUE(console.ContainsSubstring(c.line));
        }
    }
}

// ---------------------------------------------------------------- no-ads build

TEST_F(FormatsTest, TheNoAdsFacadeGrantsEverythingAtOnceAndRaisesNothing) {
    // Provides the config and services that the second facade is built from; both facades then
    // share one bus and the same fakes.
    Start();
    auto creative = std::make_shared<features::FeatureAdsServicesCreative>(
        std::make_shared<foundation::LogService>(), config, bus, std::vector<std::shared_ptr<services::IAdServices>>{ads}, mrecs,
        std::make_shared<features::FeatureAdsControllerData>(adsRecord),
        std::make_shared<features::FeatureGameSessionControllerData>(sessionRecord, *bus), aoas, toast, MakeLevelController(),
        thirdParties, screenManager, collapsible);
    creative->Initialize();
    int raised = 0;
    auto s1 = bus->Subscribe<services::InterstitialAdEligibleSignal>([&] { ++raised; });
    auto s2 = bus->Subscribe<services::RewardedAdEligibleSignal>([&] { ++raised; });
    std::vector<bool> completions;
    // The return value is false as no ad was shown, yet the callback gets true, so the caller
    // carries on as if one had been.
    EXPECT_FALSE(creative->ShowInterstitialAd("back_button", [&](bool shown) { completions.push_back(shown); }));
    int granted = 0;
    // The last callback is empty and would throw if called, so this also checks that only the
    // reward path runs.
    creative->ShowRewardedAd("unlock_character_button", [&] { ++granted; }, {});
    creative->ShowCollapsibleBannerAd();
    creative->ShowMREC<ScreenA>(AdViewPosition::Centered);
    // Leaves room for a delayed show before the lists are checked for being empty.
    Frames(2);
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(ads->calls.empty());
    EXPECT_TRUE(mrec->calls.empty());
    EXPECT_TRUE(creative->IsInterstitialAdReady("x") && creative->IsRewardedAdReady("x"));
    creative->Dispose();
}

// Three presses over 0.4 s count and three over 0.6 s do not. Six presses 0.3 s apart hold four
// runs of three, and none may toggle. The fourth press at 0.6 s must not start a second toggle
// from presses already used.
TEST_F(FormatsTest, TripleTapTogglesTheInterfaceOnce) {
    struct Case {
        const char* name;
        double gap;
        int presses;
        int toggles;
    };
    const Case cases[] = {
        {"three presses 0.2 s apart", 0.2, 3, 1},
        {"a fourth press in the window", 0.2, 4, 1},
        {"presses 0.3 s apart", 0.3, 6, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Input::Reset();
        features::FeatureCreativeServices creative(nullptr);
        creative.EnableTripleTap = true;
        int taps = 0;
        auto sub = creative.OnTripleTap.Subscribe([&] { ++taps; });
        // Ticks this local object once a frame. The hook holds a reference to it, so it has to be
        // removed before the object goes out of scope at the end of the loop body.
        int hook = platform::FrameLoop::Main().Add(platform::FramePhase::Update, [&] { creative.Tick(); });
        for (int i = 0; i < c.presses; ++i) {
            // Press and release come before the frames of the gap run, so each round is one
            // complete tap.
            platform::Input::PressMouseButton(0);
            platform::Input::ReleaseMouseButton(0);
            Seconds(c.gap);
        }
        platform::FrameLoop::Main().Remove(hook);
        EXPECT_EQ(taps, c.toggles);
        // The interface starts visible and each toggle flips it, so an even number leaves it
        // shown.
        EXPECT_EQ(creative.IsShowUI, c.toggles % 2 == 0);
    }
    // Input is shared by the whole process, so no press may be left for the next test.
    platform::Input::Reset();
}

} // namespace

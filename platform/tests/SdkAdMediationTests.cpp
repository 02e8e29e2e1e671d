/*
 * Drives the ad SDK singleton against ad network behaviour described by a JSON profile, and checks
 * the events, the readiness answers and the call log that come out. A typical test installs a
 * profile with Use, initialises the SDK, subscribes handlers with On, makes calls and then runs
 * frames, since results arrive during frames and not inside the calls. Latencies and show times
 * thus become frame counts at 60 frames a second. The fixture gives each test a temporary folder
 * for the log and a fixed random seed, so outcomes drawn by rate repeat.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Random.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/sdk/ads/AdMediationSdk.h"

using namespace platform;
using namespace platform::sdk;

namespace {

class AdMediationSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // mkdtemp writes the unique name over the six X characters in place, so it needs a
        // writable string, and pattern holds the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "adsdk-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        Application::SetPersistentDataPath(dir);
        Random::InitState(7);
    }
    void TearDown() override {
        // Handlers refer to locals of the test body, which are gone by now, so they are
        // unsubscribed before the engine is reset.
        subscriptions.clear();
        Engine::Reset();
        std::filesystem::remove_all(dir);
    }

    // Handlers live as long as the test.
    template <class E, class F>
    void On(E& event, F handler) {
        subscriptions.push_back(event.Subscribe(std::move(handler)));
    }
    std::vector<Subscription> subscriptions;

    AdMediationSdk& Sdk() { return AdMediationSdk::Instance(); }
    void Use(const std::string& profileJson) { Sdk().SetProfile(AdNetworkProfile::FromText(profileJson)); }
    void Initialise() {
        Sdk().InitializeSdk();
        FrameLoop::Main().RunUntil([this] { return Sdk().IsInitialized(); }, 600);
    }
    // Seconds of frames at the loop's fixed step.
    void Run(double seconds) { FrameLoop::Main().RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }
    std::vector<nlohmann::json> LogLines() {
        std::ifstream in(dir / "ads.jsonl");
        std::vector<nlohmann::json> lines;
        // One line is one JSON object; a line that does not parse throws and fails the test. A log
        // that does not exist gives no lines.
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    std::string LogText() {
        std::ifstream in(dir / "ads.jsonl");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path dir;
};

TEST_F(AdMediationSdkTest, EventsArriveOnALaterFrameNeverInsideTheCall) {
    // Both latencies are zero, so the one thing left to hold an event back is the frame boundary.
    Use(R"({"initLatency": 0, "formats": {"interstitial": {"loadLatency": 0}}})");
    std::vector<std::string> seen;
    On(Sdk().OnSdkInitializedEvent, [&] { seen.push_back("init"); });
    On(Sdk().Interstitial.OnAdLoadedEvent, [&](const std::string& unit, const SdkAdInfo& ad) {
        seen.push_back("loaded " + unit + " " + ad.AdFormat);
    });
    Sdk().InitializeSdk();
    EXPECT_TRUE(seen.empty());
    FrameLoop::Main().RunFrame();
    EXPECT_EQ(seen, std::vector<std::string>{"init"});
    Sdk().LoadInterstitial("u1");
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_FALSE(Sdk().IsInterstitialReady("u1"));
    FrameLoop::Main().RunFrame();
    EXPECT_EQ(seen, (std::vector<std::string>{"init", "loaded u1 INTER"}));
    EXPECT_TRUE(Sdk().IsInterstitialReady("u1"));
}

TEST_F(AdMediationSdkTest, FillFollowsTheProfile) {
    struct Case {
        // JSON text pasted into the profile as it is, hence the quotes inside the strings and the
        // bare false.
        const char* fill;
        int loads;
        int filled;
    };
    for (Case c : {Case{R"("always")", 4, 4}, Case{R"("never")", 4, 0}, Case{R"({"every": 3})", 6, 2}, Case{R"(false)", 2, 0}}) {
        SCOPED_TRACE(c.fill);
        Engine::Reset();
        Application::SetPersistentDataPath(dir);
        Use(std::string(R"({"initLatency": 0, "formats": {"rewarded": {"loadLatency": 0.5, "fill": )") + c.fill + "}}}");
        Initialise();
        int filled = 0, failed = 0;
        On(Sdk().Rewarded.OnAdLoadedEvent, [&](const std::string&, const SdkAdInfo& ad) {
            ++filled;
            EXPECT_EQ(ad.LatencyMillis, 500);
        });
        On(Sdk().Rewarded.OnAdLoadFailedEvent, [&](const std::string&, const SdkErrorInfo& e) {
            ++failed;
            EXPECT_EQ(e.Code, SdkErrorCode::NoFill);
        });
        for (int i = 0; i < c.loads; ++i) {
            std::string unit = "r";
            unit += std::to_string(i);  // not "r" + ...: a false -Wrestrict of GCC 12 in optimised builds
            Sdk().LoadRewardedAd(unit);
            // This is 36 frames, enough to pass the latency of 30 before the next load begins.
            Run(0.6);
        }
        EXPECT_EQ(filled, c.filled);
        // Each load ends in one event or the other: with every set to 3, six loads give 2 filled
        // and 4 failed.
        EXPECT_EQ(failed, c.loads - c.filled);
    }
}

TEST_F(AdMediationSdkTest, AFullScreenShowDisplaysPaysRewardsAndHidesAfterItsTime) {
    Use(R"({"initLatency": 0, "formats": {"rewarded": {"loadLatency": 0, "showSeconds": 2, "reward": "always",
            "revenue": {"value": 0.5, "network": "Net", "networkPlacement": "np", "currency": "EUR"}}}})");
    Initialise();
    std::vector<std::string> seen;
    auto& r = Sdk().Rewarded;
    On(r.OnAdDisplayedEvent, [&](const std::string&, const SdkAdInfo& ad) { seen.push_back("displayed " + ad.Placement); });
    On(r.OnAdRevenuePaidEvent, [&](const std::string&, const SdkAdInfo& ad) {
        // to_string gives 0.500000, and the first three characters keep 0.5.
        seen.push_back("revenue " + ad.NetworkName + " " + ad.RevenueCurrency + " " + std::to_string(ad.Revenue).substr(0, 3));
    });
    On(r.OnAdReceivedRewardEvent, [&](const std::string&, const SdkReward&, const SdkAdInfo&) { seen.push_back("reward"); });
    On(r.OnAdHiddenEvent, [&](const std::string&, const SdkAdInfo&) { seen.push_back("hidden"); });
    On(r.OnAdDisplayFailedEvent, [&](const std::string&, const SdkErrorInfo& e, const SdkAdInfo&) {
        seen.push_back("failed " + std::to_string(e.Code));
    });
    Sdk().LoadRewardedAd("r");
    Run(0.1);
    Sdk().ShowRewardedAd("r", "shop");
    Sdk().ShowRewardedAd("r", "shop");  // the first is still up
    EXPECT_TRUE(Sdk().IsFullscreenAdShowing());
    Run(1);
    // One second into a show of two, the ad is displayed and paid but not yet rewarded or hidden,
    // and the second call has failed with -25.
    EXPECT_EQ(seen, (std::vector<std::string>{"displayed shop", "revenue Net EUR 0.5", "failed -25"}));
    // Brings the show to 2.1 seconds, past its end; the reward comes just before the hide.
    Run(1.1);
    EXPECT_EQ(seen.back(), "hidden");
    EXPECT_EQ(seen[seen.size() - 2], "reward");
    EXPECT_FALSE(Sdk().IsFullscreenAdShowing());
    Sdk().ShowRewardedAd("r", "shop");  // nothing loaded any more
    Run(0.1);
    EXPECT_EQ(seen.back(), "failed -24");
}

TEST_F(AdMediationSdkTest, ADisplayFailureConsumesTheAd) {
    Use(R"({"initLatency": 0, "formats": {"interstitial": {"loadLatency": 0, "displayFailure": "always"}}})");
    Initialise();
    int failures = 0, displayed = 0;
    On(Sdk().Interstitial.OnAdDisplayFailedEvent, [&](const std::string&, const SdkErrorInfo& e, const SdkAdInfo& ad) {
        ++failures;
        EXPECT_EQ(e.Code, SdkErrorCode::AdDisplayFailed);
        EXPECT_EQ(ad.Placement, "p");
    });
    On(Sdk().Interstitial.OnAdDisplayedEvent, [&](const std::string&, const SdkAdInfo&) { ++displayed; });
    Sdk().LoadInterstitial("i");
    Run(0.1);
    Sdk().ShowInterstitial("i", "p");
    Run(0.1);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(displayed, 0);
    // The failed show used up the loaded ad, so a new load is needed before another try.
    EXPECT_FALSE(Sdk().IsInterstitialReady("i"));
}

TEST_F(AdMediationSdkTest, AdViewsLoadWhenCreatedPayWhenShownAndRefresh) {
    Use(R"({"initLatency": 0, "formats": {"mrec": {"loadLatency": 0.5, "refreshSeconds": 10}}})");
    Initialise();
    int loads = 0, paid = 0;
    On(Sdk().MRec.OnAdLoadedEvent, [&](const std::string&, const SdkAdInfo&) { ++loads; });
    On(Sdk().MRec.OnAdRevenuePaidEvent, [&](const std::string&, const SdkAdInfo&) { ++paid; });
    Sdk().CreateMRec("m", SdkAdViewPosition::Centered);
    // The ad loads after 0.5 seconds without a load call, but it is not shown yet, so nothing is
    // paid.
    Run(1);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(paid, 0);
    Sdk().ShowMRec("m");
    Sdk().ShowMRec("m");
    Run(0.1);
    EXPECT_EQ(paid, 1);  // one impression per loaded ad
    // At 11.1 seconds since creation the 10 second refresh has brought a second ad. The view is
    // still shown, so that one is paid without another ShowMRec.
    Run(10);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(paid, 2);
    Sdk().StopMRecAutoRefresh("m");
    // Long enough for two more refreshes, had they not been stopped.
    Run(25);
    EXPECT_EQ(loads, 2);
}

TEST_F(AdMediationSdkTest, LoadsBeforeInitialisationFail) {
    Use(R"({"initLatency": 1})");
    int failed = 0;
    On(Sdk().Interstitial.OnAdLoadFailedEvent, [&](const std::string&, const SdkErrorInfo& e) {
        ++failed;
        EXPECT_EQ(e.Code, SdkErrorCode::NotInitialized);
    });
    Sdk().InitializeSdk();
    Sdk().LoadInterstitial("i");
    // Six frames are far short of the 60 that initialisation takes, so the load meets an SDK that
    // is started but not ready.
    Run(0.1);
    EXPECT_EQ(failed, 1);
}

TEST_F(AdMediationSdkTest, BadProfilesAreRefusedNamingTheFault) {
    struct Case {
        const char* json;
        // Text the error message must contain, mostly the dotted path from the top of the profile
        // to the bad key.
        const char* mentions;
    };
    for (Case c : {Case{R"({"formats": {"interstitial": {"fil": "always"}}})", "formats.interstitial.fil"},
                   Case{R"({"formats": {"inter": {}}})", "formats.inter"},
                   Case{R"({"formats": {"banner": {"fill": {"every": 0}}}})", "formats.banner.fill"},
                   Case{R"({"formats": {"rewarded": {"reward": {"rate": 2}}}})", "formats.rewarded.reward"},
                   Case{R"({"initLatency": -1})", "initLatency"}, Case{"{not json", "not JSON"}}) {
        try {
            AdNetworkProfile::FromText(c.json);
            ADD_FAILURE() << c.json;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
    Sdk().SetProfilePath(dir / "missing.json");
    EXPECT_THROW(Sdk().LoadProfile(), std::invalid_argument);
}

TEST_F(AdMediationSdkTest, ThePackagedDefaultProfileFillsEveryFormat) {
    Sdk().LoadProfile();
    Initialise();
    int loaded = 0;
    On(Sdk().Interstitial.OnAdLoadedEvent, [&](const std::string&, const SdkAdInfo&) { ++loaded; });
    On(Sdk().Rewarded.OnAdLoadedEvent, [&](const std::string&, const SdkAdInfo&) { ++loaded; });
    On(Sdk().AppOpen.OnAdLoadedEvent, [&](const std::string&, const SdkAdInfo&) { ++loaded; });
    On(Sdk().Banner.OnAdLoadedEvent, [&](const std::string&, const SdkAdInfo&) { ++loaded; });
    On(Sdk().MRec.OnAdLoadedEvent, [&](const std::string&, const SdkAdInfo&) { ++loaded; });
    Sdk().LoadInterstitial("i");
    Sdk().LoadRewardedAd("r");
    Sdk().LoadAppOpenAd("a");
    // Views get no load call here; creating one starts its load, which makes five loads in all.
    Sdk().CreateBanner("b", SdkAdViewPosition::BottomCenter);
    Sdk().CreateMRec("m", SdkAdViewPosition::Centered);
    Run(2);
    EXPECT_EQ(loaded, 5);
}

TEST_F(AdMediationSdkTest, TheLogHoldsEveryCallAndEventWithTheGameTimeButNoKey) {
    Use(R"({"initLatency": 0.5})");
    Sdk().SetSdkKey("secret-key-123");
    Initialise();
    Sdk().LoadInterstitial("i");
    Run(1);
    auto lines = LogLines();
    // ASSERT stops the test here, because the fixed indexes below would read past the end of a
    // shorter log.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0]["call"], "SetSdkKey");
    EXPECT_EQ(lines[0]["keySet"], true);
    EXPECT_EQ(lines[1]["call"], "InitializeSdk");
    EXPECT_EQ(lines[2]["event"], "SdkInitialized");
    EXPECT_GE(lines[2]["t"].get<double>(), 0.5);
    EXPECT_EQ(lines[3]["call"], "LoadInterstitial");
    EXPECT_EQ(lines[4]["event"], "InterstitialLoaded");
    EXPECT_EQ(lines[4]["ad"]["unit"], "i");
    for (auto& l : lines) EXPECT_EQ(l["sdk"], "ads");
    EXPECT_EQ(LogText().find("secret-key-123"), std::string::npos);

    Sdk().SetLogPath(dir / "elsewhere" / "calls.jsonl");
    Sdk().LoadRewardedAd("r");
    // No frame has run since the call, so its line is written at once, and the folder, which the
    // test did not make, is created on the way.
    EXPECT_TRUE(std::filesystem::exists(dir / "elsewhere" / "calls.jsonl"));
}

TEST_F(AdMediationSdkTest, TheSameProfileAndSeedReplayTheSameLog) {
    auto runOnce = [this](uint64_t seed) {
        Engine::Reset();
        // Removes the last run's log so that the text returned belongs to this run alone.
        std::filesystem::remove(dir / "ads.jsonl");
        Application::SetPersistentDataPath(dir);
        Random::InitState(seed);
        Use(R"({"initLatency": 0.2, "formats": {"interstitial": {"loadLatency": 0.3, "fill": {"rate": 0.5},
                "displayFailure": {"rate": 0.3}, "showSeconds": 1, "click": {"rate": 0.5}}}})");
        Sdk().InitializeSdk();
        // The four handlers keep the cycle going: a load leads to a show, and a failed load, a
        // failed show or a hide leads to the next load. The one LoadInterstitial below thus fills
        // 20 seconds with random draws.
        On(Sdk().Interstitial.OnAdLoadedEvent, [this](const std::string& u, const SdkAdInfo&) { Sdk().ShowInterstitial(u, "x"); });
        On(Sdk().Interstitial.OnAdLoadFailedEvent, [this](const std::string& u, const SdkErrorInfo&) { Sdk().LoadInterstitial(u); });
        On(Sdk().Interstitial.OnAdHiddenEvent, [this](const std::string& u, const SdkAdInfo&) { Sdk().LoadInterstitial(u); });
        On(Sdk().Interstitial.OnAdDisplayFailedEvent, [this](const std::string& u, const SdkErrorInfo&, const SdkAdInfo&) {
            Sdk().LoadInterstitial(u);
        });
        Run(0.3);
        Sdk().LoadInterstitial("i");
        Run(20);
        return LogText();
    };
    auto first = runOnce(99);
    // More than 20 lines show that the cycle really ran, so the equal texts below are not just two
    // near-empty ones.
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 20);
    EXPECT_EQ(runOnce(99), first);
    EXPECT_NE(runOnce(100), first);
}

} // namespace

/*
 * Drives the remote config service and the ad settings built on it against a scripted SDK profile.
 * A test sets the profile with Use, makes the service with Create and then advances frames with
 * Run, during which the service checks dependencies, fetches and activates. Its success signal
 * travels over the fixture's bus, where the fixture counts it and the settings objects refresh
 * from it. The later tests add a RemoteConfigSetting table, which supplies the remote key and the
 * default for each local key.
 */
#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "platform/engine/GameObject.h"
#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"
#include "services/remoteconfig/AdServicesConfig.h"
#include "services/remoteconfig/FirebaseRemoteConfigMobile.h"

using namespace services;
using platform::sdk::RemoteConfigSdk;
using platform::sdk::RemoteValuesProfile;

namespace {

class RemoteConfigTest : public servicestest::EngineWithDataFolder {
protected:
    void SetUp() override {
        EngineWithDataFolder::SetUp();
        bus = std::make_shared<platform::di::SignalBus>();
        // The signal is declared before the subscription below is made, and before a service that
        // could raise it is created.
        bus->DeclareSignal<RemoteConfigFetchedSucceededSignal>();
        token = bus->Subscribe<RemoteConfigFetchedSucceededSignal>([this](const RemoteConfigFetchedSucceededSignal& s) {
            ++fetched;
            // Compares raw addresses: the signal has to carry the very service that the test reads
            // from.
            EXPECT_EQ(s.RemoteConfig, service.get());
        });
    }
    void TearDown() override {
        // Ends the subscription before the engine is reset, so the handler, which captures the
        // fixture, cannot run during teardown.
        token.End();
        EngineWithDataFolder::TearDown();
    }

    // Call this before frames run, since the service takes its first step with its object's first
    // frame.
    void Use(const std::string& json) { RemoteConfigSdk::Instance().SetProfile(RemoteValuesProfile::FromText(json)); }
    // The service on an object of its own; it starts its chain with the object's first frame.
    void Create() {
        auto component = platform::GameObject::Create("RemoteConfig").AddComponent<FirebaseRemoteConfigMobile>();
        // The component is made by hand and not through the container, so its dependencies are
        // passed here, before the first frame.
        component->Construct(std::make_shared<foundation::LogService>(), bus);
        // The aliasing constructor with an empty owner gives a pointer with no control block: it
        // never deletes the component and does not keep it alive. It must not be followed once the
        // engine has destroyed the object, so each Create replaces it.
        service = std::shared_ptr<FirebaseRemoteConfigMobile>(std::shared_ptr<void>(), &*component);
    }
    std::vector<std::string> RemoteConfigLines() const {
        auto lines = console.Texts();
        // Keeps a line if it contains either text, because console lines from other parts would
        // upset the exact counts the tests check.
        std::erase_if(lines, [](const std::string& l) { return l.find("FirebaseRemoteConfig") == std::string::npos &&
                                                               l.find("Firebase dependencies") == std::string::npos; });
        return lines;
    }

    std::shared_ptr<platform::di::SignalBus> bus;
    platform::Subscription token;
    std::shared_ptr<FirebaseRemoteConfigMobile> service;  // not owning: the object owns it
    int fetched = 0;
};

TEST_F(RemoteConfigTest, ValuesAreTheCallersDefaultsUntilTheFetchedSignalThenTheFetchedOnes) {
    Use(R"({"latency": 0.2, "values": {"interval_load_ads": "10", "letters": "abc", "caps": "  TRUE ", "empty": "",
            "signed": " -7 ", "exp": "2.5e1"}})");
    Create();
    EXPECT_EQ(service->GetRemoteConfigIntValue("interval_load_ads", 5), 5);
    // With a latency of 0.2 the chain is still unfinished after these 30 frames, so the callers'
    // defaults still stand. A further second brings the total to 1.5 s, by which time the signal
    // has been raised.
    Run(0.5);
    EXPECT_EQ(fetched, 0);
    EXPECT_EQ(service->GetRemoteConfigIntValue("interval_load_ads", 5), 5);
    Run(1);
    EXPECT_EQ(fetched, 1);
    EXPECT_TRUE(service->IsConfigFetchedSucceed());
    EXPECT_EQ(service->GetRemoteConfigIntValue("interval_load_ads", 5), 10);
    EXPECT_EQ(service->GetRemoteConfigLongValue("signed", 0), -7);
    // The text "2.5e1" is read as 2.5 × 10 = 25, so exponent notation has to be accepted.
    EXPECT_FLOAT_EQ(service->GetRemoteConfigFloatValue("exp", 0), 25.0f);
    // Letters: the numeric reads answer the default, the boolean read answers false.
    EXPECT_EQ(service->GetRemoteConfigIntValue("letters", 3), 3);
    EXPECT_EQ(service->GetRemoteConfigLongValue("letters", 4), 4);
    EXPECT_DOUBLE_EQ(service->GetRemoteConfigDoubleValue("letters", 1.5), 1.5);
    // A key that is present but not a boolean answers false even though the caller's default is
    // true. The key "absent" further down does get its default of true, so the two cases must stay
    // distinct.
    EXPECT_FALSE(service->GetRemoteConfigBoolValue("letters", true));
    EXPECT_TRUE(service->GetRemoteConfigBoolValue("caps", false));
    EXPECT_EQ(service->GetRemoteConfigStringValue("empty", "d"), "");
    EXPECT_EQ(service->GetRemoteConfigIntValue("empty", 9), 9);
    EXPECT_EQ(service->GetRemoteConfigStringValue("absent", "d"), "d");
    EXPECT_TRUE(service->GetRemoteConfigBoolValue("absent", true));
    auto lines = RemoteConfigLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "FirebaseRemoteConfig InitFirebase");
    EXPECT_EQ(lines[1], "FirebaseRemoteConfig CheckAndFixDependenciesAsync Available");
    EXPECT_EQ(lines[2], "FirebaseRemoteConfig Fetch completed successfully!");
    EXPECT_EQ(lines[3], "FirebaseRemoteConfig FetchComplete Success");
    // rfind with position 0 can match only at the start, which makes it a prefix test. The rest of
    // the line holds the fetch time, so it is not compared.
    EXPECT_EQ(lines[4].rfind("FirebaseRemoteConfig Remote data loaded and ready (last fetch time ", 0), 0u) << lines[4];
    Run(5);
    EXPECT_EQ(fetched, 1);  // one fetch per run
}

TEST_F(RemoteConfigTest, AFetchThatDidNotSucceedActivatesNothing) {
    struct Case {
        const char* name;
        const char* values;
        std::vector<std::string> lines;  // after the first line
    };
    // Each earlier run left a successful fetch behind; only this run's fetch counts.
    const char* earlier = R"("lastFetch": {"status": "Success", "time": "2026-01-01T00:00:00Z"}, "values": {"k": "10"})";
    const std::vector<Case> cases = {
        {"throttled", "throttled",
         {"FirebaseRemoteConfig Fetch encountered an error.", "FirebaseRemoteConfig FetchComplete Failure",
          "FirebaseRemoteConfig Fetch throttled until "}},
        {"error", "error",
         {"FirebaseRemoteConfig Fetch encountered an error.", "FirebaseRemoteConfig FetchComplete Failure",
          "FirebaseRemoteConfig Fetch failed for unknown reason"}},
        {"canceled, with an earlier success in the information", "canceled",
         {"FirebaseRemoteConfig Fetch canceled.", "FirebaseRemoteConfig FetchComplete Success"}},
        {"pending", "pending",
         {"FirebaseRemoteConfig Fetch completed successfully!", "FirebaseRemoteConfig FetchComplete Pending",
          "FirebaseRemoteConfig Latest Fetch call still pending."}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset, Clear and the zeroed count come before Create, so that lines and signals from one
        // case are not counted in the next.
        platform::Engine::Reset();
        console.Clear();
        fetched = 0;
        // Builds the profile text by joining pieces: the first case gives {"latency": 0.1,
        // "fetch": "throttled", "lastFetch": {...}, "values": {"k": "10"}}.
        Use(std::string(R"({"latency": 0.1, "fetch": ")") + c.values + "\", " + earlier + "}");
        Create();
        Run(2);
        EXPECT_EQ(fetched, 0);
        EXPECT_FALSE(service->IsConfigFetchedSucceed());
        EXPECT_EQ(service->GetRemoteConfigIntValue("k", 5), 5);
        auto lines = RemoteConfigLines();
        // The expected texts start at index 2, so the first two captured lines are skipped:
        // "throttled" lists 3 and needs 5 in all, "canceled" lists 2 and needs 4. A wrong count
        // leaves the test here, before the loop below could index past the end.
        ASSERT_EQ(lines.size(), c.lines.size() + 2) << ::testing::PrintToString(lines);
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(lines[i + 2].rfind(c.lines[i], 0), 0u) << lines[i + 2];
        EXPECT_EQ(AdsLog().find("ActivateAsync"), std::string::npos);
    }
}

TEST_F(RemoteConfigTest, UnavailableDependenciesStopBeforeAnyFetch) {
    Use(R"({"dependencyStatus": "UnavailableOther"})");
    Create();
    Run(2);
    EXPECT_TRUE(console.Contains("Could not resolve all Firebase dependencies: UnavailableOther"));
    // The SDK's calls are looked up by name in the log file, which shows that the chain stopped
    // before asking for a fetch and not merely that no signal arrived.
    EXPECT_EQ(AdsLog().find("FetchAsync"), std::string::npos);
    EXPECT_EQ(fetched, 0);
}

TEST_F(RemoteConfigTest, WaitingReadsCallBackOnceAfterTheFetch) {
    Use(R"({"latency": 0.1, "values": {"n": "42"}})");
    Create();
    std::vector<int> got;
    // The two waiters pass different defaults, 1 and 2, so receiving 42 twice shows that both were
    // answered with the fetched value.
    IRemoteConfig::GetRemoteConfigIntValueAsync(service, "n", [&](int v) { got.push_back(v); }, 1);
    IRemoteConfig::GetRemoteConfigIntValueAsync(service, "n", [&](int v) { got.push_back(v); }, 2);
    EXPECT_TRUE(got.empty());
    Run(2);
    EXPECT_EQ(got, (std::vector<int>{42, 42}));
    // Runs on for another 60 frames to show that an answered waiter is not called again.
    Run(1);
    EXPECT_EQ(got.size(), 2u);
}

TEST_F(RemoteConfigTest, ThePlaceholderAnswersDefaultsAndAnEmptyText) {
    DummyRemoteConfig dummy;
    EXPECT_TRUE(dummy.IsConfigFetchedSucceed());
    EXPECT_EQ(dummy.GetRemoteConfigStringValue("any", "default"), "");
    EXPECT_EQ(dummy.GetRemoteConfigIntValue("any", 7), 7);
    EXPECT_TRUE(dummy.GetRemoteConfigBoolValue("any", true));
}

// ---- ad settings from remote keys ----

class AdSettingsFromRemoteKeys : public RemoteConfigTest {
protected:
    std::shared_ptr<RemoteConfigSetting> Setting(const std::string& json = "{}") {
        std::shared_ptr<RemoteConfigSetting> setting;
        platform::FromJsonText(json, setting);
        // Parsing only fills in the entries present in the JSON, so OnEnable is called by hand.
        // The table is completed with the missing ad keys after that, and "{}" therefore yields a
        // table of defaults alone.
        setting->OnEnable();
        return setting;
    }
};

TEST_F(AdSettingsFromRemoteKeys, DefaultsStandBeforeTheFetchAndRemoteValuesAfterIt) {
    Use(R"({"latency": 0.1, "values": {"interval_load_ads": "10", "enable_banner_ad": " FALSE ", "enable_mrec_ad": "yes",
            "interstitial_ad_interval": "abc", "aoa_start_session": "3.5",
            "interstitial_ad_active_placements": "back_button,replay_button", "Rewared_ad_free_placements": "a,,b"}})");
    Create();
    auto setting = Setting();
    AdServicesConfig config(bus, service, setting);
    MiscConfig misc(bus, service, setting);
    EXPECT_EQ(config.IntervalLoadAds(), 0);  // nothing read yet
    EXPECT_FALSE(config.InterstitialAdActivePlacements().has_value());
    // Initialize runs before any frame, so it reads while the fetch is still outstanding and takes
    // the table defaults: IntervalLoadAds goes from 0 to 5. The fetched 10 arrives later, with the
    // signal.
    config.Initialize();
    misc.Initialize();
    EXPECT_EQ(config.IntervalLoadAds(), 5);
    EXPECT_EQ(config.AOAStartSession(), 2);
    EXPECT_EQ(config.InterstitialAdInterval(), 15);
    EXPECT_TRUE(config.EnableBannerAd());
    EXPECT_FALSE(config.EnableCollapsibleBanner());
    EXPECT_EQ(*config.InterstitialAdActivePlacements(), std::vector<std::string>{""});
    EXPECT_EQ(*config.RewardedAdFreePlacements(), std::vector<std::string>{""});
    EXPECT_FALSE(misc.IsFetchSucceeded());

    Run(2);
    EXPECT_TRUE(misc.IsFetchSucceeded());
    EXPECT_EQ(config.IntervalLoadAds(), 10);
    EXPECT_FALSE(config.EnableBannerAd());                  // blanks and case do not matter
    EXPECT_FALSE(config.EnableMRECAd());                    // not a boolean: false
    EXPECT_EQ(config.InterstitialAdInterval(), 15);         // not a number: the table default
    EXPECT_EQ(config.AOAStartSession(), 2);                 // not a whole number
    EXPECT_TRUE(config.EnableInterstitialAd());             // not fetched: the table default
    EXPECT_EQ(*config.InterstitialAdActivePlacements(), (std::vector<std::string>{"back_button", "replay_button"}));
    // The text is split at each comma and a gap between two commas is kept, so "a,,b" gives three
    // entries and not two.
    EXPECT_EQ(*config.RewardedAdFreePlacements(), (std::vector<std::string>{"a", "", "b"}));

    // Dispose must drop each object's own subscription. The count below includes the fixture's, so
    // 1 means that neither object left one behind.
    config.Dispose();
    misc.Dispose();
    EXPECT_EQ(bus->SubscriberCount<RemoteConfigFetchedSucceededSignal>(), 1);  // the fixture's own
}

TEST_F(AdSettingsFromRemoteKeys, AThrottledFetchLeavesTheTableDefaults) {
    Use(R"({"fetch": "throttled", "values": {"interval_load_ads": "10"}})");
    Create();
    AdServicesConfig config(bus, service, Setting());
    config.Initialize();
    Run(3);
    EXPECT_EQ(config.IntervalLoadAds(), 5);
    config.Dispose();
}

TEST_F(AdSettingsFromRemoteKeys, TheAssetsOwnEntriesWinAndTheAdKeysAreCompletedAfterThem) {
    auto setting = Setting(R"({"mAdsRemoteConfigs": [
        {"key": "interval_load_ads", "mapping": {"mAndroidId": "load_every"}, "defaultValue": {"mAndroidId": " 30 "}},
        {"key": "bad_int", "mapping": {"mAndroidId": "bad_int"}, "defaultValue": {"mAndroidId": "x"}}],
      "mGameRemoteConfigs": [
        {"key": "enable_banner_ad", "mapping": {"mAndroidId": "game_banner"}, "defaultValue": {"mAndroidId": "false"}},
        {"key": "game_only", "mapping": {"mAndroidId": "game_only"}, "defaultValue": {"mAndroidId": "4"}}]})");
    // The asset's 2 ads entries keep indices 0 and 1, and the 22 ad keys it lacked follow from
    // index 2. The game entries are not counted, as they live in a list of their own.
    ASSERT_EQ(setting->AdsRemoteConfigs().size(), 2u + 22u);
    EXPECT_EQ(setting->AdsRemoteConfigs()[0].key, "interval_load_ads");
    EXPECT_EQ(setting->AdsRemoteConfigs()[2].key, "enable_banner_ad");
    EXPECT_EQ(setting->AdsRemoteConfigs().back().key, "collapsible_banner_expand_on_refresh_enabled");
    // A key already in the ads list is refused, so the asset's default is not replaced by "1"; the
    // next check still reads 30.
    EXPECT_FALSE(setting->TryAddAddsConfig("interval_load_ads", "1"));

    EXPECT_EQ(RemoteConfigHelpers::GetIntDefaultValue(*setting, "interval_load_ads"), 30);
    EXPECT_TRUE(RemoteConfigHelpers::GetBoolDefaultValue(*setting, "enable_banner_ad"));  // the ads list first
    // This key is missing from the ads list, so the lookup has to go on to the game list to find
    // 4.
    EXPECT_EQ(RemoteConfigHelpers::GetIntDefaultValue(*setting, "game_only"), 4);
    // The default "x" is not a number, so the result falls back to 0 and the console gets the
    // message checked next.
    EXPECT_EQ(RemoteConfigHelpers::GetIntDefaultValue(*setting, "bad_int"), 0);
    EXPECT_TRUE(console.Contains("Can not parse int value from remote config key: bad_int"));
    EXPECT_EQ(RemoteConfigHelpers::GetStringDefaultValue(*setting, "nowhere"), "");
    EXPECT_TRUE(console.Contains("RemoteConfigSetting.GetRemoteConfig: Cannot find remote config with key: nowhere"));

    // The entry's own remote key is the one asked for.
    Use(R"({"latency": 0.1, "values": {"load_every": "12", "interval_load_ads": "99"}})");
    Create();
    Run(2);
    // The local key is first translated through its mapping to "load_every", which gives 12.
    // Sending the local key itself to the service would give 99.
    EXPECT_EQ(RemoteConfigHelpers::GetIntRemoteValue(*service, *setting, "interval_load_ads"), 12);
}

} // namespace

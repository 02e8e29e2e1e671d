// Shared test support of the ad layer: a fresh engine with a data folder of the test's own, the ad
// signals declared on a bus, and a recorder that writes every ad signal raised as one text.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/RegisterTypes.h"
#include "foundation/log/LogService.h"
#include "platform/RegisterTypes.h"
#include "platform/core/Console.h"
#include "platform/core/Random.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/PlayerPrefs.h"
#include "services/RegisterTypes.h"
#include "services/ads/AdSignals.h"
#include "services/remoteconfig/IRemoteConfig.h"

namespace servicestest {

// The layers' types, lowest layer first, so every class finds its interfaces registered.
inline void RegisterAllTypes() {
    platform::RegisterTypes(platform::TypeRegistry::Instance());
    foundation::RegisterTypes(platform::TypeRegistry::Instance());
    services::RegisterTypes(platform::TypeRegistry::Instance());
}

// Base fixture that gives each test a reset engine, its own folder on disk and preferences held in
// memory. A derived fixture that overrides SetUp or TearDown must call these versions: first in
// SetUp, last in TearDown.
class EngineWithDataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // This runs before each test in the process, so registering the same types again has to be
        // harmless.
        RegisterAllTypes();
        platform::Engine::Reset();
        // mkdtemp replaces the six X characters in place with a unique ending, so the path is held
        // in a string that can be modified and is read back after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "services-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataFolder = pattern;
        platform::Application::SetPersistentDataPath(dataFolder);
        platform::PlayerPrefs::OpenInMemory();
        // A fixed seed makes random choices repeat from run to run.
        platform::Random::InitState(11);
    }
    void TearDown() override {
        // The engine is reset before the preferences are closed and the folder is removed, so that
        // its objects are not left running without them.
        platform::Engine::Reset();
        platform::PlayerPrefs::Close();
        std::filesystem::remove_all(dataFolder);
    }

    // Turns seconds into frames at 60 per second. Adding 0.5 before the cast rounds to the nearest
    // frame: 0.33 s is 19.8 frames, and 20.3 is cut to 20.
    static void Run(double seconds) { platform::FrameLoop::Main().RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // Reads the whole log anew on each call. If the file does not exist the result is an empty
    // text, so a check that a name is absent also passes when nothing was logged.
    std::string AdsLog() const {
        std::ifstream in(dataFolder / "ads.jsonl");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path dataFolder;
    // As a member it exists before SetUp and until after TearDown, so lines written during both
    // are captured too.
    platform::ConsoleCapture console;
};

// Records "<Signal>(<placement>)" for each ad signal, in the order raised.
class SignalRecorder {
public:
    // The bus is held by reference and must outlive the recorder. The signals listed here are the
    // ad signals of DeclareAdSignals, so a new one has to be added in both places to be recorded.
    explicit SignalRecorder(platform::di::SignalBus& bus) : bus_(bus) {
        using namespace services;
        Record<BannerAdPresentedSignal>("BannerAdPresented");
        Record<BannerAdDismissedSignal>("BannerAdDismissed");
        Record<BannerAdLoadedSignal>("BannerAdLoaded");
        Record<BannerAdLoadFailedSignal>("BannerAdLoadFailed");
        Record<BannerAdClickedSignal>("BannerAdClicked");
        Record<MRecAdLoadedSignal>("MRecAdLoaded");
        Record<MRecAdLoadFailedSignal>("MRecAdLoadFailed");
        Record<MRecAdClickedSignal>("MRecAdClicked");
        Record<MRecAdDisplayedSignal>("MRecAdDisplayed");
        Record<MRecAdDismissedSignal>("MRecAdDismissed");
        Record<InterstitialAdLoadedSignal>("InterstitialAdLoaded");
        Record<InterstitialAdLoadFailedSignal>("InterstitialAdLoadFailed");
        Record<InterstitialAdClickedSignal>("InterstitialAdClicked");
        Record<InterstitialAdDisplayedFailedSignal>("InterstitialAdDisplayedFailed");
        Record<InterstitialAdDisplayedSignal>("InterstitialAdDisplayed");
        Record<InterstitialAdClosedSignal>("InterstitialAdClosed");
        Record<RewardedAdLoadedSignal>("RewardedAdLoaded");
        Record<RewardedAdLoadFailedSignal>("RewardedAdLoadFailed");
        Record<RewardedAdClickedSignal>("RewardedAdClicked");
        Record<RewardedAdDisplayedSignal>("RewardedAdDisplayed");
        Record<RewardedAdCompletedSignal>("RewardedAdCompleted");
        Record<RewardedSkippedSignal>("RewardedSkipped");
        Record<RewardedAdClosedSignal>("RewardedAdClosed");
        Record<RewardedAdShowFailedSignal>("RewardedAdShowFailed");
        // The app open labels are shorter than their type names, and expected texts must use the
        // label, as in "AppOpenOpened(...)".
        Record<AppOpenFullScreenContentOpenedSignal>("AppOpenOpened");
        Record<AppOpenFullScreenContentFailedSignal>("AppOpenFailed");
        Record<AppOpenFullScreenContentClosedSignal>("AppOpenClosed");
        Record<AppOpenLoadedSignal>("AppOpenLoaded");
        Record<AppOpenLoadFailedSignal>("AppOpenLoadFailed");
        Record<AppOpenClickedSignal>("AppOpenClicked");
    }

    // What was raised since the last call.
    std::vector<std::string> Take() {
        auto out = std::move(seen);
        // A moved-from vector is valid but its content is unspecified, so it is cleared explicitly
        // before recording goes on.
        seen.clear();
        return out;
    }
    std::vector<std::string> seen;
    // Gets one entry for each recorded signal, in the same order as seen. Take does not empty it,
    // so after a Take the indices of the two lists no longer line up.
    std::vector<std::optional<services::AdInfo>> infos;

private:
    // Works for a signal type that has Placement and AdInfo members. The handler keeps this and
    // the name pointer, so the recorder must stay at its address while subscribed, and name must
    // outlive it, as a string literal does.
    template <class S>
    void Record(const char* name) {
        tokens_.push_back(bus_.Subscribe<S>([this, name](const S& s) {
            seen.push_back(std::string(name) + "(" + s.Placement + ")");
            infos.push_back(s.AdInfo);
        }));
    }
    platform::di::SignalBus& bus_;
    // Declared last and so destroyed first, while the lists that the handlers write to still
    // exist.
    std::vector<platform::Subscription> tokens_;
};

// Declares the signals on a bus that was made by hand, without an installer to do it.
inline void DeclareAdSignals(platform::di::SignalBus& bus) {
    using namespace services;
    bus.DeclareSignal<BannerAdPresentedSignal>();
    bus.DeclareSignal<BannerAdDismissedSignal>();
    bus.DeclareSignal<BannerAdLoadedSignal>();
    bus.DeclareSignal<BannerAdLoadFailedSignal>();
    bus.DeclareSignal<BannerAdClickedSignal>();
    bus.DeclareSignal<MRecAdLoadedSignal>();
    bus.DeclareSignal<MRecAdLoadFailedSignal>();
    bus.DeclareSignal<MRecAdClickedSignal>();
    bus.DeclareSignal<MRecAdDisplayedSignal>();
    bus.DeclareSignal<MRecAdDismissedSignal>();
    bus.DeclareSignal<InterstitialAdLoadedSignal>();
    bus.DeclareSignal<InterstitialAdLoadFailedSignal>();
    bus.DeclareSignal<InterstitialAdClickedSignal>();
    bus.DeclareSignal<InterstitialAdDisplayedFailedSignal>();
    bus.DeclareSignal<InterstitialAdDisplayedSignal>();
    bus.DeclareSignal<InterstitialAdClosedSignal>();
    bus.DeclareSignal<RewardedAdLoadedSignal>();
    bus.DeclareSignal<RewardedAdLoadFailedSignal>();
    bus.DeclareSignal<RewardedAdClickedSignal>();
    bus.DeclareSignal<RewardedAdDisplayedSignal>();
    bus.DeclareSignal<RewardedAdCompletedSignal>();
    bus.DeclareSignal<RewardedSkippedSignal>();
    bus.DeclareSignal<RewardedAdClosedSignal>();
    bus.DeclareSignal<RewardedAdShowFailedSignal>();
    bus.DeclareSignal<AppOpenFullScreenContentOpenedSignal>();
    bus.DeclareSignal<AppOpenFullScreenContentFailedSignal>();
    bus.DeclareSignal<AppOpenFullScreenContentClosedSignal>();
    bus.DeclareSignal<AppOpenLoadedSignal>();
    bus.DeclareSignal<AppOpenLoadFailedSignal>();
    bus.DeclareSignal<AppOpenClickedSignal>();
    // Not an ad signal, and SignalRecorder does not record it; it is here for code that listens
    // for the fetch on the same bus.
    bus.DeclareSignal<RemoteConfigFetchedSucceededSignal>();
}

} // namespace servicestest

// Sound around ads, end to end: the ad network stand-in with one profile per outcome, the live ad
// service, the facade and the sound handler over the real audio service, and the rendered mix of
// one looping sound, which must be silent exactly while an ad is called or on screen.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>

#include "AdsFacadeSupport.h"
#include "features/ads/FeatureHandleSoundWhenOpenAdsServices.h"
#include "foundation/assets/GameAssets.h"
#include "foundation/audio/AudioService.h"
#include "foundation/audio/SoundManager.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/sdk/ads/AdMediationSdk.h"
#include "services/ads/AppLovinAdsWrapper.h"

namespace {

using platform::AudioMixer;

// Picks which facade call the test makes. It also decides whether a completion callback can be
// counted, because the app-open call takes none.
enum class Format { Interstitial, Rewarded, AppOpen };

// Each run goes SetUp, StartNetwork, an ad request, then TearDown. StartNetwork leaves half a
// second of audible sound in the capture, so a silence that begins later can be placed to the
// exact frame. SilentSpan and Now count in the same captured frames, which lets the test compare
// the silence directly with the moments the ad was requested and ended.
class AdSoundTest : public adstest::FacadeTest {
protected:
    void SetUp() override {
        FacadeTest::SetUp();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
        // afterwards pattern holds the name of the folder that was really created.
        std::string pattern = (std::filesystem::temp_directory_path() / "ad-sound-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataFolder = pattern;
        platform::Application::SetPersistentDataPath(dataFolder);
        platform::PlayerPrefs::OpenInMemory();
        // A fixed seed makes the random draws repeat from one run to the next.
        platform::Random::InitState(5);
        // The mixer and the listener are shared by the whole process, so a pause or a capture left
        // by an earlier run has to be cleared before this one starts.
        AudioMixer::Main().Reset();
        platform::AudioListener::Reset();
        foundation::SoundManager::RunOnRuntimeInitialized();
        DeclareNetworkSignals();
    }
    // The test body calls this between outcomes as well, so it must leave nothing behind that
    // would change the next SetUp. What was built on the bus is let go before the base fixture is
    // torn down.
    void TearDown() override {
        handler.reset();
        // adServices and aoas were given the wrapper too, so dropping this pointer need not end
        // it, and Dispose is called explicitly. The pointer is null when SetUp failed, because
        // googletest then skips the body but still runs TearDown.
        if (wrapper) wrapper->Dispose();
        wrapper.reset();
        audio.reset();
        FacadeTest::TearDown();
        AudioMixer::Main().Reset();
        platform::AudioListener::Reset();
        platform::PlayerPrefs::Close();
        std::filesystem::remove_all(dataFolder);
    }

    // The signals the live ad service raises besides those the facade uses.
    void DeclareNetworkSignals() {
        using namespace services;
        // SetUp calls this after the base set-up, so these signals are declared before
        // StartNetwork hands the bus to the live service.
        bus->DeclareSignal<BannerAdDismissedSignal>();
        bus->DeclareSignal<BannerAdLoadedSignal>();
        bus->DeclareSignal<BannerAdLoadFailedSignal>();
        bus->DeclareSignal<BannerAdClickedSignal>();
        bus->DeclareSignal<MRecAdLoadFailedSignal>();
        bus->DeclareSignal<MRecAdClickedSignal>();
        bus->DeclareSignal<MRecAdDisplayedSignal>();
        bus->DeclareSignal<MRecAdDismissedSignal>();
        bus->DeclareSignal<InterstitialAdLoadedSignal>();
        bus->DeclareSignal<InterstitialAdLoadFailedSignal>();
        bus->DeclareSignal<InterstitialAdClickedSignal>();
        bus->DeclareSignal<RewardedAdLoadedSignal>();
        bus->DeclareSignal<RewardedAdLoadFailedSignal>();
        bus->DeclareSignal<RewardedAdClickedSignal>();
        bus->DeclareSignal<RewardedAdCompletedSignal>();
        bus->DeclareSignal<RewardedSkippedSignal>();
        bus->DeclareSignal<AppOpenFullScreenContentFailedSignal>();
        bus->DeclareSignal<AppOpenLoadedSignal>();
        bus->DeclareSignal<AppOpenLoadFailedSignal>();
        bus->DeclareSignal<AppOpenClickedSignal>();
    }

    // The live ad service on the stand-in with `formats` as its profile, the facade over it and the
    // sound handler; then one looping sound plays and the mix is captured.
    void StartNetwork(const std::string& formats) {
        auto settings = std::make_shared<services::AppLovinSettings>();
        settings->mDefaultInterstitialAdId = services::AdId("", "inter-unit");
        settings->mDefaultRewardedAdId = services::AdId("", "rewarded-unit");
        settings->mAOAAdId = services::AdId("", "aoa-unit");
        // The game's rewarded placement shows the default unit's ad.
        settings->mCustomRewardedAdIds = std::make_shared<services::Dictionary_AdPlacement_AdId>();
        // The placement name must match the one the test passes to ShowRewardedAd.
        settings->mCustomRewardedAdIds->insert_or_assign(services::AdPlacement("unlock_character_button"),
                                                         services::AdId("", "rewarded-unit"));
        thirdParties->mAdvertisingSettings->mAppLovin = settings;
        // The profile is set before Initialize, so the SDK starts with it. `formats` is pasted in
        // as the value of "formats" and must therefore be a complete JSON object of its own, such
        // as {"appOpen": {"showSeconds": 2}}.
        platform::sdk::AdMediationSdk::Instance().SetProfile(
            platform::sdk::AdNetworkProfile::FromText(R"({"initLatency": 0, "formats": )" + formats + "}"));
        wrapper = std::make_shared<services::AppLovinAdsWrapper>(std::make_shared<foundation::LogService>(), bus, thirdParties);
        wrapper->Initialize();
        // One wrapper serves both as the ordinary ad service and as the app-open service.
        adServices = {wrapper};
        aoas = {wrapper};
        Start({{"enable_interstitial_ad", "true"}, {"interstitial_ad_interval", "0"}, {"enable_rewarded_ad", "true"},
               {"enable_aoa_ad", "true"}},
              1);  // the first start: no app-open ad of its own gets in the way
        auto setting = std::make_shared<foundation::SoundSetting>();
        auto assets = std::make_shared<foundation::GameAssets>();
        audio = std::make_shared<foundation::AudioService>(bus, setting, assets,
                                                           std::make_shared<foundation::ObjectPoolManager>(assets, nullptr),
                                                           std::make_shared<foundation::LogService>());
        handler = std::make_shared<features::FeatureHandleSoundWhenOpenAdsServices>(bus, audio);

        // Every sample is 0.5, so a zero in the mix means the sound was held back. A wave that
        // crosses zero would give false silent frames.
        std::vector<float> level(48000, 0.5f);
        auto source = platform::GameObject::Create("Music").AddComponent<platform::AudioSource>();
        source->SetClip(std::make_shared<platform::AudioClip>("level", 48000, 1, std::move(level)));
        // The clip is finite, and without looping its end would look like a pause.
        source->SetLoop(true);
        source->Play();
        music = source;
        // The profiles load in 0.5 s, so 1.5 s is enough for the ad to be ready before the
        // request. Waiting before the capture keeps the start-up out of it.
        Seconds(1.5);  // the SDK starts and loads every format
        AudioMixer::Main().SetCapture(true);
        // This audible lead-in comes before any ad, so a correct silence cannot begin at frame 0.
        Seconds(0.5);
    }

    // The first and one-past-last captured frame (stereo pairs) that are silent; equal when none is.
    std::pair<int64_t, int64_t> SilentSpan() const {
        // Only the left sample of each pair is tested, and i / 2 turns its position into a frame.
        // With left samples 0.5, 0, 0, 0.5 the silent frames are 1 and 2, and the result is {1,
        // 3}.
        const auto& mix = AudioMixer::Main().captured();
        int64_t first = -1, last = -1;
        for (size_t i = 0; i + 1 < mix.size(); i += 2)
            if (mix[i] == 0.0f) {
                if (first < 0) first = static_cast<int64_t>(i / 2);
                last = static_cast<int64_t>(i / 2) + 1;
            }
        return first < 0 ? std::pair<int64_t, int64_t>{0, 0} : std::pair<int64_t, int64_t>{first, last};
    }
    // The captured frame index of now.
    int64_t Now() const { return AudioMixer::Main().renderedFrames() - captureStart; }

    std::filesystem::path dataFolder;
    std::shared_ptr<services::AppLovinAdsWrapper> wrapper;
    std::shared_ptr<foundation::AudioService> audio;
    std::shared_ptr<features::FeatureHandleSoundWhenOpenAdsServices> handler;
    platform::Ref<platform::AudioSource> music;
    // The mixer's frame count at the start of the capture. With 120000 frames rendered and 48000
    // captured floats, which are 24000 frames, it is 96000, and Now() gives 24000, the index of
    // the next frame to be rendered.
    int64_t captureStart = 0;
};

struct Outcome {
    const char* name;
    Format format;
    // The JSON object handed to StartNetwork as `formats`.
    const char* profile;
    double adSeconds;  // how long the ad is on screen; 0 when it never is
    bool called;       // the facade called an ad, so the sound paused for it
};

TEST_F(AdSoundTest, TheMixIsSilentExactlyWhileAnAdIsUp) {
    const Outcome outcomes[] = {
        {"interstitial closed", Format::Interstitial, R"({"interstitial": {"loadLatency": 0.5, "showSeconds": 2}})", 2, true},
        {"interstitial without fill", Format::Interstitial, R"({"interstitial": {"loadLatency": 0.5, "fill": "never"}})", 0, false},
        {"interstitial display failure", Format::Interstitial, R"({"interstitial": {"loadLatency": 0.5, "displayFailure": "always"}})", 0, true},
        {"rewarded with reward", Format::Rewarded, R"({"rewarded": {"loadLatency": 0.5, "showSeconds": 2}})", 2, true},
        {"rewarded without reward", Format::Rewarded, R"({"rewarded": {"loadLatency": 0.5, "showSeconds": 2, "reward": "never"}})", 2, true},
        {"rewarded without fill", Format::Rewarded, R"({"rewarded": {"loadLatency": 0.5, "fill": "never"}})", 0, false},
        {"rewarded display failure", Format::Rewarded, R"({"rewarded": {"loadLatency": 0.5, "displayFailure": "always"}})", 0, true},
        {"app-open closed", Format::AppOpen, R"({"appOpen": {"loadLatency": 0.5, "showSeconds": 2}})", 2, true},
    };
    // The samples in one sixtieth of a second, used below as the unit of the timing tolerance.
    const int64_t frame = AudioMixer::SampleRate / 60;
    for (const auto& o : outcomes) {
        SCOPED_TRACE(o.name);
        // googletest has already set the fixture up for the first outcome. The later ones rebuild
        // it by hand, so no loaded ad or paused sound carries over.
        if (&o != outcomes) {
            TearDown();
            SetUp();
        }
        StartNetwork(o.profile);
        // Each captured frame is two floats, so half the size is the number of frames to go back.
        captureStart = AudioMixer::Main().renderedFrames() - static_cast<int64_t>(AudioMixer::Main().captured().size() / 2);
        // Stays -1 until one of the end signals arrives, which tells a missing report from an end
        // at frame 0.
        int64_t ended = -1;
        std::vector<platform::Subscription> ends;
        auto end = [&] { ended = Now(); };
        ends.push_back(bus->Subscribe<services::InterstitialAdClosedSignal>(end));
        ends.push_back(bus->Subscribe<services::InterstitialAdDisplayedFailedSignal>(end));
        ends.push_back(bus->Subscribe<services::RewardedAdClosedSignal>(end));
        ends.push_back(bus->Subscribe<services::RewardedAdShowFailedSignal>(end));
        ends.push_back(bus->Subscribe<services::AppOpenFullScreenContentClosedSignal>(end));
        // Read before the request, so it names the first frame that can be affected by it.
        int64_t called = Now();
        // Both rewarded callbacks raise the same counter, so 1 means exactly one of them ran,
        // once.
        int finished = 0;
        switch (o.format) {
        case Format::Interstitial: facade->ShowInterstitialAd("", [&](bool) { ++finished; }); break;
        case Format::Rewarded: facade->ShowRewardedAd("unlock_character_button", [&] { ++finished; }, [&] { ++finished; }); break;
        case Format::AppOpen: facade->ShowAOAAdsIfAvailable(true); break;
        }
        // The extra second records the sound after the ad, which shows that it came back.
        Seconds(o.adSeconds + 1);
        auto [first, last] = SilentSpan();
        if (!o.called) {
            EXPECT_EQ(first, last) << "no ad was called, so nothing may pause";
        } else {
            // Without an end there is nothing to compare, so this stops the whole test, later
            // outcomes included.
            ASSERT_GE(ended, 0) << "the ad network never reported the end";
            if (ended == called) {
                // A failure reported inside the request resumes before anything is rendered.
                EXPECT_EQ(first, last);
            } else {
                // These two checks have no tolerance. Now() gives the next frame to be rendered,
                // so `called` is the first silent frame and `ended` is one past the last.
                EXPECT_EQ(first, called);
                EXPECT_EQ(last, ended);
            }
            // The tolerance is three sixtieths of a second, so a 2 s ad may measure from 1.95 to
            // 2.05 s, and a display failure must be reported within 0.05 s.
            EXPECT_NEAR(static_cast<double>(ended - called) / AudioMixer::SampleRate, o.adSeconds, 3.0 * frame / AudioMixer::SampleRate);
        }
        if (o.format != Format::AppOpen) {
            EXPECT_EQ(finished, 1);
        }
        // Checked for the outcomes without an ad as well: no pause may outlast the request, and
        // the source must still be playing rather than stopped.
        EXPECT_FALSE(platform::AudioListener::pause());
        EXPECT_TRUE(music->isPlaying());
    }
}

} // namespace

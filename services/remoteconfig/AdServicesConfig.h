// The ad rules the publisher may change without a new build, as they stand now: the table
// defaults from initialisation on, the remote values from the first successful fetch on. Each
// successful fetch replaces all values at once, inside the fetched signal's raise.
// MiscConfig only records that a fetch succeeded.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "platform/core/Subscription.h"
#include "platform/di/SignalBus.h"
#include "services/remoteconfig/IRemoteConfig.h"
#include "services/remoteconfig/RemoteConfigSetting.h"

namespace services {

// Holds one set of ad settings and hands it out through plain getters. The getters do not combine
// settings: EnableCollapsibleBanner, for one, can be true while EnableBannerAd is false, so a
// caller that depends on both must ask both.
class AdServicesConfig : public platform::di::IInitializable, public platform::di::IDisposable {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus, IRemoteConfig, RemoteConfigSetting>;
    AdServicesConfig(std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<IRemoteConfig> remoteConfig,
                     std::shared_ptr<RemoteConfigSetting> remoteConfigSetting);

    // Subscribes first and then reads at once, so the settings are filled when it returns.
    void Initialize() override;
    // Ends the subscription but keeps the values: the getters go on answering the last set read.
    void Dispose() override;

    bool EnableBannerAd() const { return v.enableBannerAd; }
    bool EnableInterstitialAd() const { return v.enableInterstitialAd; }
    bool EnableMRECAd() const { return v.enableMRECAd; }
    bool EnableAOAAd() const { return v.enableAOAAd; }
    bool EnableRewardedAd() const { return v.enableRewardedAd; }
    bool EnableRewardedInterstitialAd() const { return v.enableRewardedInterstitialAd; }
    bool EnableNativeAd() const { return v.enableNativeAd; }
    bool EnableCollapsibleBanner() const { return v.enableCollapsibleBanner; }
    // The integer settings are passed on as read: this class applies no range check, so a caller
    // must be ready for 0 or a negative number.
    int32_t IntervalLoadAds() const { return v.intervalLoadAds; }
    int32_t MinPauseSecondToShowAoaAd() const { return v.minPauseSecondToShowAoaAd; }
    int32_t AOAStartSession() const { return v.aoaStartSession; }
    bool UseAoaAdmob() const { return v.useAoaAdmob; }
    int32_t InterstitialAdInterval() const { return v.interstitialAdInterval; }
    int32_t InterstitialAdStartLevel() const { return v.interstitialAdStartLevel; }
    // Absent before the first read; the remote default "" reads as one empty placement.
    const std::optional<std::vector<std::string>>& InterstitialAdActivePlacements() const { return v.interstitialAdActivePlacements; }
    int32_t DelayFirstInterstitialAdInterval() const { return v.delayFirstInterstitialAdInterval; }
    int32_t DelayFirstInterNewSession() const { return v.delayFirstInterNewSession; }
    bool ResetInterAdIntervalAfterRewardAd() const { return v.resetInterAdIntervalAfterRewardAd; }
    // The reference points into this object, and the next ReRead replaces the list behind it; copy
    // the entries if they must survive a fetch. After the first read the optional is set even when
    // the remote text is empty, so test the entries and not just its presence.
    const std::optional<std::vector<std::string>>& RewardedAdFreePlacements() const { return v.rewardedAdFreePlacements; }
    int32_t CollapsibleBannerADInterval() const { return v.collapsibleBannerADInterval; }
    bool EnableCollapsibleBannerFallback() const { return v.enableCollapsibleBannerFallback; }
    bool CollapsibleBannerAutoRefreshEnabled() const { return v.collapsibleBannerAutoRefreshEnabled; }
    bool CollapsibleBannerExpandOnRefreshEnabled() const { return v.collapsibleBannerExpandOnRefreshEnabled; }

    // Splits at every "," and keeps empty pieces.
    static std::vector<std::string> SplitPlacements(const std::string& text);

private:
    // Builds a complete Values and then moves it into v; called from Initialize and from the
    // signal handler.
    void ReRead();

    std::shared_ptr<platform::di::SignalBus> signalBus;
    std::shared_ptr<IRemoteConfig> remoteConfig;
    std::shared_ptr<RemoteConfigSetting> remoteConfigSetting;
    platform::Subscription fetchedSubscription;

    // The 23 settings, replaced as one.
    struct Values {
        // These initial values show only before the first ReRead. They are separate from the table
        // defaults, so changing one does not change the other.
        bool enableBannerAd = false;
        bool enableInterstitialAd = false;
        bool enableMRECAd = false;
        bool enableAOAAd = false;
        bool enableRewardedAd = false;
        bool enableRewardedInterstitialAd = false;
        bool enableNativeAd = false;
        bool enableCollapsibleBanner = false;
        int32_t intervalLoadAds = 0;
        int32_t minPauseSecondToShowAoaAd = 0;
        int32_t aoaStartSession = 0;
        bool useAoaAdmob = false;
        int32_t interstitialAdInterval = 0;
        int32_t interstitialAdStartLevel = 0;
        // Unset means not read yet; once read it holds at least one entry, since SplitPlacements
        // never returns an empty list.
        std::optional<std::vector<std::string>> interstitialAdActivePlacements;
        int32_t delayFirstInterstitialAdInterval = 0;
        int32_t delayFirstInterNewSession = 0;
        bool resetInterAdIntervalAfterRewardAd = false;
        std::optional<std::vector<std::string>> rewardedAdFreePlacements;
        int32_t collapsibleBannerADInterval = 0;
        bool enableCollapsibleBannerFallback = false;
        bool collapsibleBannerAutoRefreshEnabled = false;
        bool collapsibleBannerExpandOnRefreshEnabled = false;
    } v;

public:
    BOOST_DESCRIBE_CLASS(AdServicesConfig, (platform::di::IInitializable, platform::di::IDisposable), (), (), ())
};

// Turns the fetched signal into a flag that can be polled. Initialize does not ask IRemoteConfig
// whether a fetch has already succeeded, so it must run before the raise.
class MiscConfig : public platform::di::IInitializable, public platform::di::IDisposable {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus, IRemoteConfig, RemoteConfigSetting>;
    MiscConfig(std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<IRemoteConfig> remoteConfig,
               std::shared_ptr<RemoteConfigSetting> remoteConfigSetting);

    void Initialize() override;
    void Dispose() override;
    // Sets the flag for good, as no code in the class clears it; a repeated call changes nothing.
    void OnFetchRemoteConfig() { isFetchSucceeded = true; }
    void InitDefaultValue() {}
    bool IsFetchSucceeded() const { return isFetchSucceeded; }

private:
    std::shared_ptr<platform::di::SignalBus> signalBus;
    std::shared_ptr<IRemoteConfig> remoteConfig;
    std::shared_ptr<RemoteConfigSetting> remoteConfigSetting;
    platform::Subscription fetchedSubscription;
    // Stays true after Dispose, which only ends the subscription.
    bool isFetchSucceeded = false;

public:
    BOOST_DESCRIBE_CLASS(MiscConfig, (platform::di::IInitializable, platform::di::IDisposable), (), (), ())
};

} // namespace services

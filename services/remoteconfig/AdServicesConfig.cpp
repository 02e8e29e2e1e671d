/*
 * Keeps a local copy of the ad settings, so that the getters answer from memory without asking the
 * remote service. AdServicesConfig fills that copy in Initialize and again inside each raise of
 * RemoteConfigFetchedSucceededSignal, both times through ReRead, which reads by way of the
 * RemoteConfigHelpers functions and turns the placement texts into lists. MiscConfig listens to
 * the same signal but reads no values. Both hold their subscription from Initialize until Dispose.
 */
#include "services/remoteconfig/AdServicesConfig.h"

namespace services {

AdServicesConfig::AdServicesConfig(std::shared_ptr<platform::di::SignalBus> bus, std::shared_ptr<IRemoteConfig> config,
                                   std::shared_ptr<RemoteConfigSetting> setting)
    : signalBus(std::move(bus)), remoteConfig(std::move(config)), remoteConfigSetting(std::move(setting)) {}

void AdServicesConfig::Initialize() {
    // The handler captures a bare this, so the subscription must not outlive the object; Dispose
    // ends it.
    fetchedSubscription = signalBus->Subscribe<RemoteConfigFetchedSucceededSignal>([this] { ReRead(); });
    // Reads without waiting for a signal: if the fetch succeeded before this object subscribed,
    // its values are still picked up here.
    ReRead();
}

void AdServicesConfig::Dispose() { fetchedSubscription.End(); }

// The text "a,,b" gives "a", "" and "b"; "a, b" gives "a" and " b", since blanks are not trimmed.
std::vector<std::string> AdServicesConfig::SplitPlacements(const std::string& text) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        auto comma = text.find(',', start);
        if (comma == std::string::npos) {
            // The rest after the last comma is a piece too, so the result has at least one entry,
            // even for an empty text.
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, comma - start));
        // For "a," this makes start 2, the length of the text; substr accepts that position and
        // yields a last, empty piece.
        start = comma + 1;
    }
}

void AdServicesConfig::ReRead() {
    auto& rc = *remoteConfig;
    auto& s = *remoteConfigSetting;
    namespace H = RemoteConfigHelpers;
    namespace K = RemoteConfigKey;
    // Read into a copy first, so a listener never sees half of a fetch's values.
    Values next;
    next.enableBannerAd = H::GetBoolRemoteValue(rc, s, K::EnableBannerAD);
    next.enableInterstitialAd = H::GetBoolRemoteValue(rc, s, K::EnableInterstitialAD);
    next.enableMRECAd = H::GetBoolRemoteValue(rc, s, K::EnableMrecAD);
    next.enableAOAAd = H::GetBoolRemoteValue(rc, s, K::EnableAoaAD);
    next.enableRewardedAd = H::GetBoolRemoteValue(rc, s, K::EnableRewardedAD);
    next.enableRewardedInterstitialAd = H::GetBoolRemoteValue(rc, s, K::EnableRewardedInterstitialAD);
    next.enableNativeAd = H::GetBoolRemoteValue(rc, s, K::EnableNativeAD);
    next.enableCollapsibleBanner = H::GetBoolRemoteValue(rc, s, K::EnableCollapsibleBanner);
    next.intervalLoadAds = H::GetIntRemoteValue(rc, s, K::IntervalLoadAds);
    next.minPauseSecondToShowAoaAd = H::GetIntRemoteValue(rc, s, K::MinPauseSecondToShowAoaAD);
    next.aoaStartSession = H::GetIntRemoteValue(rc, s, K::AoaStartSession);
    next.useAoaAdmob = H::GetBoolRemoteValue(rc, s, K::UseAoaAdmob);
    next.interstitialAdInterval = H::GetIntRemoteValue(rc, s, K::InterstitialADInterval);
    next.interstitialAdStartLevel = H::GetIntRemoteValue(rc, s, K::InterstitialADStartLevel);
    next.interstitialAdActivePlacements = SplitPlacements(H::GetStringRemoteValue(rc, s, K::InterstitialAdActivePlacements));
    next.delayFirstInterstitialAdInterval = H::GetIntRemoteValue(rc, s, K::DelayFirstIntersADInterval);
    next.delayFirstInterNewSession = H::GetIntRemoteValue(rc, s, K::DelayFirstIntersNewSession);
    next.resetInterAdIntervalAfterRewardAd = H::GetBoolRemoteValue(rc, s, K::ResetInterAdIntervalAfterRewardAd);
    next.rewardedAdFreePlacements = SplitPlacements(H::GetStringRemoteValue(rc, s, K::RewardedAdFreePlacements));
    next.collapsibleBannerADInterval = H::GetIntRemoteValue(rc, s, K::CollapsibleBannerADInterval);
    next.enableCollapsibleBannerFallback = H::GetBoolRemoteValue(rc, s, K::EnableCollapsibleBannerFallback);
    next.collapsibleBannerAutoRefreshEnabled = H::GetBoolRemoteValue(rc, s, K::CollapsibleBannerAutoRefreshEnabled);
    next.collapsibleBannerExpandOnRefreshEnabled = H::GetBoolRemoteValue(rc, s, K::CollapsibleBannerExpandOnRefreshEnabled);
    // Reached only when the reads above have all returned; an exception from one of them leaves
    // the old values in force.
    v = std::move(next);
}

MiscConfig::MiscConfig(std::shared_ptr<platform::di::SignalBus> bus, std::shared_ptr<IRemoteConfig> config,
                       std::shared_ptr<RemoteConfigSetting> setting)
    : signalBus(std::move(bus)), remoteConfig(std::move(config)), remoteConfigSetting(std::move(setting)) {}

void MiscConfig::Initialize() {
    fetchedSubscription = signalBus->Subscribe<RemoteConfigFetchedSucceededSignal>([this] { OnFetchRemoteConfig(); });
}

void MiscConfig::Dispose() { fetchedSubscription.End(); }

} // namespace services

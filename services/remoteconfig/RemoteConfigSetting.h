// The local key table of remotely tunable settings: the asset "GameConfigs/RemoteConfigSetting"
// gives each setting its remote key and its default text. When the asset is loaded it makes sure
// the ads list holds every ad key (RemoteConfigKey), appending the missing ones with their
// defaults; entries the asset holds itself keep their own remote key and default.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "services/ads/AdPlacement.h"

namespace services {

// One entry: the remote key to ask for and the default, each per platform.
struct RemoteConfig {
    std::string key;
    AdId mapping;
    AdId defaultValue;

    RemoteConfig() = default;
    RemoteConfig(std::string k, const std::string& remoteKey, const std::string& defaultText)
        : key(std::move(k)), mapping(remoteKey, remoteKey), defaultValue(defaultText, defaultText) {}
};
BOOST_DESCRIBE_STRUCT(RemoteConfig, (), (key, mapping, defaultValue))

enum class RemoteConfigProviderType : int32_t { FireBase = 0, ByteBrew = 1 };

// The ad keys, spelled as the remote configuration knows them.
namespace RemoteConfigKey {
inline constexpr const char* EnableBannerAD = "enable_banner_ad";
inline constexpr const char* EnableInterstitialAD = "enable_interstitial_ad";
inline constexpr const char* EnableMrecAD = "enable_mrec_ad";
inline constexpr const char* EnableAoaAD = "enable_aoa_ad";
inline constexpr const char* EnableRewardedAD = "enable_rewarded_ad";
inline constexpr const char* EnableRewardedInterstitialAD = "enable_rewarded_interstitial_ad";
inline constexpr const char* EnableNativeAD = "enable_native_ad";
inline constexpr const char* EnableCollapsibleBanner = "enable_collapsible_banner";
inline constexpr const char* IntervalLoadAds = "interval_load_ads";
inline constexpr const char* MinPauseSecondToShowAoaAD = "min_pause_second_to_show_aoa_ad";
inline constexpr const char* AoaStartSession = "aoa_start_session";
inline constexpr const char* UseAoaAdmob = "use_aoa_admob";
inline constexpr const char* InterstitialADInterval = "interstitial_ad_interval";
inline constexpr const char* InterstitialADStartLevel = "interstitial_ad_start_level";
inline constexpr const char* InterstitialAdActivePlacements = "interstitial_ad_active_placements";
inline constexpr const char* DelayFirstIntersADInterval = "delay_first_inters_ad_interval";
inline constexpr const char* DelayFirstIntersNewSession = "delay_first_inters_new_session";
inline constexpr const char* ResetInterAdIntervalAfterRewardAd = "reset_inter_ad_interval_after_reward_ad";
inline constexpr const char* RewardedAdFreePlacements = "Rewared_ad_free_placements";
inline constexpr const char* CollapsibleBannerADInterval = "colapsible_banner_ad_interval";
inline constexpr const char* EnableCollapsibleBannerFallback = "enable_collapsible_banner_fallback";
inline constexpr const char* CollapsibleBannerAutoRefreshEnabled = "collapsible_banner_auto_refresh_enabled";
inline constexpr const char* CollapsibleBannerExpandOnRefreshEnabled = "collapsible_banner_expand_on_refresh_enabled";
} // namespace RemoteConfigKey

class RemoteConfigSetting {
public:
    static constexpr const char* ResourcePath = "GameConfigs/RemoteConfigSetting";
    static constexpr const char* FireBaseRemoteConfigSymbol = "FIREBASE_REMOTE_CONFIG";
    static constexpr const char* ByteBrewRemoteConfigSymbol = "BYTEBREW_REMOTE_CONFIG";
    static constexpr const char* ByteBrewSymbol = "BYTEBREW";

    services::RemoteConfigProviderType RemoteConfigProviderType = services::RemoteConfigProviderType::FireBase;
    std::vector<RemoteConfig> mAdsRemoteConfigs;
    std::vector<RemoteConfig> mMiscRemoteConfigs;
    std::vector<RemoteConfig> mGameRemoteConfigs;

    const std::vector<RemoteConfig>& AdsRemoteConfigs() const { return mAdsRemoteConfigs; }
    const std::vector<RemoteConfig>& MiscRemoteConfigs() const { return mMiscRemoteConfigs; }
    const std::vector<RemoteConfig>& GameRemoteConfigs() const { return mGameRemoteConfigs; }

    // The engine enables the asset once it is loaded: the ad keys are completed then.
    void OnEnable();

    // The first entry of the key in the ads, then the misc, then the game list; none (with an
    // error line) when no list holds it.
    const RemoteConfig* GetRemoteConfig(const std::string& key) const;
    // Appends (key, key, value) to the ads list unless it holds the key; true when it appended.
    bool TryAddAddsConfig(const std::string& key, const std::string& value);

    BOOST_DESCRIBE_CLASS(RemoteConfigSetting, (),
                         (RemoteConfigProviderType, mAdsRemoteConfigs, mMiscRemoteConfigs, mGameRemoteConfigs), (), ())
};

class IRemoteConfig;

// Typed reads of a key of the table: the remote value when the remote service has one, else the
// entry's default. A key the table does not hold reads as the type's zero value (after the
// lookup's error line).
namespace RemoteConfigHelpers {
int32_t GetIntRemoteValue(IRemoteConfig& remoteConfig, const RemoteConfigSetting& remoteConfigSetting, const std::string& key);
bool GetBoolRemoteValue(IRemoteConfig& remoteConfig, const RemoteConfigSetting& remoteConfigSetting, const std::string& key);
float GetFloatRemoteValue(IRemoteConfig& remoteConfig, const RemoteConfigSetting& remoteConfigSetting, const std::string& key);
std::string GetStringRemoteValue(IRemoteConfig& remoteConfig, const RemoteConfigSetting& remoteConfigSetting,
                                 const std::string& key);

// The default texts parsed; a text that does not parse gives 0 or false with an error line.
int32_t GetIntDefaultValue(const RemoteConfig& entry);
bool GetBoolDefaultValue(const RemoteConfig& entry);
float GetFloatDefaultValue(const RemoteConfig& entry);

std::string GetStringDefaultValue(const RemoteConfigSetting& remoteConfigSetting, const std::string& key);
int32_t GetIntDefaultValue(const RemoteConfigSetting& remoteConfigSetting, const std::string& key);
bool GetBoolDefaultValue(const RemoteConfigSetting& remoteConfigSetting, const std::string& key);
float GetFloatDefaultValue(const RemoteConfigSetting& remoteConfigSetting, const std::string& key);
} // namespace RemoteConfigHelpers

} // namespace services

/*
 * Completes the table's ad keys and turns a table entry into a typed value. OnEnable fills the ads
 * list from a fixed list of defaults; after that a lookup walks the three lists and hands out a
 * pointer into one of them. A typed remote read finds the entry, parses its default text, then
 * passes the entry's remote key and the parsed default to IRemoteConfig. Until OnEnable has run,
 * an ad key the asset lacks reads as zero or false, even where its default here is "true" or "5".
 */
#include "services/remoteconfig/RemoteConfigSetting.h"

#include <utility>

#include "platform/core/Console.h"
#include "services/remoteconfig/FirebaseRemoteConfigMobile.h"
#include "services/remoteconfig/IRemoteConfig.h"

namespace services {

namespace {

// Defaults are texts because entries store text; the typed readers parse them at each read. A new
// RemoteConfigKey constant needs a row here too, or a lookup fails wherever the asset does not
// list the key.
const std::pair<const char*, const char*> AdKeyDefaults[] = {
    {RemoteConfigKey::EnableBannerAD, "true"},
    {RemoteConfigKey::EnableInterstitialAD, "true"},
    {RemoteConfigKey::EnableMrecAD, "true"},
    {RemoteConfigKey::EnableAoaAD, "true"},
    {RemoteConfigKey::EnableRewardedAD, "true"},
    {RemoteConfigKey::EnableRewardedInterstitialAD, "true"},
    {RemoteConfigKey::EnableNativeAD, "true"},
    {RemoteConfigKey::EnableCollapsibleBanner, "false"},
    {RemoteConfigKey::IntervalLoadAds, "5"},
    {RemoteConfigKey::MinPauseSecondToShowAoaAD, "0"},
    {RemoteConfigKey::AoaStartSession, "2"},
    {RemoteConfigKey::UseAoaAdmob, "true"},
    {RemoteConfigKey::InterstitialADInterval, "15"},
    {RemoteConfigKey::InterstitialADStartLevel, "1"},
    {RemoteConfigKey::InterstitialAdActivePlacements, ""},
    {RemoteConfigKey::DelayFirstIntersADInterval, "0"},
    {RemoteConfigKey::DelayFirstIntersNewSession, "0"},
    {RemoteConfigKey::ResetInterAdIntervalAfterRewardAd, "true"},
    {RemoteConfigKey::RewardedAdFreePlacements, ""},
    {RemoteConfigKey::CollapsibleBannerADInterval, "0"},
    {RemoteConfigKey::EnableCollapsibleBannerFallback, "false"},
    {RemoteConfigKey::CollapsibleBannerAutoRefreshEnabled, "true"},
    {RemoteConfigKey::CollapsibleBannerExpandOnRefreshEnabled, "false"},
};

const RemoteConfig* FindIn(const std::vector<RemoteConfig>& list, const std::string& key) {
    // Iterates by reference because the address of the stored element is returned; with a copy it
    // would dangle. When a list holds a key twice, the earlier entry wins.
    for (auto& entry : list)
        if (entry.key == key) return &entry;
    return nullptr;
}

} // namespace

void RemoteConfigSetting::OnEnable() {
    // Running this again adds nothing, since TryAddAddsConfig refuses keys the ads list already
    // holds.
    for (auto& [key, value] : AdKeyDefaults) TryAddAddsConfig(key, value);
}

const RemoteConfig* RemoteConfigSetting::GetRemoteConfig(const std::string& key) const {
    // The order matters once OnEnable has run: a game entry for "interval_load_ads" with default
    // "8" is hidden by the ads entry with "5", because completion checks the ads list alone.
    for (auto* list : {&mAdsRemoteConfigs, &mMiscRemoteConfigs, &mGameRemoteConfigs})
        if (auto* entry = FindIn(*list, key)) return entry;
    platform::Console::Error("RemoteConfigSetting.GetRemoteConfig: Cannot find remote config with key: " + key);
    return nullptr;
}

bool RemoteConfigSetting::TryAddAddsConfig(const std::string& key, const std::string& value) {
    if (FindIn(mAdsRemoteConfigs, key)) return false;
    // Growing the vector can move its elements, so a pointer obtained earlier from GetRemoteConfig
    // must not be kept across this call.
    mAdsRemoteConfigs.emplace_back(key, key, value);
    return true;
}

// ---- typed reads ----

int32_t RemoteConfigHelpers::GetIntDefaultValue(const RemoteConfig& entry) {
    int32_t value = 0;
    if (RemoteValueParsing::TryParseInt(entry.defaultValue.Id(), value)) return value;
    platform::Console::Error("Can not parse int value from remote config key: " + entry.key);
    // Returns a literal 0 instead of value, so the result does not depend on what a failed parse
    // left in it.
    return 0;
}

bool RemoteConfigHelpers::GetBoolDefaultValue(const RemoteConfig& entry) {
    bool value = false;
    if (RemoteValueParsing::TryParseBool(entry.defaultValue.Id(), value)) return value;
    platform::Console::Error("Can not parse bool value from remote config key: " + entry.key);
    return false;
}

float RemoteConfigHelpers::GetFloatDefaultValue(const RemoteConfig& entry) {
    float value = 0;
    if (RemoteValueParsing::TryParseFloat(entry.defaultValue.Id(), value)) return value;
    platform::Console::Error("Can not parse float value from remote config key: " + entry.key);
    return 0;
}

int32_t RemoteConfigHelpers::GetIntRemoteValue(IRemoteConfig& remoteConfig, const RemoteConfigSetting& setting,
                                               const std::string& key) {
    auto* entry = setting.GetRemoteConfig(key);
    if (!entry) return 0;
    // The default is parsed before the remote is asked, so a bad default text logs an error even
    // if a remote value exists. The remote is queried by the entry's mapping, which can differ
    // from key.
    return remoteConfig.GetRemoteConfigIntValue(entry->mapping.Id(), GetIntDefaultValue(*entry));
}

bool RemoteConfigHelpers::GetBoolRemoteValue(IRemoteConfig& remoteConfig, const RemoteConfigSetting& setting,
                                             const std::string& key) {
    auto* entry = setting.GetRemoteConfig(key);
    if (!entry) return false;
    return remoteConfig.GetRemoteConfigBoolValue(entry->mapping.Id(), GetBoolDefaultValue(*entry));
}

float RemoteConfigHelpers::GetFloatRemoteValue(IRemoteConfig& remoteConfig, const RemoteConfigSetting& setting,
                                               const std::string& key) {
    auto* entry = setting.GetRemoteConfig(key);
    if (!entry) return 0.0f;
    return remoteConfig.GetRemoteConfigFloatValue(entry->mapping.Id(), GetFloatDefaultValue(*entry));
}

std::string RemoteConfigHelpers::GetStringRemoteValue(IRemoteConfig& remoteConfig, const RemoteConfigSetting& setting,
                                                      const std::string& key) {
    auto* entry = setting.GetRemoteConfig(key);
    if (!entry) return "";
    return remoteConfig.GetRemoteConfigStringValue(entry->mapping.Id(), entry->defaultValue.Id());
}

std::string RemoteConfigHelpers::GetStringDefaultValue(const RemoteConfigSetting& setting, const std::string& key) {
    auto* entry = setting.GetRemoteConfig(key);
    return entry ? entry->defaultValue.Id() : std::string();
}

int32_t RemoteConfigHelpers::GetIntDefaultValue(const RemoteConfigSetting& setting, const std::string& key) {
    auto* entry = setting.GetRemoteConfig(key);
    // A result of 0 is ambiguous: the key may be unknown, its text may not parse, or the default
    // may really be "0", as for "aoa" pauses. Only the error line tells them apart.
    return entry ? GetIntDefaultValue(*entry) : 0;
}

bool RemoteConfigHelpers::GetBoolDefaultValue(const RemoteConfigSetting& setting, const std::string& key) {
    auto* entry = setting.GetRemoteConfig(key);
    return entry ? GetBoolDefaultValue(*entry) : false;
}

float RemoteConfigHelpers::GetFloatDefaultValue(const RemoteConfigSetting& setting, const std::string& key) {
    auto* entry = setting.GetRemoteConfig(key);
    return entry ? GetFloatDefaultValue(*entry) : 0.0f;
}

} // namespace services

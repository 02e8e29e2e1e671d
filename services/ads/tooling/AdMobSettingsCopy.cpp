/*
 * Copies seven values between AdMobSettings and the Google mobile-ads settings asset, one method
 * for each direction. Both ask for the asset first and change nothing when there is none. SdkField
 * then turns a field name into a reference, which loading reads and saving writes through. The
 * names are matched at run time, so a field renamed in the SDK still compiles here and fails only
 * when the copy runs.
 */
#include <stdexcept>
#include <string_view>
#include <type_traits>

#include "platform/core/Console.h"
#include "platform/engine/Resources.h"
#include "services/ads/AdSettings.h"

namespace services {

namespace {
using platform::sdk::GoogleMobileAdsSettings;

// The SDK keeps these fields private; like the editor, the copy finds them by name.
template <class V>
V& SdkField(GoogleMobileAdsSettings& asset, std::string_view name) {
    // A field must match in both name and type. The compile-time type test is required, since the
    // address of a bool field could not be assigned to a string pointer; asking for
    // "optimizeAdLoading" as a string therefore finds nothing and throws.
    V* found = nullptr;
    boost::mp11::mp_for_each<boost::describe::describe_members<GoogleMobileAdsSettings, boost::describe::mod_private>>(
        [&](auto d) {
            using Member = std::remove_reference_t<decltype(asset.*d.pointer)>;
            if constexpr (std::is_same_v<Member, V>)
                if (name == d.name) found = &(asset.*d.pointer);
        });
    if (!found) throw std::logic_error("The mobile-ads settings asset has no field " + std::string(name));
    // The reference points into the asset, so the caller has to keep its shared pointer for as
    // long as it uses the field.
    return *found;
}

std::shared_ptr<GoogleMobileAdsSettings> LoadSdkAsset() {
    auto asset = platform::Resources::Load<GoogleMobileAdsSettings>(GoogleMobileAdsSettings::ResourcePath);
    // The missing asset is reported here, which is why both callers just return on null.
    if (!asset) platform::Console::Error(std::string("No mobile-ads settings asset at ") + GoogleMobileAdsSettings::ResourcePath);
    return asset;
}
} // namespace

void AdMobSettings::LoadAdmobSetting() {
    auto asset = LoadSdkAsset();
    if (!asset) return;
    mIOSAppId = SdkField<std::string>(*asset, "adMobIOSAppId");
    mAndroidAppId = SdkField<std::string>(*asset, "adMobAndroidAppId");
    mOptimizeInitialization = SdkField<bool>(*asset, "optimizeInitialization");
    mOptimizeAdLoading = SdkField<bool>(*asset, "optimizeAdLoading");
    enableKotlinXCoroutinesPackagingOption = SdkField<bool>(*asset, "enableKotlinXCoroutinesPackagingOption");
    mValidateGradleDependencies = SdkField<bool>(*asset, "validateGradleDependencies");
    mUserTrackingUsageDescription = SdkField<std::string>(*asset, "userTrackingUsageDescription");
}

void AdMobSettings::SaveAdmobSetting() {
    auto asset = LoadSdkAsset();
    if (!asset) return;
    SdkField<std::string>(*asset, "adMobIOSAppId") = mIOSAppId;
    SdkField<std::string>(*asset, "adMobAndroidAppId") = mAndroidAppId;
    SdkField<bool>(*asset, "optimizeInitialization") = mOptimizeInitialization;
    SdkField<bool>(*asset, "optimizeAdLoading") = mOptimizeAdLoading;
    SdkField<bool>(*asset, "validateGradleDependencies") = mValidateGradleDependencies;
    SdkField<bool>(*asset, "enableKotlinXCoroutinesPackagingOption") = enableKotlinXCoroutinesPackagingOption;
    SdkField<std::string>(*asset, "userTrackingUsageDescription") = mUserTrackingUsageDescription;
    // Runs last so that the handler sees all seven new values; without a handler only the loaded
    // object has changed.
    if (OnDataChange) OnDataChange(asset);
}

void AdMobSettings::AppIdChanged() { platform::Console::Info("Admob app id changed"); }

} // namespace services

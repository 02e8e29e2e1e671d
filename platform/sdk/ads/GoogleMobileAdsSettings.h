// The mobile-ads SDK's own settings asset (resource "GoogleMobileAdsSettings"). Its fields are the
// SDK's private state, as in the SDK; the configuration editor's copy reaches them by name through
// their description, and the asset reads and writes them from and to its JSON file.
#pragma once

#include <string>

#include <boost/describe.hpp>
#include <boost/mp11/algorithm.hpp>

#include "platform/core/Json.h"

namespace platform::sdk {

class GoogleMobileAdsSettings {
public:
    static constexpr const char* ResourcePath = "GoogleMobileAdsSettings";

private:
    std::string adMobAndroidAppId;
    std::string adMobIOSAppId;
    bool optimizeInitialization = false;
    bool optimizeAdLoading = false;
    bool enableKotlinXCoroutinesPackagingOption = false;
    bool validateGradleDependencies = false;
    std::string userTrackingUsageDescription;

    BOOST_DESCRIBE_CLASS(GoogleMobileAdsSettings, (), (), (),
                         (adMobAndroidAppId, adMobIOSAppId, optimizeInitialization, optimizeAdLoading,
                          enableKotlinXCoroutinesPackagingOption, validateGradleDependencies,
                          userTrackingUsageDescription))
};

} // namespace platform::sdk

namespace platform {

// The asset's file holds its private fields by name.
template <>
struct JsonTraits<sdk::GoogleMobileAdsSettings> {
    static constexpr bool custom = true;
    using Members = boost::describe::describe_members<sdk::GoogleMobileAdsSettings, boost::describe::mod_private>;
    static void Write(Json& out, const sdk::GoogleMobileAdsSettings& value, JsonWriter& writer) {
        out = Json::object();
        boost::mp11::mp_for_each<Members>([&](auto d) {
            Json j;
            writer.Write(value.*d.pointer, j);
            out[d.name] = std::move(j);
        });
    }
    static void Read(const Json& in, sdk::GoogleMobileAdsSettings& value, JsonReader& reader) {
        if (!in.is_object()) throw JsonError("GoogleMobileAdsSettings: expected an object");
        boost::mp11::mp_for_each<Members>([&](auto d) {
            if (auto it = in.find(d.name); it != in.end()) reader.Read(*it, value.*d.pointer);
        });
    }
};

} // namespace platform

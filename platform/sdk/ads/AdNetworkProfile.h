// What the ad mediation stand-in does, read from an ad-network profile (JSON): how long start-up
// takes, and per ad format how long a load takes, whether it fills, whether a display fails, how
// long a full-screen ad stays up (real time), whether a rewarded ad grants its reward, whether the
// user clicks, how often an ad view refreshes, and what an impression pays.
//
// {"initLatency": 0.2,
//  "formats": {"interstitial": {"loadLatency": 1.0, "fill": {"every": 2}, "displayFailure": "never",
//                               "showSeconds": 5, "click": false,
//                               "revenue": {"value": 0.01, "network": "SimNet", "networkPlacement": "p",
//                                           "currency": "USD"}},
//              "rewarded": {..., "reward": {"rate": 0.8}}, "appOpen": {...}, "banner": {..., "refreshSeconds": 30},
//              "mrec": {...}}}
// Every key is optional; an unknown key or a wrong value is an error naming it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/sdk/SdkOutcome.h"

namespace platform::sdk {

enum class AdFormatKind { Banner, MRec, Interstitial, Rewarded, AppOpen };
inline constexpr int AdFormatKindCount = 5;

// The profile's key of a format ("banner", "mrec", "interstitial", "rewarded", "appOpen").
std::string_view ProfileKey(AdFormatKind kind);
// The format text the SDK puts into its ad descriptions ("BANNER", "MREC", "INTER", "REWARDED", "APPOPEN").
std::string_view FormatLabel(AdFormatKind kind);

struct AdRevenueProfile {
    double value = 0.0;
    std::string network = "SimNetwork";
    std::string networkPlacement;
    std::string currency = "USD";
};

struct AdFormatProfile {
    double loadLatency = 0.5;
    SdkOutcome fill = SdkOutcome::Always();
    SdkOutcome displayFailure = SdkOutcome::Never();
    double showSeconds = 5.0;
    SdkOutcome reward = SdkOutcome::Always();
    SdkOutcome click = SdkOutcome::Never();
    double refreshSeconds = 30.0;
    AdRevenueProfile revenue;
};

struct AdNetworkProfile {
    double initLatency = 0.2;
    std::array<AdFormatProfile, AdFormatKindCount> formats{};

    AdFormatProfile& Format(AdFormatKind kind) { return formats[static_cast<int>(kind)]; }

    // Throws std::invalid_argument for a profile that does not read.
    static AdNetworkProfile FromJson(const nlohmann::json& json);
    static AdNetworkProfile FromText(std::string_view text);
};

} // namespace platform::sdk

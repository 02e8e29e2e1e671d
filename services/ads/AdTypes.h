// The vocabulary of the ad layer: screen positions of banners and medium rectangles, network and
// consent enumerations, and the description of one ad (AdInfo) that the ad signals carry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <boost/describe.hpp>

namespace services {

// Places a medium rectangle (MREC).
enum class AdViewPosition : int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    CenterLeft = 3,
    Centered = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8
};

// Places a banner or a collapsible banner.
enum class BannerAdsPosition : int32_t { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5 };

const char* ToString(AdViewPosition position);
const char* ToString(BannerAdsPosition position);

enum class AdNetwork : int32_t {
    None = 0, AdColony = 1, AdMob = 2, AppLovin = 3, AudienceNetwork = 4, Chartboost = 5,
    FairBid = 6, IronSource = 7, TapJoy = 8, UAdsNetwork = 9, Vungle = 10
};
enum class InterstitialAdNetwork : int32_t {
    None = 0, AdColony = 1, AdMob = 2, AppLovin = 3, AudienceNetwork = 4, Chartboost = 5,
    FairBid = 6, IronSource = 7, TapJoy = 8, UAdsNetwork = 9, Vungle = 10
};
enum class RewardedAdNetwork : int32_t {
    None = 0, AdColony = 1, AdMob = 2, AppLovin = 3, AudienceNetwork = 4, Chartboost = 5,
    FairBid = 6, IronSource = 7, TapJoy = 8, UAdsNetwork = 9, Vungle = 10
};
enum class BannerAdNetwork : int32_t {
    None = 0, AdColony = 1, AdMob = 2, AppLovin = 3, AudienceNetwork = 4,
    FairBid = 6, IronSource = 7, UAdsNetwork = 9, Vungle = 10
};
enum class RewardedInterstitialAdNetwork : int32_t { None = 0, AdMob = 2 };
enum class ConsentStatus : int32_t { Unknown = 0, Granted = 1, Revoked = 2 };

const char* ToString(AdNetwork network);

// One ad as the rest of the system sees it. Source and source unit id are absent unless the
// network that filled the ad is known.
struct AdInfo {
    std::string AdPlatform;
    std::string AdUnitId;
    std::string AdFormat;
    std::optional<std::string> AdSource;
    std::optional<std::string> AdSourceUnitId;
    double Value = 0.0;
    std::string Currency = "USD";

    AdInfo() = default;
    AdInfo(std::string adPlatform, std::string adUnitId, std::string adFormat,
           std::optional<std::string> adSource = std::nullopt, std::optional<std::string> adSourceUnitId = std::nullopt,
           double value = 0.0, std::string currency = "USD")
        : AdPlatform(std::move(adPlatform)), AdUnitId(std::move(adUnitId)), AdFormat(std::move(adFormat)),
          AdSource(std::move(adSource)), AdSourceUnitId(std::move(adSourceUnitId)), Value(value),
          Currency(std::move(currency)) {}
};
BOOST_DESCRIBE_STRUCT(AdInfo, (), (AdPlatform, AdUnitId, AdFormat, AdSource, AdSourceUnitId, Value, Currency))

// An ad error; nothing in the system makes one yet.
class ErrorInfo {
public:
    ErrorInfo(int32_t code, std::string message) : code_(code), message_(std::move(message)) {}
    int32_t Code() const { return code_; }
    const std::string& Message() const { return message_; }

private:
    int32_t code_;
    std::string message_;
};

class AdsServices {};

// Impression records shaped like another ad network's impression data; nothing reads them.
struct YandexNetworkImpressionData {
    std::string name;
    std::string adapter;
    std::string ad_unit_id;
};
BOOST_DESCRIBE_STRUCT(YandexNetworkImpressionData, (), (name, adapter, ad_unit_id))

struct YandexImpressionData {
    std::string currency;
    double revenueUSD = 0.0;
    std::string precision;
    double revenue = 0.0;
    std::string requestId;
    std::string blockId;
    std::string adType;
    std::string ad_unit_id;
    YandexNetworkImpressionData network;
};
BOOST_DESCRIBE_STRUCT(YandexImpressionData, (), (currency, revenueUSD, precision, revenue, requestId, blockId, adType, ad_unit_id, network))

} // namespace services

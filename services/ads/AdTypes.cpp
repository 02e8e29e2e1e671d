/*
 * Gives the two position enums and AdNetwork fixed names for use in text, such as the wrapper's
 * exception for a position without an MREC unit. The overloads return string literals, so the
 * result stays valid for the whole run and must not be freed. The switches have no default label,
 * which lets a compiler warn about an enumerator added without a name.
 */
#include "services/ads/AdTypes.h"

namespace services {

const char* ToString(AdViewPosition position) {
    switch (position) {
    case AdViewPosition::TopLeft: return "TopLeft";
    case AdViewPosition::TopCenter: return "TopCenter";
    case AdViewPosition::TopRight: return "TopRight";
    case AdViewPosition::CenterLeft: return "CenterLeft";
    case AdViewPosition::Centered: return "Centered";
    case AdViewPosition::CenterRight: return "CenterRight";
    case AdViewPosition::BottomLeft: return "BottomLeft";
    case AdViewPosition::BottomCenter: return "BottomCenter";
    case AdViewPosition::BottomRight: return "BottomRight";
    }
    // Reached by a number cast into the enum from outside its range: 9 gives "?", while 8 gives
    // "BottomRight".
    return "?";
}

const char* ToString(BannerAdsPosition position) {
    switch (position) {
    case BannerAdsPosition::Top: return "Top";
    case BannerAdsPosition::Bottom: return "Bottom";
    case BannerAdsPosition::TopLeft: return "TopLeft";
    case BannerAdsPosition::TopRight: return "TopRight";
    case BannerAdsPosition::BottomLeft: return "BottomLeft";
    case BannerAdsPosition::BottomRight: return "BottomRight";
    }
    return "?";
}

const char* ToString(AdNetwork network) {
    switch (network) {
    case AdNetwork::None: return "None";
    case AdNetwork::AdColony: return "AdColony";
    case AdNetwork::AdMob: return "AdMob";
    case AdNetwork::AppLovin: return "AppLovin";
    case AdNetwork::AudienceNetwork: return "AudienceNetwork";
    case AdNetwork::Chartboost: return "Chartboost";
    case AdNetwork::FairBid: return "FairBid";
    case AdNetwork::IronSource: return "IronSource";
    case AdNetwork::TapJoy: return "TapJoy";
    case AdNetwork::UAdsNetwork: return "UAdsNetwork";
    case AdNetwork::Vungle: return "Vungle";
    }
    // The per-format network enums share these numbers but have no overload; being scoped, they do
    // not convert to AdNetwork by themselves.
    return "?";
}

} // namespace services

// The contracts an ad network service implements, and the one the ad preloader drives. "place" is
// a placement name; the empty text names the default placement. Callbacks take no arguments.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <boost/describe.hpp>

#include "services/ads/AdSettings.h"
#include "services/ads/AdTypes.h"

namespace services {

class IAdServices {
public:
    virtual ~IAdServices() = default;
    virtual std::string AdPlatform() const = 0;
    virtual bool IsAdsInitialized() const = 0;
    virtual void ShowBannerAd(BannerAdsPosition bannerAdsPosition = BannerAdsPosition::Bottom, int width = 320, int height = 50) = 0;
    virtual void HideBannedAd() = 0;
    virtual void DestroyBannerAd() = 0;
    virtual bool IsInterstitialAdReady(const std::string& place) = 0;
    virtual void ShowInterstitialAd(const std::string& place) = 0;
    virtual bool IsRewardedAdReady(const std::string& place) = 0;
    // When the ad closes: onCompleted if the reward was earned, onFailed otherwise.
    virtual void ShowRewardedAd(const std::string& place, std::function<void()> onCompleted, std::function<void()> onFailed) = 0;
    virtual void RemoveAds() = 0;
    virtual bool IsRemoveAds() const = 0;
};
BOOST_DESCRIBE_STRUCT(IAdServices, (), ())

// Medium rectangles, one per screen position.
class IMRECAdService {
public:
    virtual ~IMRECAdService() = default;
    virtual void ShowMREC(AdViewPosition adViewPosition) = 0;
    virtual void HideMREC(AdViewPosition adViewPosition) = 0;
    virtual void StopMRECAutoRefresh(AdViewPosition adViewPosition) = 0;
    virtual void StartMRECAutoRefresh(AdViewPosition adViewPosition) = 0;
    virtual void LoadMREC(AdViewPosition adViewPosition) = 0;
    virtual bool IsMRECReady(AdViewPosition adViewPosition) = 0;
    virtual void HideAllMREC() = 0;
};
BOOST_DESCRIBE_STRUCT(IMRECAdService, (), ())

class IAOAAdService {
public:
    virtual ~IAOAAdService() = default;
    virtual bool IsAOAReady() = 0;
    virtual void ShowAOAAds() = 0;
};
BOOST_DESCRIBE_STRUCT(IAOAAdService, (), ())

class ICollapsibleBannerAd {
public:
    virtual ~ICollapsibleBannerAd() = default;
    virtual void ShowCollapsibleBannerAd(bool useNewGuid, BannerAdsPosition bannerAdsPosition = BannerAdsPosition::Bottom) = 0;
    virtual void LoadCollapsibleBannerAd(bool useNewGuid, BannerAdsPosition bannerAdsPosition = BannerAdsPosition::Bottom) = 0;
    virtual void HideCollapsibleBannerAd() = 0;
    virtual void DestroyCollapsibleBannerAd() = 0;
    virtual bool IsHasCollapsibleBannerAd(BannerAdsPosition bannerAdsPosition = BannerAdsPosition::Bottom) = 0;
};
BOOST_DESCRIBE_STRUCT(ICollapsibleBannerAd, (), ())

class NativeAdsView;

// No class of the system implements it.
class INativeAdsService {
public:
    virtual ~INativeAdsService() = default;
    virtual void DrawNativeAds(NativeAdsView& nativeAdsView) = 0;
};
BOOST_DESCRIBE_STRUCT(INativeAdsService, (), ())

// What the ad preloader needs of a network service.
class IAdLoadService {
public:
    virtual ~IAdLoadService() = default;
    virtual std::string AdPlatform() const = 0;
    virtual std::shared_ptr<services::AdNetworkSettings> AdNetworkSettings() const = 0;
    virtual bool IsRewardedAdReady(const std::string& place) = 0;
    virtual bool IsInterstitialAdReady(const std::string& place) = 0;
    virtual bool IsRemoveAds() const = 0;
    virtual void LoadRewardAds(const std::string& place) = 0;
    virtual bool TryGetRewardPlacementId(const std::string& placement, std::string& id) = 0;
    virtual void LoadInterstitialAd(const std::string& place) = 0;
    virtual bool TryGetInterstitialPlacementId(const std::string& placement, std::string& id) = 0;
};
BOOST_DESCRIBE_STRUCT(IAdLoadService, (), ())

// Marker of the services that report ad revenue; every implementation is created at start.
class IAdRevenueTracker {
public:
    virtual ~IAdRevenueTracker() = default;
};
BOOST_DESCRIBE_STRUCT(IAdRevenueTracker, (), ())

} // namespace services

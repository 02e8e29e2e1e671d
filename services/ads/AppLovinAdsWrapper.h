// The live ad network service: drives the engine's ad mediation SDK for banners, medium
// rectangles, interstitials, rewarded and app-open ads, and turns every SDK event into the ad
// signals. All unit ids come from the AppLovinSettings of the advertising configuration.
//
// Contracts: main thread only, no locks; the SDK reports outcomes only through its events, which
// arrive on later frames. Start-up is not awaited: until the SDK reports itself initialised,
// calls reach it uninitialised. A medium rectangle that fails to load is asked again after a
// delay that doubles with each failure in a row (2 s up to 64 s). A full-screen ad whose display
// fails is reported like one that closed: an interstitial raises its display-failed signal and is
// loaded again; a rewarded ad runs its caller's failure callback once. Dispose ends every SDK
// subscription and every pending retry.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/log/ILogService.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Subscription.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "platform/di/Installer.h"
#include "platform/di/SignalBus.h"
#include "platform/sdk/ads/AdMediationSdk.h"
#include "services/ads/AdContracts.h"
#include "services/ads/AdSettings.h"
#include "services/ads/AdSignals.h"

namespace services {

class AppLovinAdsWrapper : public IAdServices,
                           public IMRECAdService,
                           public IAOAAdService,
                           public IAdLoadService,
                           public platform::di::IInitializable,
                           public platform::di::IDisposable {
public:
    static constexpr const char* Platform = "applovin_max_sdk";
    static constexpr const char* MrecAdFormat = "MREC";
    // The preference key whose presence means ads were removed for good.
    static constexpr const char* RemoveAdsKey = "EM_REMOVE_ADS";
    // Retry delays of a medium rectangle that keeps failing to load, in seconds of real time.
    static constexpr double MRecFirstRetryDelay = 2.0;
    static constexpr double MRecMaxRetryDelay = 64.0;

    using Inject = platform::di::Deps<foundation::ILogService, platform::di::SignalBus, ThirdPartiesConfig>;
    AppLovinAdsWrapper(std::shared_ptr<foundation::ILogService> logService, std::shared_ptr<platform::di::SignalBus> signalBus,
                       std::shared_ptr<ThirdPartiesConfig> thirdPartiesConfig);
    ~AppLovinAdsWrapper() override;

    // ---- IAdServices / IAdLoadService ----
    std::string AdPlatform() const override { return Platform; }
    std::shared_ptr<services::AdNetworkSettings> AdNetworkSettings() const override { return AppLovinSetting; }
    bool IsAdsInitialized() const override { return isInit; }
    void ShowBannerAd(BannerAdsPosition bannerAdsPosition = BannerAdsPosition::Bottom, int width = 320, int height = 50) override;
    void HideBannedAd() override;
    void DestroyBannerAd() override;
    bool IsInterstitialAdReady(const std::string& place) override;
    void ShowInterstitialAd(const std::string& place) override;
    bool IsRewardedAdReady(const std::string& place) override;
    void ShowRewardedAd(const std::string& place, std::function<void()> onCompleted, std::function<void()> onFailed) override;
    void RemoveAds() override;
    bool IsRemoveAds() const override;
    void LoadRewardAds(const std::string& place) override;
    bool TryGetRewardPlacementId(const std::string& placement, std::string& id) override;
    void LoadInterstitialAd(const std::string& place) override;
    bool TryGetInterstitialPlacementId(const std::string& placement, std::string& id) override;

    // ---- IMRECAdService ----
    void ShowMREC(AdViewPosition adViewPosition) override;
    void HideMREC(AdViewPosition adViewPosition) override;
    void StopMRECAutoRefresh(AdViewPosition adViewPosition) override;
    void StartMRECAutoRefresh(AdViewPosition adViewPosition) override;
    void LoadMREC(AdViewPosition adViewPosition) override;
    bool IsMRECReady(AdViewPosition adViewPosition) override;
    void HideAllMREC() override;

    // ---- IAOAAdService ----
    bool IsAOAReady() override;
    void ShowAOAAds() override;
    bool IsShowingAOAAd = false;

    // ---- container hooks ----
    void Initialize() override;
    void Dispose() override;

    // The AdInfo of an SDK ad description.
    static AdInfo ToAdInfo(const platform::sdk::SdkAdInfo& ad);
    static platform::sdk::SdkAdViewPosition ToSdkPosition(BannerAdsPosition position);
    static platform::sdk::SdkAdViewPosition ToSdkPosition(AdViewPosition position);

protected:
    virtual void InternalShowMREC(AdViewPosition adViewPosition);
    virtual void InternalCreateBanner(const std::string& id, BannerAdsPosition position, const BannerSize& bannerSize);
    virtual void InternalLoadInterstitialAd(const AdPlacement& adPlacement);
    virtual void InternalLoadRewarded(const AdPlacement& placement);

private:
    platform::Task<> InitializeAsync(platform::CancellationToken token);
    bool TryGetBannerPlacementId(const AdPlacement& placement, std::string& id) const;
    void InternalShowBanner(const AdPlacement& placement, BannerAdsPosition position, const BannerSize& size);
    std::string MRecUnit(AdViewPosition position) const;
    void CreateAllMRECs();
    void RequestAOALoad();
    void OnMediationSdkInitialized();
    platform::Task<> ReloadMRecLater(std::string unit, double delaySeconds, platform::CancellationToken token);
    std::string AOAUnit() const;

    // SDK subscriptions, held until Dispose.
    template <class E, class F>
    void Listen(E& event, F handler);

    // SDK event handlers.
    void OnBannerLoaded(const std::string& unit, const platform::sdk::SdkAdInfo& ad);
    void OnBannerLoadFailed(const std::string& unit, const platform::sdk::SdkErrorInfo& error);
    void OnMRecLoaded(const std::string& unit, const platform::sdk::SdkAdInfo& ad);
    void OnMRecLoadFailed(const std::string& unit, const platform::sdk::SdkErrorInfo& error);
    void OnInterstitialHidden(const std::string& unit, const platform::sdk::SdkAdInfo& ad);
    void OnInterstitialDisplayFailed(const std::string& unit, const platform::sdk::SdkErrorInfo& error,
                                     const platform::sdk::SdkAdInfo& ad);
    void OnRewardedHidden(const std::string& unit, const platform::sdk::SdkAdInfo& ad);
    void OnRewardedDisplayFailed(const std::string& unit, const platform::sdk::SdkErrorInfo& error,
                                 const platform::sdk::SdkAdInfo& ad);
    void OnAppOpenHidden(const std::string& unit, const platform::sdk::SdkAdInfo& ad);

    std::shared_ptr<foundation::ILogService> logService;
    std::shared_ptr<platform::di::SignalBus> signalBus;
    std::shared_ptr<AppLovinSettings> AppLovinSetting;
    AdPlacementPtr currentShowingInterstitial;
    AdPlacementPtr currentShowingRewarded;
    std::map<std::string, bool> rewardedCompleted;  // by placement name
    std::vector<std::string> idMRecCreating;
    std::map<std::string, bool> idToMRecLoaded;
    std::map<std::string, std::pair<BannerAdsPosition, BannerSize>> placementToBanner;  // by placement name
    bool isInit = false;
    std::function<void()> RewardedAdCompletedOneTimeAction;
    std::function<void()> RewardedAdFailed;

    // Failures in a row per MREC unit, and whether its retry is waiting.
    struct MRecRetry {
        int failures = 0;
        bool waiting = false;
    };
    std::map<std::string, MRecRetry> mrecRetries;
    platform::CancellationTokenSource lifetime;
    std::vector<platform::Subscription> sdkSubscriptions;
    bool disposed = false;
    // The unit id a readiness check looks up, kept so that the check (asked every frame for each
    // waiting placement) makes no new text.
    std::string readyUnit;

public:
    BOOST_DESCRIBE_CLASS(AppLovinAdsWrapper,
                         (IAdServices, IMRECAdService, IAOAAdService, IAdLoadService, platform::di::IInitializable,
                          platform::di::IDisposable),
                         (), (), ())
};

// Binds the mediation ad service to all its contracts and itself, one instance.
class ApplovinAdsInstaller : public platform::di::Installer {
public:
    void InstallBindings() override;
};

} // namespace services

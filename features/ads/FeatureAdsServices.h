// The ads facade: the one service through which the game asks for every advertisement. It applies
// the remote format switches and pacing rules and the build's advertising settings, picks the
// first ad service with an ad ready, raises the funnel signals the ad layer does not (eligible,
// called, offer), counts requested ads in the player's ad-counter record, and remembers when a
// full-screen ad or a purchase has the foreground so that coming back from it shows no app-open ad.
//
// Contracts: main thread only. Lives for the whole run in the project container; its
// subscriptions end with it. An interstitial caller's completion runs exactly once: true when the
// ad closed, false when the request was refused, no ad was ready, the ad failed to display, or a
// later request took its place. The toast is bound as its scene handle and may be absent.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "features/components/FeatureToastController.h"
#include "features/controllers/FeatureAdsControllerData.h"
#include "features/controllers/FeatureGameSessionControllerData.h"
#include "features/controllers/FeatureLevelDataControllerData.h"
#include "foundation/log/ILogService.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Subscription.h"
#include "platform/core/Time.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "platform/di/SignalBus.h"
#include "services/ads/AdContracts.h"
#include "services/ads/AdSettings.h"
#include "services/remoteconfig/AdServicesConfig.h"
#include "ui/screenflow/IScreenManager.h"

namespace features {

class FeatureAdsServices : public platform::di::IInitializable, public platform::di::ITickable, public platform::di::IDisposable {
public:
    using Inject = platform::di::Deps<foundation::ILogService, services::AdServicesConfig, platform::di::SignalBus,
                                      platform::di::All<services::IAdServices>, platform::di::All<services::IMRECAdService>,
                                      FeatureAdsControllerData, FeatureGameSessionControllerData,
                                      platform::di::All<services::IAOAAdService>,
                                      platform::di::Optional<platform::Ref<FeatureToastController>>,
                                      FeatureLevelDataControllerData, services::ThirdPartiesConfig,
                                      platform::di::Optional<ui::IScreenManager>,
                                      platform::di::Optional<services::ICollapsibleBannerAd>>;
    FeatureAdsServices(std::shared_ptr<foundation::ILogService> logService, std::shared_ptr<services::AdServicesConfig> adServicesConfig,
                       std::shared_ptr<platform::di::SignalBus> signalBus, std::vector<std::shared_ptr<services::IAdServices>> adServices,
                       std::vector<std::shared_ptr<services::IMRECAdService>> mrecAdServices,
                       std::shared_ptr<FeatureAdsControllerData> featureAdsController,
                       std::shared_ptr<FeatureGameSessionControllerData> gameSessionDataController,
                       std::vector<std::shared_ptr<services::IAOAAdService>> aoaAdServices,
                       std::shared_ptr<platform::Ref<FeatureToastController>> featureToastController,
                       std::shared_ptr<FeatureLevelDataControllerData> levelDataControllerData,
                       std::shared_ptr<services::ThirdPartiesConfig> thirdPartiesConfig,
                       std::shared_ptr<ui::IScreenManager> screenManager,
                       std::shared_ptr<services::ICollapsibleBannerAd> collapsibleBannerAd);
    ~FeatureAdsServices() override;

    static constexpr const char* NoAdsToast = "There is no Ads!";

    // ---- container hooks ----
    void Initialize() override;
    void Tick() override;
    void Dispose() override;

    // ---- banners ----
    virtual void ShowMediationBanner(int width = 320, int height = 50);
    virtual void ShowCollapsibleBannerAd(int width = 320, int height = 50);
    virtual void HideBannerAd();
    virtual void HideCollapsibleBannerAd();

    // ---- interstitials ----
    virtual bool IsInterstitialAdReady(const std::string& place);
    virtual bool ShowInterstitialAd(const std::string& place, std::function<void(bool)> onShowInterstitialFinished = {},
                                    bool force = false);

    // ---- rewarded ----
    virtual void ShowRewardedAd(const std::string& place, std::function<void()> onComplete = {}, std::function<void()> onFail = {});
    virtual bool IsRewardedAdReady(const std::string& place);
    virtual void RewardedAdOffer(const std::string& place);

    // ---- medium rectangles; the type is the screen presenter's ----
    template <class TPresenter>
    void ShowMREC(services::AdViewPosition adViewPosition) {
        ShowMREC(std::type_index(typeid(TPresenter)), platform::QualifiedTypeName<TPresenter>(), adViewPosition);
    }
    template <class T>
    void CheckToShowCollapseOrMRect(services::AdViewPosition adViewPosition) {
        CheckToShowCollapseOrMRect(std::type_index(typeid(T)), platform::QualifiedTypeName<T>(), adViewPosition);
    }
    virtual void ShowMREC(std::type_index screenType, std::string_view screenName, services::AdViewPosition adViewPosition);
    virtual void HideMREC(services::AdViewPosition adViewPosition);
    virtual void CheckToShowCollapseOrMRect(std::type_index screenType, std::string_view screenName,
                                            services::AdViewPosition adViewPosition);
    void HideAllMREC();
    bool IsMRectReady(services::AdViewPosition adViewPosition);
    void AddScreenCanShowMREC(std::type_index screenType, std::string_view screenName);
    bool IsCurrentScreenCanShowMrec() const;

    // ---- app-open ----
    void CheckShowFirstOpen();
    void ShowAOAAdsIfAvailable(bool isFireEligibleSignal);

    // ---- removal of ads ----
    bool IsRemovedAds() const;
    void RemoveAds();
    void OnRemoveAdsComplete();

    // ---- state read by others ----
    int FirstInterstitialAdsDelayTime() const;
    services::BannerLoadStrategy BannerLoadStrategy() const;
    double LoadingTimeToShowAOA() const;
    float TotalNoAdsPlayingTime() const { return totalNoAdsPlayingTime; }
    int TotalInterstitialAdsShowedInSession() const { return totalInterstitialAdsShowedInSession; }
    bool IsResumedFromAnotherServices() const { return isResumedFromAnotherServices; }
    bool IsShowBannerAd = false;
    bool IsShowMRECAd = false;
    bool IsCheckFirstScreenShow = false;
    platform::WallTime LastCollapsibleBannerChangeGuid = platform::WallTime::min();
    bool IsRefreshingCollapsible = false;
    std::shared_ptr<platform::CancellationTokenSource> RefreshCollapsibleCts;
    bool IsCheckedShowFirstOpen = false;
    bool IsOpenedAOAFirstOpen = false;

protected:
    bool CanShowInterstitialAd(const std::string& place, bool force);
    bool IsInterstitialAdEnable(const std::string& place) const;
    void DoOnInterstitialFinishedAction(bool isShowSuccess);

    // The class name written into the trace lines.
    static std::string ServiceName(const std::type_info& type);

private:
    template <class S, class F>
    void Listen(F handler);

    // The first service whose `isReady` holds for `place`, none when no service is ready. Logs
    // "`call` `place` - " with every service's readiness, then with the chosen service.
    std::shared_ptr<services::IAdServices> ChooseReadyService(const char* call, const std::string& place,
                                                              bool (services::IAdServices::*isReady)(const std::string&));
    void InternalShowInterstitial(services::IAdServices& service, const std::string& place, std::function<void(bool)> onFinished);
    platform::Task<> ShowDelayInter(std::shared_ptr<services::IAdServices> service, std::string place,
                                    std::function<void(bool)> onFinished, platform::CancellationToken token);
    void OnRewardedAdCompleted(const std::function<void()>& onComplete);
    void CloseAdInDifferentProcessHandler();
    platform::Task<> ClearForegroundLater(platform::CancellationToken token);
    void OnApplicationPauseHandler(bool pauseStatus);
    void OnScreenShow(const std::shared_ptr<ui::IScreenPresenter>& presenter);
    void OnScreenClose(const std::shared_ptr<ui::IScreenPresenter>& presenter);
    void OnBannerAdPresented();
    void InternalShowMediationBannerAd(services::BannerAdsPosition position, int width, int height);
    void InternalHideMediationBannerAd();
    void InternalHideCollapsibleBannerAd();
    bool UseNewCollapsibleGuid() const;
    platform::Task<> ShowMediationBannerRoutine(int width, int height, platform::CancellationToken token);
    platform::Task<> ShowCollapsibleBannerRoutine(platform::CancellationToken token);
    platform::Task<> LoadCollapsibleBannerInterval(platform::CancellationToken token);
    platform::Task<> WaitFirstServiceInitialized(platform::CancellationToken token);
    services::IAdServices* FirstService() const { return adServices.empty() ? nullptr : adServices.front().get(); }
    const services::AdSettings& Settings() const { return *thirdPartiesConfig->mAdvertisingSettings; }

    std::shared_ptr<foundation::ILogService> logService;
    std::shared_ptr<services::AdServicesConfig> adServicesConfig;
    std::shared_ptr<platform::di::SignalBus> signalBus;
    std::vector<std::shared_ptr<services::IAdServices>> adServices;
    std::vector<std::shared_ptr<services::IMRECAdService>> mrecAdServices;
    std::shared_ptr<FeatureAdsControllerData> featureAdsController;
    std::shared_ptr<FeatureGameSessionControllerData> gameSessionDataController;
    std::vector<std::shared_ptr<services::IAOAAdService>> aoaAdServices;
    std::shared_ptr<platform::Ref<FeatureToastController>> featureToastController;
    std::shared_ptr<FeatureLevelDataControllerData> levelDataControllerData;
    std::shared_ptr<services::ThirdPartiesConfig> thirdPartiesConfig;
    std::shared_ptr<ui::IScreenManager> screenManager;
    std::shared_ptr<services::ICollapsibleBannerAd> collapsibleBannerAd;

    float totalNoAdsPlayingTime = 0;
    std::function<void(bool)> onInterstitialFinishedAction;
    int totalInterstitialAdsShowedInSession = 0;
    platform::WallTime StartLoadingAOATime{};
    platform::WallTime StartBackgroundTime{};
    bool isResumedFromAnotherServices = false;
    bool IsFiredFirstOpenEligibleSignal = false;
    std::set<std::type_index> screenCanShowMREC;

    std::vector<platform::Subscription> subscriptions;
    // Ends the routines still waiting when the facade goes away.
    platform::CancellationTokenSource lifetime;
    bool disposed = false;
    // Held while the facade lives; the steps it hands to ad services check it before running.
    std::shared_ptr<bool> aliveFlag = std::make_shared<bool>(true);

public:
    BOOST_DESCRIBE_CLASS(FeatureAdsServices, (platform::di::IInitializable, platform::di::ITickable, platform::di::IDisposable),
                         (), (), ())
};

} // namespace features

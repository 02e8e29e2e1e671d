/*
 * Wires the ad layer into the container in two parts, first the bindings and nested installers,
 * then the signal declarations. PreloadAdService ties the two together: it is bound here, reloads
 * ads when some of these signals arrive, and fires AdRequestSignal for its own load requests.
 */
#include "services/adlayer/AdServiceInstaller.h"

#include "foundation/binding/BindingUtils.h"
#include "platform/di/Binder.h"
#include "services/ads/AdSignals.h"
#include "services/ads/AppLovinAdsWrapper.h"
#include "services/ads/AppTrackingServices.h"
#include "services/ads/DummyAdServices.h"
#include "services/adlayer/PreloadAdService.h"
#include "services/remoteconfig/AdServicesConfig.h"

namespace services {

void AdServiceInstaller::InstallBindings() {
    auto& c = Container();
    // PreloadAdService takes AdServicesConfig by its concrete type, so binding the interfaces
    // alone would not be enough.
    c.BindInterfacesAndSelfTo<AdServicesConfig>().AsCached();
    c.BindInterfacesAndSelfTo<MiscConfig>().AsCached();
    c.Install<ApplovinAdsInstaller>();
    c.Bind<ICollapsibleBannerAd>().To<DummyCollapsibleBannerAdAdService>().AsCached();
    // The preloader works from its own loop and from signals rather than at a consumer's request,
    // hence NonLazy instead of waiting for someone to resolve it.
    c.BindInterfacesAndSelfTo<PreloadAdService>().AsCached().NonLazy();
    // Trackers are selected by base class, so ApplovinAdRevenueTracker is covered without being
    // listed.
    foundation::BindingUtils::BindAllDerivedTypes<IAdRevenueTracker>(c, true);
    c.Install<ConsentInformationInstaller>();

    c.DeclareSignal<BannerAdPresentedSignal>();
    c.DeclareSignal<BannerAdDismissedSignal>();
    c.DeclareSignal<BannerAdLoadedSignal>();
    c.DeclareSignal<BannerAdLoadFailedSignal>();
    c.DeclareSignal<BannerAdClickedSignal>();
    c.DeclareSignal<CollapsibleBannerAdPresentedSignal>();
    c.DeclareSignal<CollapsibleBannerAdDismissedSignal>();
    c.DeclareSignal<CollapsibleBannerAdLoadedSignal>();
    c.DeclareSignal<CollapsibleBannerAdLoadFailedSignal>();
    c.DeclareSignal<CollapsibleBannerAdClickedSignal>();
    c.DeclareSignal<MRecAdLoadedSignal>();
    c.DeclareSignal<MRecAdLoadFailedSignal>();
    c.DeclareSignal<MRecAdClickedSignal>();
    c.DeclareSignal<MRecAdDisplayedSignal>();
    c.DeclareSignal<MRecAdDismissedSignal>();
    c.DeclareSignal<InterstitialAdLoadedSignal>();
    c.DeclareSignal<InterstitialAdLoadFailedSignal>();
    c.DeclareSignal<InterstitialAdClickedSignal>();
    c.DeclareSignal<InterstitialAdDisplayedFailedSignal>();
    c.DeclareSignal<InterstitialAdDisplayedSignal>();
    // PreloadAdService answers this by requesting a new interstitial for the signal's placement
    // from its load services.
    c.DeclareSignal<InterstitialAdClosedSignal>();
    c.DeclareSignal<InterstitialAdCalledSignal>();
    c.DeclareSignal<InterstitialAdEligibleSignal>();
    c.DeclareSignal<RewardedInterstitialAdCompletedSignal>();
    c.DeclareSignal<RewardInterstitialAdSkippedSignal>();
    c.DeclareSignal<RewardInterstitialAdCalledSignal>();
    c.DeclareSignal<RewardInterstitialAdClosedSignal>();
    c.DeclareSignal<RewardedAdLoadedSignal>();
    c.DeclareSignal<RewardedAdLoadFailedSignal>();
    c.DeclareSignal<RewardedAdClickedSignal>();
    c.DeclareSignal<RewardedAdDisplayedSignal>();
    // Completion and RewardedSkippedSignal lead to the same reload in PreloadAdService, whether or
    // not the reward was earned.
    c.DeclareSignal<RewardedAdCompletedSignal>();
    c.DeclareSignal<RewardedSkippedSignal>();
    c.DeclareSignal<RewardedAdEligibleSignal>();
    c.DeclareSignal<RewardedAdCalledSignal>();
    c.DeclareSignal<RewardedAdOfferSignal>();
    c.DeclareSignal<RewardedAdClosedSignal>();
    c.DeclareSignal<RewardedAdShowFailedSignal>();
    c.DeclareSignal<AppOpenFullScreenContentOpenedSignal>();
    c.DeclareSignal<AppOpenFullScreenContentFailedSignal>();
    c.DeclareSignal<AppOpenFullScreenContentClosedSignal>();
    c.DeclareSignal<AppOpenLoadedSignal>();
    c.DeclareSignal<AppOpenLoadFailedSignal>();
    c.DeclareSignal<AppOpenEligibleSignal>();
    c.DeclareSignal<AppOpenCalledSignal>();
    c.DeclareSignal<AppOpenClickedSignal>();
    // Fired after each load PreloadAdService starts, carrying the placement and the ad unit id,
    // which is empty when the service has none for that placement.
    c.DeclareSignal<AdRequestSignal>();
    c.DeclareSignal<AppStateChangeSignal>();
}

} // namespace services

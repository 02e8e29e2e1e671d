/*
 * Decides when ads may appear and passes the request to the first ad service that is ready.
 * Initialize subscribes to ad, purchase, pause and screen signals; Tick then counts the time
 * without ads and tries the first app-open ad. Interstitials are gated by that time, the level and
 * the config, and their completion comes back through a signal. Banners and medium rectangles
 * share the screen, so IsShowBannerAd, IsShowMRECAd and the set of allowed screens decide which
 * gives way. Coroutines wait on the lifetime token, which Dispose cancels.
 */
#include "features/ads/FeatureAdsServices.h"

#include <chrono>

#include <fmt/format.h>

#include "features/ads/FeatureBreakAdsPopup.h"
#include "features/controllers/FeatureAdsControllerData.h"
#include "features/controllers/FeatureGameSessionControllerData.h"
#include "features/controllers/FeatureLevelDataControllerData.h"
#include "features/extension/FeatureExtension.h"
#include "features/signals/FeatureSignals.h"
#include "foundation/application/ApplicationSignals.h"
#include "platform/async/Awaitables.h"
#include "services/ads/AdSignals.h"
#include "services/purchase/PurchaseSignals.h"
#include "services/remoteconfig/IRemoteConfig.h"
#include "ui/presenters/RuntimeName.h"
#include "ui/screenflow/ScreenFlowSignals.h"

namespace features {

using foundation::LogLevel;
using services::AdViewPosition;
using services::BannerAdsPosition;

namespace {
const char* Bool(bool value) { return value ? "True" : "False"; }

// Gives fractional seconds, such as 1.5 for a gap of 1500 ms, and a negative number when the
// second time is the earlier one.
double SecondsBetween(platform::WallTime from, platform::WallTime to) {
    return std::chrono::duration<double>(to - from).count();
}

// Runs a routine that may be cancelled by the facade's end; a cancelled wait ends it quietly.
void Detach(platform::Task<> task) { task.Forget(); }
} // namespace

FeatureAdsServices::FeatureAdsServices(std::shared_ptr<foundation::ILogService> logService_,
                                       std::shared_ptr<services::AdServicesConfig> adServicesConfig_,
                                       std::shared_ptr<platform::di::SignalBus> signalBus_,
                                       std::vector<std::shared_ptr<services::IAdServices>> adServices_,
                                       std::vector<std::shared_ptr<services::IMRECAdService>> mrecAdServices_,
                                       std::shared_ptr<FeatureAdsControllerData> featureAdsController_,
                                       std::shared_ptr<FeatureGameSessionControllerData> gameSessionDataController_,
                                       std::vector<std::shared_ptr<services::IAOAAdService>> aoaAdServices_,
                                       std::shared_ptr<platform::Ref<FeatureToastController>> featureToastController_,
                                       std::shared_ptr<FeatureLevelDataControllerData> levelDataControllerData_,
                                       std::shared_ptr<services::ThirdPartiesConfig> thirdPartiesConfig_,
                                       std::shared_ptr<ui::IScreenManager> screenManager_,
                                       std::shared_ptr<services::ICollapsibleBannerAd> collapsibleBannerAd_)
    : logService(std::move(logService_)), adServicesConfig(std::move(adServicesConfig_)), signalBus(std::move(signalBus_)),
      adServices(std::move(adServices_)), mrecAdServices(std::move(mrecAdServices_)),
      featureAdsController(std::move(featureAdsController_)), gameSessionDataController(std::move(gameSessionDataController_)),
      aoaAdServices(std::move(aoaAdServices_)), featureToastController(std::move(featureToastController_)),
      levelDataControllerData(std::move(levelDataControllerData_)), thirdPartiesConfig(std::move(thirdPartiesConfig_)),
      screenManager(std::move(screenManager_)), collapsibleBannerAd(std::move(collapsibleBannerAd_)) {}

// Covers an owner that never called Dispose; after an explicit call the disposed flag turns this
// one into a no-op.
FeatureAdsServices::~FeatureAdsServices() { Dispose(); }

// Keeps the subscription in a member until Dispose clears it. The handlers capture this, so they
// must not outlive the object.
template <class S, class F>
void FeatureAdsServices::Listen(F handler) {
    subscriptions.push_back(signalBus->Subscribe<S>(std::move(handler)));
}

void FeatureAdsServices::Initialize() {
    // Starting point for the app-open threshold in CheckShowFirstOpen; the time is measured from
    // Initialize, not from construction.
    StartLoadingAOATime = platform::WallClock::LocalNow();
    using namespace services;
    // The time is set back after the completion has run, so the next interval counts from the
    // closing of the ad and the seconds it was on screen do not help to fill it.
    Listen<InterstitialAdClosedSignal>([this] {
        DoOnInterstitialFinishedAction(true);
        totalNoAdsPlayingTime = 0;
    });
    Listen<InterstitialAdDisplayedFailedSignal>([this] { DoOnInterstitialFinishedAction(false); });
    Listen<BannerAdPresentedSignal>([this] { OnBannerAdPresented(); });
    Listen<foundation::ApplicationPauseSignal>(
        [this](const foundation::ApplicationPauseSignal& s) { OnApplicationPauseHandler(s.PauseStatus); });
    // Counts ads that were really displayed, not those requested. CanShowInterstitialAd uses the
    // count to drop the first-ad delay once one has been seen.
    Listen<InterstitialAdDisplayedSignal>([this] {
        ++totalInterstitialAdsShowedInSession;
        isResumedFromAnotherServices = true;
    });
    // Rewarded ads and purchases can also send the app to the background. The flag makes
    // OnApplicationPauseHandler skip the app-open ad on the way back.
    Listen<RewardedAdDisplayedSignal>([this] { isResumedFromAnotherServices = true; });
    Listen<OnStartDoingIAPSignal>([this] { isResumedFromAnotherServices = true; });
    // A second subscription to the same signal as above: that one finishes the caller's request,
    // this one starts the delayed clearing of the foreground flag.
    Listen<InterstitialAdClosedSignal>([this] { CloseAdInDifferentProcessHandler(); });
    Listen<InterstitialAdDisplayedFailedSignal>([this] { CloseAdInDifferentProcessHandler(); });
    Listen<RewardedAdClosedSignal>([this] { CloseAdInDifferentProcessHandler(); });
    Listen<RewardedAdShowFailedSignal>([this] { CloseAdInDifferentProcessHandler(); });
    Listen<RewardInterstitialAdClosedSignal>([this] { CloseAdInDifferentProcessHandler(); });
    Listen<OnIAPPurchaseSuccessSignal>([this] { CloseAdInDifferentProcessHandler(); });
    Listen<OnIAPPurchaseFailedSignal>([this] { CloseAdInDifferentProcessHandler(); });
    Listen<ui::ScreenShowSignal>([this](const ui::ScreenShowSignal& s) { OnScreenShow(s.ScreenPresenter); });
    Listen<ui::ScreenCloseSignal>([this](const ui::ScreenCloseSignal& s) { OnScreenClose(s.ScreenPresenter); });
    // A rectangle may finish loading after the player has moved to another screen; it is taken
    // down unless the current screen is in the allowed set.
    Listen<MRecAdLoadedSignal>([this] {
        if (!IsCurrentScreenCanShowMrec()) HideAllMREC();
    });
    Listen<RemoteConfigFetchedSucceededSignal>([this] { Detach(LoadCollapsibleBannerInterval(lifetime.Token())); });
}

// Ends the signal handlers first, then cancels the waiting coroutines, then lets the alive flag
// expire, which turns a late rewarded completion into a no-op. A pending interstitial completion
// is dropped without being called.
void FeatureAdsServices::Dispose() {
    if (disposed) return;
    disposed = true;
    subscriptions.clear();
    lifetime.Cancel();
    aliveFlag.reset();
    onInterstitialFinishedAction = nullptr;
}

void FeatureAdsServices::Tick() {
    // Unscaled time keeps the count running while the game's time scale is zero, for instance in a
    // paused menu.
    float d = platform::Time::unscaledDeltaTime();
    // A frame of a second or more is the return from the background, not time spent playing.
    if (!Settings().enableInterCappingTimeFocus || d < 1.0f) totalNoAdsPlayingTime += d;
    // Runs in each frame until IsCheckedShowFirstOpen is set, either by a shown app-open ad or by
    // the threshold running out.
    if (!IsCheckedShowFirstOpen && gameSessionDataController->OpenTime() >= adServicesConfig->AOAStartSession())
        CheckShowFirstOpen();
}

// ---------------------------------------------------------------- interstitials

std::string FeatureAdsServices::ServiceName(const std::type_info& type) { return ui::RuntimeClassName(type); }

// One service reporting the removal is enough; with no services the answer is false.
bool FeatureAdsServices::IsRemovedAds() const {
    for (auto& s : adServices)
        if (s->IsRemoveAds()) return true;
    return false;
}

// An OpenTime() of 0 or 1 takes the first-interstitial delay, and from 2 on the new-session delay
// applies.
int FeatureAdsServices::FirstInterstitialAdsDelayTime() const {
    return gameSessionDataController->OpenTime() < 2 ? adServicesConfig->DelayFirstInterstitialAdInterval()
                                                     : adServicesConfig->DelayFirstInterNewSession();
}

bool FeatureAdsServices::IsInterstitialAdReady(const std::string& place) {
    for (auto& s : adServices)
        if (s->IsInterstitialAdReady(place)) return true;
    return false;
}

// An absent placement list turns every place off, while an empty entry in the list works as a
// wildcard. A list of "win" allows just "win"; a list of "win" and "" allows "lose" as well.
bool FeatureAdsServices::IsInterstitialAdEnable(const std::string& place) const {
    if (!adServicesConfig->EnableInterstitialAd()) return false;
    const auto& placements = adServicesConfig->InterstitialAdActivePlacements();
    if (!placements) return false;
    for (auto& p : *placements)
        if (p.empty()) return true;
    for (auto& p : *placements)
        if (p == place) return true;
    return false;
}

// Checks in order: placement and ad removal, level, then time. The values are logged before the
// checks return, so a refusal can be traced in the log.
bool FeatureAdsServices::CanShowInterstitialAd(const std::string& place, bool force) {
    bool enabled = IsInterstitialAdEnable(place);
    int currentLevel = levelDataControllerData->CurrentLevel();
    int startLevel = adServicesConfig->InterstitialAdStartLevel();
    logService->Log(fmt::format("ShowInterstitialAd1 {0} force {1} this.adServicesConfig.EnableInterstitialAd {2} "
                                "this.levelDataController.CurrentLevel {3} this.adServicesConfig.InterstitialAdStartLevel {4}",
                                place, Bool(force), Bool(enabled), currentLevel, startLevel),
                    LogLevel::LOG);
    if (!enabled || IsRemovedAds()) return false;
    if (currentLevel < startLevel) return false;

    // The general interval holds unless the place has its own entry. A negative AndroidCapping
    // keeps the general value, whereas 0 is a real override that removes the wait.
    int interval = adServicesConfig->InterstitialAdInterval();
    if (const auto& capping = Settings().CustomInterstitialCappingTime) {
        auto it = capping->find(place);
        if (it != capping->end() && (*it).second.AndroidCapping >= 0) interval = (*it).second.AndroidCapping;
    }
    float freeTime = totalNoAdsPlayingTime;
    float firstDelay = static_cast<float>(FirstInterstitialAdsDelayTime());
    logService->Log(fmt::format("ShowInterstitialAd2 {0} force {1} check1 {2} check2 {3}", place, Bool(force),
                                Bool(freeTime < static_cast<float>(interval)), Bool(freeTime < firstDelay)),
                    LogLevel::LOG);
    // A forced request skips the time checks alone; placement, ad removal and start level have
    // already been applied above.
    if (force) return true;
    // With an interval of 60, a first delay of 120 and 90 seconds without ads, the request is
    // refused as long as no interstitial was displayed in this session, and passes once one was.
    if (freeTime >= static_cast<float>(interval) && (totalInterstitialAdsShowedInSession > 0 || freeTime >= firstDelay))
        return true;
    logService->Warning("InterstitialAd was not passed interval");
    return false;
}

// Returns true when an ad, or the notice before it, has been started, not when the ad was seen;
// that result arrives later through the callback. A refused or unloaded ad calls back with false
// before the function returns.
bool FeatureAdsServices::ShowInterstitialAd(const std::string& place, std::function<void(bool)> onShowInterstitialFinished,
                                            bool force) {
    if (!CanShowInterstitialAd(place, force)) {
        if (onShowInterstitialFinished) onShowInterstitialFinished(false);
        return false;
    }
    // Marks a request that passed the rules, whether or not an ad is loaded. The called signal
    // follows later, when a service is about to show.
    signalBus->Fire(services::InterstitialAdEligibleSignal(place));

    auto chosen = ChooseReadyService("ShowInterstitialAd", place, &services::IAdServices::IsInterstitialAdReady);
    if (!chosen) {
        logService->Warning("InterstitialAd was not loaded");
        if (onShowInterstitialFinished) onShowInterstitialFinished(false);
        return false;
    }

    if (Settings().enableBreakAds && screenManager)
        Detach(ShowDelayInter(chosen, place, std::move(onShowInterstitialFinished), lifetime.Token()));
    else
        InternalShowInterstitial(*chosen, place, std::move(onShowInterstitialFinished));
    return true;
}

// The service, place and callback are taken by value because the coroutine runs on after the
// caller has returned, when references to the caller's variables could dangle.
platform::Task<> FeatureAdsServices::ShowDelayInter(std::shared_ptr<services::IAdServices> service, std::string place,
                                                    std::function<void(bool)> onFinished, platform::CancellationToken token) {
    try {
        co_await screenManager->OpenScreen<FeatureBreakAdsPopupPresenter>();
    } catch (const platform::OperationCanceledException&) {
        co_return;  // the facade went away with the run
    } catch (const std::exception& e) {
        // The notice is a courtesy: the caller still gets its ad and its one completion.
        logService->Exception(e);
    }
    try {
        // Leaves the notice up for half a second; unscaled time lets the wait finish even when the
        // game is paused by its time scale.
        co_await platform::Delay(0.5, platform::DelayType::UnscaledDeltaTime, token);
    } catch (const platform::OperationCanceledException&) {
        co_return;
    }
    if (disposed) co_return;
    InternalShowInterstitial(*service, place, std::move(onFinished));
}

// Asks every service even after one is chosen, so the log line shows the readiness of them all, as
// in "ShowInterstitialAd win - A: False, B: True". The first ready one in list order wins. The
// member pointer lets interstitials and rewarded ads share this code.
std::shared_ptr<services::IAdServices> FeatureAdsServices::ChooseReadyService(
    const char* call, const std::string& place, bool (services::IAdServices::*isReady)(const std::string&)) {
    std::string readiness;
    std::shared_ptr<services::IAdServices> chosen;
    for (auto& s : adServices) {
        bool ready = ((*s).*isReady)(place);
        if (!readiness.empty()) readiness += ", ";
        readiness += fmt::format("{0}: {1}", ServiceName(typeid(*s)), Bool(ready));
        if (ready && !chosen) chosen = s;
    }
    std::string line = call;
    line += " ";
    line += place;
    line += " - ";
    logService->Log(line + readiness, LogLevel::LOG);
    if (chosen) logService->Log(line + ServiceName(typeid(*chosen)), LogLevel::LOG);
    return chosen;
}

void FeatureAdsServices::InternalShowInterstitial(services::IAdServices& service, const std::string& place,
                                                  std::function<void(bool)> onFinished) {
    // The time starts over at the request, so an ad that then fails to display also costs the
    // player's accumulated interval.
    totalNoAdsPlayingTime = 0;
    services::AdInfo adInfo(service.AdPlatform(), place, "Interstitial", "", "", 0, "USD");
    signalBus->Fire(services::InterstitialAdCalledSignal(place, adInfo));
    featureAdsController->UpdateWatchedInterstitialAds();
    isResumedFromAnotherServices = true;
    // Only one completion can wait for the ad network; the one it replaces is told it was not shown.
    auto replaced = std::move(onInterstitialFinishedAction);
    // Stored before the service is called, so that a closed or failed signal raised from inside
    // ShowInterstitialAd already finds it.
    onInterstitialFinishedAction = std::move(onFinished);
    if (replaced) replaced(false);
    service.ShowInterstitialAd(place);
}

void FeatureAdsServices::DoOnInterstitialFinishedAction(bool isShowSuccess) {
    // The callback is moved out and the member cleared before the call. A callback that asks for
    // another interstitial can then store its own completion without losing it, and a second
    // closing signal finds nothing to call. The explicit nullptr is needed because a moved-from
    // std::function has an unspecified state.
    auto action = std::move(onInterstitialFinishedAction);
    onInterstitialFinishedAction = nullptr;
    if (action) action(isShowSuccess);
}

// ---------------------------------------------------------------- foreground flag

void FeatureAdsServices::CloseAdInDifferentProcessHandler() { Detach(ClearForegroundLater(lifetime.Token())); }

// Holds the flag for one more second of game time after the ad or purchase ends, so a resume event
// that comes slightly later than the closing signal still sees it and shows no app-open ad.
platform::Task<> FeatureAdsServices::ClearForegroundLater(platform::CancellationToken token) {
    try {
        co_await platform::Delay(1.0, platform::DelayType::DeltaTime, token);
    } catch (const platform::OperationCanceledException&) {
        co_return;
    }
    isResumedFromAnotherServices = false;
}

// ---------------------------------------------------------------- rewarded

bool FeatureAdsServices::IsRewardedAdReady(const std::string& place) {
    for (auto& s : adServices)
        if (s->IsRewardedAdReady(place)) return true;
    return false;
}

void FeatureAdsServices::RewardedAdOffer(const std::string& place) { signalBus->Fire(services::RewardedAdOfferSignal(place)); }

// Grants the reward at once, with no ad and no signals, when rewarded ads are off or the place is
// listed as free. Otherwise the first ready service shows the ad, and the caller hears through
// onComplete or onFail.
void FeatureAdsServices::ShowRewardedAd(const std::string& place, std::function<void()> onComplete, std::function<void()> onFail) {
    bool freePlacement = false;
    if (const auto& free = adServicesConfig->RewardedAdFreePlacements())
        for (auto& p : *free)
            if (p == place) freePlacement = true;
    if (!adServicesConfig->EnableRewardedAd() || freePlacement) {
        if (onComplete) onComplete();
        return;
    }
    signalBus->Fire(services::RewardedAdEligibleSignal(place));

    auto chosen = ChooseReadyService("ShowRewardedAd", place, &services::IAdServices::IsRewardedAdReady);
    if (!chosen) {
        logService->Warning("Rewarded was not loaded");
        if (onFail) onFail();
        // Both levels are tested: the shared pointer to the reference may be null, and so may the
        // toast controller it refers to.
        if (featureToastController && *featureToastController)
            (*featureToastController)->ShowToast(NoAdsToast, 0, 0, ToastPosition::Center);
        return;
    }
    services::AdInfo adInfo(chosen->AdPlatform(), place, "Rewarded", "", "", 0, "USD");
    signalBus->Fire(services::RewardedAdCalledSignal(place, adInfo));
    featureAdsController->UpdateWatchedRewardedAds();
    // Set before the ad opens, because opening it may pause the app; the closed and failed signals
    // clear it after their delay.
    isResumedFromAnotherServices = true;
    // The ad network may report after the facade is gone (end of the run): the step then does nothing.
    std::weak_ptr<bool> alive = aliveFlag;
    auto onCompleted = [this, alive, onComplete = std::move(onComplete)] {
        if (alive.expired()) return;
        OnRewardedAdCompleted(onComplete);
    };
    chosen->ShowRewardedAd(place, std::move(onCompleted), std::move(onFail));
}

void FeatureAdsServices::OnRewardedAdCompleted(const std::function<void()>& onComplete) {
    // The reward is handed out first. Setting the time back afterwards depends on the config, and
    // when it happens the next interstitial has to wait a full interval again.
    if (onComplete) onComplete();
    if (adServicesConfig->ResetInterAdIntervalAfterRewardAd()) totalNoAdsPlayingTime = 0;
}

// ---------------------------------------------------------------- removal of ads

void FeatureAdsServices::RemoveAds() {
    // The services learn of the removal before the views are taken down and the signal goes out,
    // so listeners run when both steps are done.
    for (auto& s : adServices) s->RemoveAds();
    OnRemoveAdsComplete();
    signalBus->Fire(FeatureOnRemoveAdsSucceedSignal{});
}

void FeatureAdsServices::OnRemoveAdsComplete() {
    // This must stay ahead of DestroyBannerAd: hiding a rectangle can bring back the standard
    // banner of the first service, and the last line then destroys it.
    HideAllMREC();
    if (collapsibleBannerAd) collapsibleBannerAd->DestroyCollapsibleBannerAd();
    if (auto* first = FirstService()) first->DestroyBannerAd();
}

// ---------------------------------------------------------------- app-open

double FeatureAdsServices::LoadingTimeToShowAOA() const { return Settings().mAOAThreshHold; }

// Called from Tick until the first-open phase ends. The eligible signal fires once, guarded by its
// own flag, hence the false passed on below. With a threshold of 5 seconds, a frame at 3.0 tries
// to show an ad and, if none is ready, the next frame tries again; a frame at 5.2 logs the delay
// and gives up.
void FeatureAdsServices::CheckShowFirstOpen() {
    if (!IsFiredFirstOpenEligibleSignal) {
        signalBus->Fire(services::AppOpenEligibleSignal(""));
        IsFiredFirstOpenEligibleSignal = true;
    }
    double elapsed = SecondsBetween(StartLoadingAOATime, platform::WallClock::LocalNow());
    if (elapsed <= LoadingTimeToShowAOA()) {
        ShowAOAAdsIfAvailable(false);
        return;
    }
    logService->Log(fmt::format("AOA loading time for first open over the threshold {0} > {1}!", elapsed, LoadingTimeToShowAOA()),
                    LogLevel::LOG);
    IsCheckedShowFirstOpen = true;
}

// Leaves the first-open flags untouched when the ad type is off or nothing is ready, which is what
// lets CheckShowFirstOpen retry.
void FeatureAdsServices::ShowAOAAdsIfAvailable(bool isFireEligibleSignal) {
    if (!adServicesConfig->EnableAOAAd()) return;
    if (isFireEligibleSignal) signalBus->Fire(services::AppOpenEligibleSignal(""));
    std::shared_ptr<services::IAOAAdService> chosen;
    for (auto& s : aoaAdServices) {
        bool ready = s->IsAOAReady();
        FeatureExtension::LogMessage(*this, fmt::format("ShowAOAAds {0}, {1}", ServiceName(typeid(*s)), Bool(ready)));
        if (ready && !chosen) chosen = s;
    }
    if (!chosen) return;
    FeatureExtension::LogMessage(*this, fmt::format("ShowAOAAds {0}, {1}", ServiceName(typeid(*chosen)), Bool(true)));
    signalBus->Fire(services::AppOpenCalledSignal(""));
    chosen->ShowAOAAds();
    // Reads the flag before the next line sets it. An ad shown during the first-open phase thus
    // leaves the collapsible banner alone, while a later one swaps it for the standard banner.
    if (IsCheckedShowFirstOpen) HideCollapsibleBannerAd();
    IsCheckedShowFirstOpen = true;
    IsOpenedAOAFirstOpen = true;
}

// Pausing just stores the time; the decision is taken on resume. With a minimum of 10 seconds, a
// return after 4 is logged and ignored, and one after 12 goes on to the checks below.
void FeatureAdsServices::OnApplicationPauseHandler(bool pauseStatus) {
    if (pauseStatus) {
        StartBackgroundTime = platform::WallClock::LocalNow();
        return;
    }
    double away = SecondsBetween(StartBackgroundTime, platform::WallClock::LocalNow());
    if (away < adServicesConfig->MinPauseSecondToShowAoaAd()) {
        logService->Log(fmt::format("AOA background time: {0}", away), LogLevel::LOG);
        return;
    }
    // A return from an ad or a purchase is not treated as a fresh opening of the app, and neither
    // is one where ads were removed.
    if (!isResumedFromAnotherServices && !IsRemovedAds()) ShowAOAAdsIfAvailable(true);
}

// ---------------------------------------------------------------- banners

services::BannerLoadStrategy FeatureAdsServices::BannerLoadStrategy() const { return Settings().bannerLoadStrategy; }

// Standard banners belong to the first service in the list; the others are not asked.
// IsShowBannerAd is left as it is, which callers have to allow for.
void FeatureAdsServices::InternalShowMediationBannerAd(BannerAdsPosition position, int width, int height) {
    auto* first = FirstService();
    if (!first) return;
    FeatureExtension::LogMessage(*this, "InternalShowMediationBannerAd " + ServiceName(typeid(*first)));
    first->ShowBannerAd(position, width, height);
}

void FeatureAdsServices::InternalHideMediationBannerAd() {
    if (auto* first = FirstService()) first->HideBannedAd();
}

void FeatureAdsServices::InternalHideCollapsibleBannerAd() {
    if (RefreshCollapsibleCts) {
        RefreshCollapsibleCts->Cancel();
        RefreshCollapsibleCts.reset();
    }
    if (collapsibleBannerAd) collapsibleBannerAd->DestroyCollapsibleBannerAd();
}

// Looks the first service up again at each check. With no service in the list the condition stays
// false and the wait ends by cancellation, which reaches the callers as an exception they catch.
platform::Task<> FeatureAdsServices::WaitFirstServiceInitialized(platform::CancellationToken token) {
    auto* self = this;
    auto ready = [self] { return self->FirstService() && self->FirstService()->IsAdsInitialized(); };
    co_await platform::WaitUntil(ready, token);
}

void FeatureAdsServices::ShowMediationBanner(int width, int height) {
    Detach(ShowMediationBannerRoutine(width, height, lifetime.Token()));
}

platform::Task<> FeatureAdsServices::ShowMediationBannerRoutine(int width, int height, platform::CancellationToken token) {
    if (IsRemovedAds()) co_return;
    try {
        co_await WaitFirstServiceInitialized(token);
    } catch (const platform::OperationCanceledException&) {
        co_return;
    }
    InternalShowMediationBannerAd(Settings().mBannerPosition, width, height);
    signalBus->Fire(FeatureOnUpdateBannerStateSignal(true));
}

// Decides whether the banner gets a new id. During a refresh the config alone decides;
// WallTime::min() stands for no change so far and gives true. Otherwise the interval counts: with
// 30 seconds, a change 12 seconds ago gives false and one 30 seconds ago gives true.
bool FeatureAdsServices::UseNewCollapsibleGuid() const {
    if (IsRefreshingCollapsible) return adServicesConfig->CollapsibleBannerExpandOnRefreshEnabled();
    if (LastCollapsibleBannerChangeGuid == platform::WallTime::min()) return true;
    return SecondsBetween(LastCollapsibleBannerChangeGuid, platform::WallClock::LocalNow()) >=
           adServicesConfig->CollapsibleBannerADInterval();
}

// The size arguments are ignored; the routine passes on a position from the settings and no size.
void FeatureAdsServices::ShowCollapsibleBannerAd(int, int) { Detach(ShowCollapsibleBannerRoutine(lifetime.Token())); }

platform::Task<> FeatureAdsServices::ShowCollapsibleBannerRoutine(platform::CancellationToken token) {
    if (IsRemovedAds() || IsShowMRECAd) co_return;
    // Set before the wait, so a ShowMREC that runs in the meantime sees a banner request and
    // withdraws it through HideBannerAd.
    IsShowBannerAd = true;
    try {
        co_await WaitFirstServiceInitialized(token);
    } catch (const platform::OperationCanceledException&) {
        co_return;
    }
    bool enableBanner = adServicesConfig->EnableBannerAd();
    logService->Log(fmt::format("ShowCollapsible {0} {1}", Bool(enableBanner), Bool(enableBanner)), LogLevel::LOG);
    // Tested after the wait because the player may have reached a rectangle screen by then.
    if (IsCurrentScreenCanShowMrec() || !enableBanner) co_return;
    if (adServicesConfig->EnableCollapsibleBanner()) {
        bool useNewGuid = UseNewCollapsibleGuid();
        // The time is stamped when a new id is used, so the interval runs from the last change and
        // not from the last show.
        if (useNewGuid) LastCollapsibleBannerChangeGuid = platform::WallClock::LocalNow();
        if (IsShowMRECAd) co_return;
        // Takes the standard banner away first, so that the two kinds are not up together.
        InternalHideMediationBannerAd();
        if (collapsibleBannerAd) collapsibleBannerAd->ShowCollapsibleBannerAd(useNewGuid, Settings().mBannerPosition);
        logService->Log(fmt::format("ShowCollapsibleBannerAd refreshing: {0}, expandOnRefresh: {1}, useNewGuid: {2}",
                                    Bool(IsRefreshingCollapsible), Bool(adServicesConfig->CollapsibleBannerExpandOnRefreshEnabled()),
                                    Bool(useNewGuid)),
                        LogLevel::LOG);
        // Cleared after UseNewCollapsibleGuid and the log line have both read it; clearing it
        // earlier would change the id choice.
        IsRefreshingCollapsible = false;
    }
    signalBus->Fire(FeatureOnUpdateBannerStateSignal(true));
}

// Asks for a load about once per second of game time, starting with one straight away. It ends
// when ads are removed, the collapsible banner is switched off or the token is cancelled. The id
// choice is evaluated without stamping the time, which is left to the show routine.
platform::Task<> FeatureAdsServices::LoadCollapsibleBannerInterval(platform::CancellationToken token) {
    while (!disposed) {
        if (IsRemovedAds() || !adServicesConfig->EnableCollapsibleBanner()) co_return;
        if (collapsibleBannerAd) collapsibleBannerAd->LoadCollapsibleBannerAd(UseNewCollapsibleGuid(), Settings().mBannerPosition);
        try {
            co_await platform::Delay(1.0, platform::DelayType::DeltaTime, token);
        } catch (const platform::OperationCanceledException&) {
            co_return;
        }
    }
}

void FeatureAdsServices::HideBannerAd() {
    // Cleared first, so a banner that the network presents after this call is hidden again by
    // OnBannerAdPresented.
    IsShowBannerAd = false;
    InternalHideCollapsibleBannerAd();
    InternalHideMediationBannerAd();
    signalBus->Fire(FeatureOnUpdateBannerStateSignal(false));
    logService->Log("HideBannerAd", LogLevel::LOG);
}

// Replaces rather than merely hides: the collapsible banner is destroyed and a 320 by 50 standard
// one takes the bottom edge.
void FeatureAdsServices::HideCollapsibleBannerAd() {
    InternalHideCollapsibleBannerAd();
    InternalShowMediationBannerAd(BannerAdsPosition::Bottom, 320, 50);
}

// Corrects a banner that arrives late: destroyed if ads were removed meanwhile, hidden if no
// banner is wanted now.
void FeatureAdsServices::OnBannerAdPresented() {
    auto* first = FirstService();
    if (!first) return;
    if (IsRemovedAds()) first->DestroyBannerAd();
    else if (!IsShowBannerAd) first->HideBannedAd();
}

// ---------------------------------------------------------------- medium rectangles

void FeatureAdsServices::ShowMREC(std::type_index screenType, std::string_view screenName, AdViewPosition adViewPosition) {
    if (IsRemovedAds() || !adServicesConfig->EnableMRECAd()) return;
    std::shared_ptr<services::IMRECAdService> chosen;
    for (auto& s : mrecAdServices)
        if (s->IsMRECReady(adViewPosition)) {
            chosen = s;
            break;
        }
    if (!chosen) return;
    // The banner makes room before the rectangle appears. This also clears IsShowBannerAd, so
    // HideAllMREC later knows to bring a standard banner back.
    if (IsShowBannerAd) HideBannerAd();
    // Recording the screen is what keeps the rectangle up: OnScreenShow and the loaded handler
    // hide it on screens outside the set.
    AddScreenCanShowMREC(screenType, screenName);
    chosen->ShowMREC(adViewPosition);
    IsShowMRECAd = true;
    logService->Log(fmt::format("ShowMREC {0}", services::ToString(adViewPosition)), LogLevel::LOG);
}

// Unlike ShowMREC, which stops at the first ready service, this hides the position on each ready
// one. With none ready it does nothing and logs nothing.
void FeatureAdsServices::HideMREC(AdViewPosition adViewPosition) {
    std::vector<std::shared_ptr<services::IMRECAdService>> ready;
    for (auto& s : mrecAdServices)
        if (s->IsMRECReady(adViewPosition)) ready.push_back(s);
    if (ready.empty()) return;
    for (auto& s : ready) s->HideMREC(adViewPosition);
    logService->Log(fmt::format("HideMREC {0}", services::ToString(adViewPosition)), LogLevel::LOG);
}

void FeatureAdsServices::HideAllMREC() {
    if (!IsShowMRECAd) return;
    // With no banner requested, the space left by the rectangle goes to the standard banner. The
    // early return above keeps this from happening when no rectangle was up.
    if (!IsShowBannerAd) InternalShowMediationBannerAd(BannerAdsPosition::Bottom, 320, 50);
    for (auto& s : mrecAdServices) s->HideAllMREC();
    IsShowMRECAd = false;
}

bool FeatureAdsServices::IsMRectReady(AdViewPosition adViewPosition) {
    for (auto& s : mrecAdServices)
        if (s->IsMRECReady(adViewPosition)) return true;
    return false;
}

void FeatureAdsServices::AddScreenCanShowMREC(std::type_index screenType, std::string_view screenName) {
    // insert reports false for a type already in the set. The set is then unchanged and a red log
    // line is written, as happens when the same screen shows a rectangle twice.
    if (screenCanShowMREC.insert(screenType).second) return;
    std::string line = "Screen: ";
    line += platform::ShortTypeName(screenName);
    line += " contained, can't add to collection!";
    logService->LogWithColor(line, platform::Color{1, 0, 0, 1});
}

bool FeatureAdsServices::IsCurrentScreenCanShowMrec() const {
    if (!screenManager) return false;
    auto current = screenManager->CurrentActiveScreen().Value();
    if (!current) return false;
    // Compares the runtime type of the presenter exactly, so a class derived from a listed screen
    // does not count as listed.
    return screenCanShowMREC.count(std::type_index(typeid(*current))) > 0;
}

void FeatureAdsServices::OnScreenShow(const std::shared_ptr<ui::IScreenPresenter>& presenter) {
    // The first screen shown after the start just sets the flag; hiding begins with the second.
    if (!IsCheckFirstScreenShow) {
        IsCheckFirstScreenShow = true;
        return;
    }
    if (!presenter || !screenCanShowMREC.count(std::type_index(typeid(*presenter)))) HideAllMREC();
}

// Covers a listed screen that closes without another one being shown, a case OnScreenShow would
// not notice.
void FeatureAdsServices::OnScreenClose(const std::shared_ptr<ui::IScreenPresenter>& presenter) {
    if (presenter && screenCanShowMREC.count(std::type_index(typeid(*presenter)))) HideAllMREC();
}

// Picks one format in order of preference: a loaded collapsible banner, then a ready rectangle,
// then the standard banner as the fallback.
void FeatureAdsServices::CheckToShowCollapseOrMRect(std::type_index screenType, std::string_view screenName,
                                                    AdViewPosition adViewPosition) {
    if (collapsibleBannerAd && collapsibleBannerAd->IsHasCollapsibleBannerAd(Settings().mBannerPosition)) {
        ShowCollapsibleBannerAd(320, 50);
    } else if (!IsMRectReady(adViewPosition)) {
        InternalShowMediationBannerAd(BannerAdsPosition::Bottom, 320, 50);
    } else {
        // Needed besides the hiding in ShowMREC, which acts on IsShowBannerAd; a standard banner
        // put up by InternalShowMediationBannerAd does not set that flag.
        InternalHideMediationBannerAd();
        ShowMREC(screenType, screenName, adViewPosition);
    }
}

} // namespace features

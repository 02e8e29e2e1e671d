/*
 * Runs banners, medium rectangles, interstitials, rewarded and app-open ads through the AppLovin
 * mediation SDK and reports what happens to them as ad signals. A request turns a placement or
 * position into an ad unit id and passes it to the SDK; the outcome comes back later as an SDK
 * event, whose handler fires the signal and, for several formats, loads the next ad. Start-up has
 * to run first, because it attaches those handlers. Full-screen handlers rely on the placement
 * remembered by the last show call, and Dispose detaches the handlers and cancels the waits still
 * running.
 */
#include "services/ads/AppLovinAdsWrapper.h"

#include <algorithm>

#include "platform/async/Awaitables.h"
#include "platform/core/Console.h"
#include "platform/engine/PlayerPrefs.h"

namespace services {

namespace sdk = platform::sdk;

namespace {
// The SDK is one shared instance that this class does not own, so Dispose takes its own handlers
// off and leaves the SDK running.
sdk::AdMediationSdk& Sdk() { return sdk::AdMediationSdk::Instance(); }
} // namespace

AppLovinAdsWrapper::AppLovinAdsWrapper(std::shared_ptr<foundation::ILogService> log, std::shared_ptr<platform::di::SignalBus> bus,
                                       std::shared_ptr<ThirdPartiesConfig> thirdPartiesConfig)
    : logService(std::move(log)), signalBus(std::move(bus)) {
    // Either level of the configuration may be null, and the AppLovin record itself may be as
    // well; the next check covers all three cases.
    if (thirdPartiesConfig && thirdPartiesConfig->AdSettings()) AppLovinSetting = thirdPartiesConfig->AdSettings()->AppLovin();
    // A configuration without the record runs with no units at all rather than failing on every call.
    if (!AppLovinSetting) AppLovinSetting = std::make_shared<AppLovinSettings>();
    // Both start at the default placement, so an SDK event that arrives before the first show call
    // still finds a placement to name instead of a null pointer.
    currentShowingInterstitial = AdPlacement::Default();
    currentShowingRewarded = AdPlacement::Default();
}

// The handlers capture this, so they must be detached before the members go. Dispose may already
// have been called; the second call returns at once.
AppLovinAdsWrapper::~AppLovinAdsWrapper() { Dispose(); }

// Subscribes a handler and keeps the subscription in sdkSubscriptions, which Dispose clears. A
// handler that captures this has to be attached through here, or it could be called after the
// wrapper is gone.
template <class E, class F>
void AppLovinAdsWrapper::Listen(E& event, F handler) {
    sdkSubscriptions.push_back(event.Subscribe(std::move(handler)));
}

// Revenue goes into Value unconverted and is labelled USD for every ad. The network's name and
// placement become the source and source unit id.
AdInfo AppLovinAdsWrapper::ToAdInfo(const sdk::SdkAdInfo& ad) {
    return AdInfo(Platform, ad.AdUnitIdentifier, ad.AdFormat, ad.NetworkName, ad.NetworkPlacement, ad.Revenue, "USD");
}

// Top and Bottom become the SDK's centred places. The mapping goes by name because the enums
// number places differently: 1 is Bottom here but TopCenter in AdViewPosition.
sdk::SdkAdViewPosition AppLovinAdsWrapper::ToSdkPosition(BannerAdsPosition position) {
    switch (position) {
    case BannerAdsPosition::Top: return sdk::SdkAdViewPosition::TopCenter;
    case BannerAdsPosition::Bottom: return sdk::SdkAdViewPosition::BottomCenter;
    case BannerAdsPosition::TopLeft: return sdk::SdkAdViewPosition::TopLeft;
    case BannerAdsPosition::TopRight: return sdk::SdkAdViewPosition::TopRight;
    case BannerAdsPosition::BottomLeft: return sdk::SdkAdViewPosition::BottomLeft;
    case BannerAdsPosition::BottomRight: return sdk::SdkAdViewPosition::BottomRight;
    }
    // Only a number outside the enum gets here. The AdViewPosition overload falls back to
    // BottomCenter instead.
    return sdk::SdkAdViewPosition::Centered;
}

sdk::SdkAdViewPosition AppLovinAdsWrapper::ToSdkPosition(AdViewPosition position) {
    switch (position) {
    case AdViewPosition::TopLeft: return sdk::SdkAdViewPosition::TopLeft;
    case AdViewPosition::TopCenter: return sdk::SdkAdViewPosition::TopCenter;
    case AdViewPosition::TopRight: return sdk::SdkAdViewPosition::TopRight;
    case AdViewPosition::CenterLeft: return sdk::SdkAdViewPosition::CenterLeft;
    case AdViewPosition::Centered: return sdk::SdkAdViewPosition::Centered;
    case AdViewPosition::CenterRight: return sdk::SdkAdViewPosition::CenterRight;
    case AdViewPosition::BottomLeft: return sdk::SdkAdViewPosition::BottomLeft;
    case AdViewPosition::BottomCenter: return sdk::SdkAdViewPosition::BottomCenter;
    case AdViewPosition::BottomRight: return sdk::SdkAdViewPosition::BottomRight;
    }
    return sdk::SdkAdViewPosition::BottomCenter;
}

// ---- start-up ----

void AppLovinAdsWrapper::Initialize() { InitializeAsync(lifetime.Token()).Forget(); }

// Start-up in two halves: settings, key and the start call first, then, once the SDK reports
// ready, the handlers and the first loads. The token comes from lifetime, which Dispose cancels.
platform::Task<> AppLovinAdsWrapper::InitializeAsync(platform::CancellationToken token) {
    // The reference is used again after the wait, for mMediationDebugger, so AppLovinSetting must
    // not be replaced while start-up is running.
    auto& s = *AppLovinSetting;
    Sdk().SetCreativeDebuggerEnabled(s.mCreatveiDebugger);
    // Without an app-open unit none of the app-open handlers are attached. The listener goes on
    // before InitializeSdk, so the initialized event cannot pass before anyone hears it.
    if (!AOAUnit().empty()) {
        logService->Log("applovin: InitAOAAds");
        Listen(Sdk().OnSdkInitializedEvent, [this] { OnMediationSdkInitialized(); });
    }
    Sdk().SetSdkKey(s.mSDKKey);
    Sdk().InitializeSdk();
    // Does nothing; it captures nothing, so it may outlive this service.
    Sdk().OnSdkInitializedEvent.Subscribe([] {}).Release();
    // The rest creates and loads ads, which needs a running SDK, so it waits here rather than
    // following the start call directly.
    co_await platform::WaitUntil([] { return Sdk().IsInitialized(); }, token);

    auto& banner = Sdk().Banner;
    Listen(banner.OnAdLoadedEvent, [this](const std::string& u, const sdk::SdkAdInfo& ad) { OnBannerLoaded(u, ad); });
    Listen(banner.OnAdLoadFailedEvent, [this](const std::string& u, const sdk::SdkErrorInfo& e) { OnBannerLoadFailed(u, e); });
    Listen(banner.OnAdClickedEvent, [this](const std::string&, const sdk::SdkAdInfo& ad) {
        signalBus->Fire(BannerAdClickedSignal(ad.Placement, ToAdInfo(ad)));
    });
    // Expanding and collapsing are what count as presented and dismissed for a banner.
    Listen(banner.OnAdExpandedEvent, [this](const std::string&, const sdk::SdkAdInfo& ad) {
        signalBus->Fire(BannerAdPresentedSignal(ad.Placement));
    });
    Listen(banner.OnAdCollapsedEvent, [this](const std::string&, const sdk::SdkAdInfo& ad) {
        signalBus->Fire(BannerAdDismissedSignal(ad.Placement));
    });

    CreateAllMRECs();
    auto& mrec = Sdk().MRec;
    Listen(mrec.OnAdLoadedEvent, [this](const std::string& u, const sdk::SdkAdInfo& ad) { OnMRecLoaded(u, ad); });
    Listen(mrec.OnAdLoadFailedEvent, [this](const std::string& u, const sdk::SdkErrorInfo& e) { OnMRecLoadFailed(u, e); });
    Listen(mrec.OnAdClickedEvent, [this](const std::string& u, const sdk::SdkAdInfo& ad) {
        signalBus->Fire(MRecAdClickedSignal(u, ToAdInfo(ad)));
    });

    auto& inter = Sdk().Interstitial;
    Listen(inter.OnAdHiddenEvent, [this](const std::string& u, const sdk::SdkAdInfo& ad) { OnInterstitialHidden(u, ad); });
    Listen(inter.OnAdDisplayedEvent, [this](const std::string&, const sdk::SdkAdInfo& ad) {
        signalBus->Fire(InterstitialAdDisplayedSignal(ad.Placement, ToAdInfo(ad)));
    });
    Listen(inter.OnAdLoadedEvent, [this](const std::string&, const sdk::SdkAdInfo& ad) {
        signalBus->Fire(InterstitialAdLoadedSignal(ad.Placement, ad.LatencyMillis, ToAdInfo(ad)));
    });
    // A failed load comes without ad details, so the unit id stands in for the placement.
    Listen(inter.OnAdLoadFailedEvent, [this](const std::string& u, const sdk::SdkErrorInfo& e) {
        signalBus->Fire(InterstitialAdLoadFailedSignal(u, e.Message, e.LatencyMillis));
    });
    Listen(inter.OnAdClickedEvent, [this](const std::string&, const sdk::SdkAdInfo& ad) {
        signalBus->Fire(InterstitialAdClickedSignal(ad.Placement, ToAdInfo(ad)));
    });
    Listen(inter.OnAdDisplayFailedEvent, [this](const std::string& u, const sdk::SdkErrorInfo& e, const sdk::SdkAdInfo& ad) {
        OnInterstitialDisplayFailed(u, e, ad);
    });
    LoadInterstitialAd("");

    auto& rewarded = Sdk().Rewarded;
    Listen(rewarded.OnAdHiddenEvent, [this](const std::string& u, const sdk::SdkAdInfo& ad) { OnRewardedHidden(u, ad); });
    // The reward is only noted here, under the placement of the last show call. The caller's
    // callback and the completed signal wait until the ad is hidden, when OnRewardedHidden reads
    // this mark.
    Listen(rewarded.OnAdReceivedRewardEvent, [this](const std::string&, const sdk::SdkReward&, const sdk::SdkAdInfo&) {
        rewardedCompleted[currentShowingRewarded->Name()] = true;
    });
    Listen(rewarded.OnAdLoadedEvent, [this](const std::string&, const sdk::SdkAdInfo& ad) {
        signalBus->Fire(RewardedAdLoadedSignal(ad.Placement, ad.LatencyMillis, ToAdInfo(ad)));
    });
    // The failure names no placement, so the literal "empty" is sent, and the latency is cast
    // because this signal stores a float.
    Listen(rewarded.OnAdLoadFailedEvent, [this](const std::string&, const sdk::SdkErrorInfo& e) {
        signalBus->Fire(RewardedAdLoadFailedSignal("empty", e.Message, static_cast<float>(e.LatencyMillis)));
    });
    Listen(rewarded.OnAdClickedEvent, [this](const std::string&, const sdk::SdkAdInfo& ad) {
        signalBus->Fire(RewardedAdClickedSignal(ad.Placement, ToAdInfo(ad)));
    });
    Listen(rewarded.OnAdDisplayedEvent, [this](const std::string&, const sdk::SdkAdInfo& ad) {
        signalBus->Fire(RewardedAdDisplayedSignal(ad.Placement, ToAdInfo(ad)));
    });
    Listen(rewarded.OnAdDisplayFailedEvent, [this](const std::string& u, const sdk::SdkErrorInfo& e, const sdk::SdkAdInfo& ad) {
        OnRewardedDisplayFailed(u, e, ad);
    });
    LoadRewardAds("");

    if (s.mMediationDebugger) Sdk().ShowMediationDebugger();
    // Set after the handlers are attached and the first interstitial and rewarded loads are
    // requested, so it does not turn true halfway through start-up.
    isInit = true;
    logService->Log("AppLovin Ads Services has been initialized!");
}

void AppLovinAdsWrapper::Dispose() {
    if (disposed) return;
    disposed = true;
    // Cancels a start-up still waiting for the SDK and any delayed MREC reload; both use this
    // object after their wait.
    lifetime.Cancel();
    sdkSubscriptions.clear();
}

// ---- remove-ads marker ----

void AppLovinAdsWrapper::RemoveAds() {
    platform::PlayerPrefs::SetInt(RemoveAdsKey, -1);
    // A purchase that removed ads must survive a crash before the next save.
    if (platform::PlayerPrefs::IsOpen()) platform::PlayerPrefs::Save();
}

// The presence of the key is what counts, not its value: RemoveAds stores -1, but a stored 0 would
// also mean that ads are removed.
bool AppLovinAdsWrapper::IsRemoveAds() const { return platform::PlayerPrefs::HasKey(RemoveAdsKey); }

// ---- banners ----

bool AppLovinAdsWrapper::TryGetBannerPlacementId(const AdPlacement& placement, std::string& id) const {
    return AdPlacementHelper::TryGetPlacementId(placement.Name(), AppLovinSetting->DefaultBannerAdId(),
                                                AppLovinSetting->CustomBannerAdIds().get(), id);
}

void AppLovinAdsWrapper::ShowBannerAd(BannerAdsPosition position, int width, int height) {
    // This is the one show method here that checks the remove-ads marker. The other formats go on
    // to the SDK, so their callers have to decide for themselves.
    if (IsRemoveAds()) return;
    InternalShowBanner(*AdPlacement::Default(), position, BannerSize(width, height));
}

void AppLovinAdsWrapper::InternalShowBanner(const AdPlacement& placement, BannerAdsPosition position, const BannerSize& size) {
    std::string id;
    if (!TryGetBannerPlacementId(placement, id)) return;
    // A banner is created again only if its placement has no record or the position or size
    // changed. Two calls for Bottom at 320 by 50 create it once and show it twice; a following
    // call for Top destroys it and creates a new one.
    auto it = placementToBanner.find(placement.Name());
    if (it == placementToBanner.end() || it->second.first != position || !(it->second.second == size)) {
        Sdk().DestroyBanner(id);
        // The old record goes before the new banner is made and the new one is written after, so
        // if creation throws, no record is left for a banner that does not exist.
        placementToBanner.erase(placement.Name());
        InternalCreateBanner(id, position, size);
        placementToBanner[placement.Name()] = {position, size};
    }
    Sdk().ShowBanner(id);
}

void AppLovinAdsWrapper::InternalCreateBanner(const std::string& id, BannerAdsPosition position, const BannerSize& bannerSize) {
    Sdk().CreateBanner(id, ToSdkPosition(position));
    // A fixed width is set only when adaptive banners are off. The height is not passed to the SDK
    // at all; it matters only in the comparison that decides whether to create the banner again.
    if (!AppLovinSetting->isAdaptiveBanner) {
        Sdk().SetBannerExtraParameter(id, "adaptive_banner", "false");
        Sdk().SetBannerWidth(id, static_cast<float>(bannerSize.width));
    }
    Sdk().SetBannerBackgroundColor(id, platform::Color{1, 1, 1, 0});
}

// The banner's record stays, so the next show with the same position and size reuses the hidden
// banner.
void AppLovinAdsWrapper::HideBannedAd() {
    std::string id;
    if (TryGetBannerPlacementId(*AdPlacement::Default(), id)) Sdk().HideBanner(id);
}

void AppLovinAdsWrapper::DestroyBannerAd() {
    std::string id;
    if (!TryGetBannerPlacementId(*AdPlacement::Default(), id)) return;
    Sdk().DestroyBanner(id);
    // Without this, the next show at the same position and size would find a matching record, skip
    // creation and ask for a banner that was destroyed.
    placementToBanner.erase(AdPlacement::Default()->Name());
}

void AppLovinAdsWrapper::OnBannerLoaded(const std::string&, const sdk::SdkAdInfo& ad) {
    signalBus->Fire(BannerAdLoadedSignal(ad.Placement, ToAdInfo(ad)));
}

void AppLovinAdsWrapper::OnBannerLoadFailed(const std::string&, const sdk::SdkErrorInfo& error) {
    signalBus->Fire(BannerAdLoadFailedSignal("empty", error.Message));
}

// ---- medium rectangles ----

std::string AppLovinAdsWrapper::MRecUnit(AdViewPosition position) const {
    // Throws std::out_of_range when there is no table or no entry for the position. The public
    // MREC calls that take a position all come through here, so even IsMRECReady throws for an
    // unconfigured one.
    auto& table = AppLovinSetting->MRECAdIds();
    if (!table) throw std::out_of_range(std::string("No MREC unit is configured for position ") + ToString(position));
    auto it = table->find(position);
    if (it == table->end()) throw std::out_of_range(std::string("No MREC unit is configured for position ") + ToString(position));
    return it->second.Id();
}

void AppLovinAdsWrapper::CreateAllMRECs() {
    auto& table = AppLovinSetting->MRECAdIds();
    if (!table) return;
    for (auto& [position, adId] : *table) {
        auto unit = adId.Id();
        // Several positions may share one unit. If TopCenter and BottomCenter name the same one,
        // the first visited creates it and the other is skipped; InternalShowMREC moves it when
        // needed. The list also keeps a second run from creating units again.
        if (std::find(idMRecCreating.begin(), idMRecCreating.end(), unit) != idMRecCreating.end()) continue;
        idMRecCreating.push_back(unit);
        logService->Log(std::string("Check max init ") + (Sdk().IsInitialized() ? "True" : "False"));
        Sdk().CreateMRec(unit, ToSdkPosition(position));
    }
}

void AppLovinAdsWrapper::ShowMREC(AdViewPosition adViewPosition) { InternalShowMREC(adViewPosition); }

void AppLovinAdsWrapper::InternalShowMREC(AdViewPosition adViewPosition) {
    // Looked up first, so an unconfigured position throws before any displayed signal has gone
    // out.
    auto unit = MRecUnit(adViewPosition);
    signalBus->Fire(MRecAdDisplayedSignal(unit, AdInfo(Platform, unit, MrecAdFormat, std::nullopt, std::nullopt, 0.0, "USD")));
    // The unit may have been created for, or last shown at, another position that shares it, so
    // its place is set on each show.
    Sdk().UpdateMRecPosition(unit, ToSdkPosition(adViewPosition));
    Sdk().ShowMRec(unit);
}

void AppLovinAdsWrapper::HideMREC(AdViewPosition adViewPosition) {
    auto unit = MRecUnit(adViewPosition);
    signalBus->Fire(MRecAdDismissedSignal(unit));
    Sdk().HideMRec(unit);
}

void AppLovinAdsWrapper::StopMRECAutoRefresh(AdViewPosition adViewPosition) { Sdk().StopMRecAutoRefresh(MRecUnit(adViewPosition)); }
void AppLovinAdsWrapper::StartMRECAutoRefresh(AdViewPosition adViewPosition) { Sdk().StartMRecAutoRefresh(MRecUnit(adViewPosition)); }
void AppLovinAdsWrapper::LoadMREC(AdViewPosition adViewPosition) { Sdk().LoadMRec(MRecUnit(adViewPosition)); }

bool AppLovinAdsWrapper::IsMRECReady(AdViewPosition adViewPosition) {
    // A unit that has not reported yet counts as not ready. Using find avoids adding an entry for
    // it.
    auto it = idToMRecLoaded.find(MRecUnit(adViewPosition));
    return it != idToMRecLoaded.end() && it->second;
}

void AppLovinAdsWrapper::HideAllMREC() {
    // Goes through the created units, not the positions, so a shared unit is hidden once. The
    // dismissed signal goes out for each of them, whether or not it was on screen.
    for (auto& unit : idMRecCreating) {
        signalBus->Fire(MRecAdDismissedSignal(unit));
        Sdk().HideMRec(unit);
    }
}

void AppLovinAdsWrapper::OnMRecLoaded(const std::string& unit, const sdk::SdkAdInfo& ad) {
    // The next failure starts again from the shortest delay. The waiting flag is left alone
    // because a delayed reload may still be under way.
    mrecRetries[unit].failures = 0;
    // Undoes the stop made by OnMRecLoadFailed, so the SDK refreshes the unit by itself again.
    Sdk().StartMRecAutoRefresh(unit);
    idToMRecLoaded[unit] = true;
    signalBus->Fire(MRecAdLoadedSignal(unit, ToAdInfo(ad)));
}

void AppLovinAdsWrapper::OnMRecLoadFailed(const std::string& unit, const sdk::SdkErrorInfo&) {
    Sdk().StopMRecAutoRefresh(unit);
    // A network without fill would otherwise be asked again at once, over and over.
    auto& retry = mrecRetries[unit];
    // The delay doubles with each failure in a row. With earlier failures at 0, 1 and 2 it is one,
    // two and four times the first delay, cut off at the maximum. The loop stops once the maximum
    // is reached, so a long run of failures cannot overflow the value.
    double delay = MRecFirstRetryDelay;
    for (int i = 0; i < retry.failures && delay < MRecMaxRetryDelay; ++i) delay *= 2;
    delay = std::min(delay, MRecMaxRetryDelay);
    ++retry.failures;
    // At most one reload waits per unit. A failure that arrives meanwhile raises the count, and so
    // a later delay, but starts no second timer.
    if (!retry.waiting) {
        retry.waiting = true;
        ReloadMRecLater(unit, delay, lifetime.Token()).Forget();
    }
    idToMRecLoaded[unit] = false;
    signalBus->Fire(MRecAdLoadFailedSignal(unit));
}

// The unit is taken by value because the coroutine goes on after its caller has returned; a
// reference to the event's string could be dangling by then.
platform::Task<> AppLovinAdsWrapper::ReloadMRecLater(std::string unit, double delaySeconds, platform::CancellationToken token) {
    co_await platform::Delay(delaySeconds, platform::DelayType::UnscaledDeltaTime, token);
    // Cleared before the load, so that a failure of this very load, even one reported at once, can
    // schedule the next try.
    mrecRetries[unit].waiting = false;
    Sdk().LoadMRec(unit);
}

// ---- interstitials ----

bool AppLovinAdsWrapper::TryGetInterstitialPlacementId(const std::string& placement, std::string& id) {
    return AdPlacementHelper::TryGetPlacementId(placement, AppLovinSetting->DefaultInterstitialAdId(),
                                                AppLovinSetting->CustomInterstitialAdIds().get(), id);
}

bool AppLovinAdsWrapper::IsInterstitialAdReady(const std::string& place) {
    // The lookup fills readyUnit before the SDK is asked, so the order of the two tests matters.
    // The member is a buffer shared with the rewarded and app-open checks and holds nothing to
    // rely on between calls.
    return TryGetInterstitialPlacementId(place, readyUnit) && Sdk().IsInterstitialReady(readyUnit);
}

void AppLovinAdsWrapper::ShowInterstitialAd(const std::string& place) {
    auto placement = AdPlacement::PlacementWithName(place);
    std::string id;
    // A placement without a unit ends the call quietly: no signal is fired and the remembered
    // placement stays as it was.
    if (!TryGetInterstitialPlacementId(placement->Name(), id)) return;
    Sdk().ShowInterstitial(id, placement->Name(), "");
    currentShowingInterstitial = placement;
}

void AppLovinAdsWrapper::LoadInterstitialAd(const std::string& place) {
    InternalLoadInterstitialAd(*AdPlacement::PlacementWithName(place));
}

void AppLovinAdsWrapper::InternalLoadInterstitialAd(const AdPlacement& adPlacement) {
    std::string id;
    if (TryGetInterstitialPlacementId(adPlacement.Name(), id)) Sdk().LoadInterstitial(id);
}

void AppLovinAdsWrapper::OnInterstitialHidden(const std::string&, const sdk::SdkAdInfo& ad) {
    // The name comes from the last show call, not from the event. The load that follows prepares
    // the next ad for the same placement.
    signalBus->Fire(InterstitialAdClosedSignal(currentShowingInterstitial->Name(), ToAdInfo(ad)));
    LoadInterstitialAd(currentShowingInterstitial->Name());
}

void AppLovinAdsWrapper::OnInterstitialDisplayFailed(const std::string&, const sdk::SdkErrorInfo&, const sdk::SdkAdInfo&) {
    // Reported like a close, so that whoever waits for the ad to end is told it did not show.
    signalBus->Fire(InterstitialAdDisplayedFailedSignal(currentShowingInterstitial->Name()));
    LoadInterstitialAd(currentShowingInterstitial->Name());
}

// ---- rewarded ads ----

bool AppLovinAdsWrapper::TryGetRewardPlacementId(const std::string& placement, std::string& id) {
    return AdPlacementHelper::TryGetPlacementId(placement, AppLovinSetting->DefaultRewardedAdId(),
                                                AppLovinSetting->CustomRewardedAdIds().get(), id);
}

bool AppLovinAdsWrapper::IsRewardedAdReady(const std::string& place) {
    return TryGetRewardPlacementId(place, readyUnit) && Sdk().IsRewardedAdReady(readyUnit);
}

void AppLovinAdsWrapper::ShowRewardedAd(const std::string& place, std::function<void()> onCompleted, std::function<void()> onFailed) {
    auto placement = AdPlacement::PlacementWithName(place);
    RewardedAdCompletedOneTimeAction = std::move(onCompleted);
    RewardedAdFailed = std::move(onFailed);
    std::string id;
    if (!TryGetRewardPlacementId(placement->Name(), id)) return;
    // Clears the mark of an earlier show. Otherwise, a placement watched to the end once would
    // count as completed the next time too, even if the player closed the ad early.
    rewardedCompleted[placement->Name()] = false;
    Sdk().ShowRewardedAd(id, placement->Name(), "");
    currentShowingRewarded = placement;
}

void AppLovinAdsWrapper::LoadRewardAds(const std::string& place) { InternalLoadRewarded(*AdPlacement::PlacementWithName(place)); }

void AppLovinAdsWrapper::InternalLoadRewarded(const AdPlacement& placement) {
    std::string id;
    if (TryGetRewardPlacementId(placement.Name(), id)) Sdk().LoadRewardedAd(id);
}

void AppLovinAdsWrapper::OnRewardedHidden(const std::string&, const sdk::SdkAdInfo& ad) {
    auto info = ToAdInfo(ad);
    // A callback below may start another show and change currentShowingRewarded. This copy keeps
    // the remaining signals and the reload on the ad that was just closed.
    auto placement = currentShowingRewarded;
    auto it = rewardedCompleted.find(placement->Name());
    // Taken out before running, so a callback that starts another show keeps that show's callbacks.
    auto completed = std::move(RewardedAdCompletedOneTimeAction);
    auto failed = std::move(RewardedAdFailed);
    // A std::function that was moved from is left in an unspecified state, so both are emptied
    // explicitly.
    RewardedAdCompletedOneTimeAction = nullptr;
    RewardedAdFailed = nullptr;
    // No mark, or a false one, means skipped. In both cases the caller's callback runs before the
    // signal, and the closed signal comes last, after the next load has been requested.
    if (it != rewardedCompleted.end() && it->second) {
        if (completed) completed();
        signalBus->Fire(RewardedAdCompletedSignal(placement->Name(), info));
    } else {
        if (failed) failed();
        signalBus->Fire(RewardedSkippedSignal(placement->Name(), info));
    }
    LoadRewardAds(placement->Name());
    signalBus->Fire(RewardedAdClosedSignal(placement->Name(), info));
}

void AppLovinAdsWrapper::OnRewardedDisplayFailed(const std::string& unit, const sdk::SdkErrorInfo& error, const sdk::SdkAdInfo& ad) {
    // The ad never showed, so the caller hears of it once, through its failure callback.
    auto failed = std::move(RewardedAdFailed);
    // The completion callback is dropped as well, so a later hidden event cannot run it for an ad
    // that never appeared.
    RewardedAdCompletedOneTimeAction = nullptr;
    RewardedAdFailed = nullptr;
    if (failed) failed();
    signalBus->Fire(RewardedAdShowFailedSignal(unit, error.Message, ToAdInfo(ad)));
}

// ---- app-open ads ----

std::string AppLovinAdsWrapper::AOAUnit() const {
    auto* id = AppLovinSetting->DefaultAOAAdId();
    // A missing unit becomes an empty id, which is what start-up tests to leave app-open ads out.
    return id ? id->Id() : std::string();
}

bool AppLovinAdsWrapper::IsAOAReady() {
    auto* id = AppLovinSetting->DefaultAOAAdId();
    if (!id) return false;
    readyUnit.assign(id->IdView());
    // An ad counts as ready only while no other app-open ad is on screen, even if the SDK already
    // holds the next one.
    return !readyUnit.empty() && Sdk().IsAppOpenAdReady(readyUnit) && !IsShowingAOAAd;
}

void AppLovinAdsWrapper::ShowAOAAds() {
    Sdk().ShowAppOpenAd(AOAUnit(), "", "");
    RequestAOALoad();
}

void AppLovinAdsWrapper::RequestAOALoad() {
    auto unit = AOAUnit();
    platform::Console::Info("Request AOA" + unit);
    Sdk().LoadAppOpenAd(unit);
}

// Runs from the SDK's initialized event, which is listened to only when an app-open unit is
// configured. It attaches the app-open handlers first and requests the first ad afterwards, so the
// result of that load is heard.
void AppLovinAdsWrapper::OnMediationSdkInitialized() {
    logService->Log("OnMediationSdkInitialized");
    auto& aoa = Sdk().AppOpen;
    Listen(aoa.OnAdHiddenEvent, [this](const std::string& u, const sdk::SdkAdInfo& ad) { OnAppOpenHidden(u, ad); });
    Listen(aoa.OnAdLoadedEvent, [this](const std::string& u, const sdk::SdkAdInfo& ad) {
        logService->Log("OnAppOpenLoadedEvent: " + ad.AdUnitIdentifier);
        signalBus->Fire(AppOpenLoadedSignal(u, ToAdInfo(ad)));
    });
    Listen(aoa.OnAdLoadFailedEvent, [this](const std::string& u, const sdk::SdkErrorInfo& e) {
        logService->Log("OnAppOpenLoadFailedEvent: " + e.Message);
        signalBus->Fire(AppOpenLoadFailedSignal(u));
    });
    Listen(aoa.OnAdClickedEvent, [this](const std::string& u, const sdk::SdkAdInfo& ad) {
        logService->Log("OnAppOpenClickedEvent: " + ad.AdUnitIdentifier);
        signalBus->Fire(AppOpenClickedSignal(u, ToAdInfo(ad)));
    });
    Listen(aoa.OnAdDisplayedEvent, [this](const std::string& u, const sdk::SdkAdInfo& ad) {
        logService->Log("OnAppOpenDisplayedEvent: " + ad.AdUnitIdentifier);
        signalBus->Fire(AppOpenFullScreenContentOpenedSignal(u, ToAdInfo(ad)));
        // Holds IsAOAReady at false until OnAppOpenHidden clears it.
        IsShowingAOAAd = true;
    });
    Listen(aoa.OnAdDisplayFailedEvent, [this](const std::string& u, const sdk::SdkErrorInfo& e, const sdk::SdkAdInfo&) {
        logService->Log("OnAppOpenDisplayFailedEvent: " + e.Message);
        signalBus->Fire(AppOpenFullScreenContentFailedSignal(u, e.Message));
    });
    RequestAOALoad();
}

void AppLovinAdsWrapper::OnAppOpenHidden(const std::string&, const sdk::SdkAdInfo& ad) {
    logService->Log("OnAppOpenDismissedEvent: " + ad.AdUnitIdentifier);
    signalBus->Fire(AppOpenFullScreenContentClosedSignal("", ToAdInfo(ad)));
    RequestAOALoad();
    // Cleared last, so a listener that asks IsAOAReady while handling the closed signal still gets
    // false and does not open another ad from inside it.
    IsShowingAOAAd = false;
}

// One cached instance serves the class and its interfaces. Separate instances would each attach to
// the shared SDK and report the same event more than once.
void ApplovinAdsInstaller::InstallBindings() { Container().BindInterfacesAndSelfTo<AppLovinAdsWrapper>().AsCached(); }

} // namespace services

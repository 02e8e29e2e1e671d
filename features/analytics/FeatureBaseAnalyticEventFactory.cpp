/*
 * Builds the event objects that the analytics handler sends. Most methods hand their arguments to
 * Make, which creates one typed event; where there is no record to build, Declined returns an
 * event that the handler's Track discards. Ad revenue takes another path: the constructor
 * subscribes to its signal, and OnAdsRevenue fills an event and gives it to the service directly,
 * without the handler. The service pointer and the subscription are the state this path relies on.
 */
#include "features/analytics/FeatureBaseAnalyticEventFactory.h"

#include "features/analytics/FeatureAnalyticEvents.h"

namespace features {

namespace {
// T is named by the caller and the argument types are deduced, so a call whose arguments fit no
// constructor of T fails to compile. The result converts to the common event pointer, which
// requires T to derive from the event interface.
template <class T, class... A>
AnalyticEvent Make(A&&... args) {
    return std::make_shared<T>(std::forward<A>(args)...);
}

// A nameless free-form event: the analytics handler drops it.
AnalyticEvent Declined() { return std::make_shared<services::CustomEvent>(); }
} // namespace

// The bus is needed only for subscribing and is not stored. The service is stored before the
// subscription is made, so a revenue signal finds it in place.
FeatureBaseAnalyticEventFactory::FeatureBaseAnalyticEventFactory(std::shared_ptr<platform::di::SignalBus> signalBus,
                                                                 std::shared_ptr<services::IAnalyticServices> services)
    : analyticServices(std::move(services)) {
    // The callback calls a virtual method when the signal arrives, so an override in a finished
    // derived factory is the one that runs.
    adRevenue = signalBus->Subscribe<services::AdRevenueSignal>(
        [this](const services::AdRevenueSignal& signal) { OnAdsRevenue(signal); });
}

// A pure virtual destructor still needs a body, because the destructor of each derived class calls
// it; without this line such a class would not link.
FeatureBaseAnalyticEventFactory::~FeatureBaseAnalyticEventFactory() = default;

AnalyticEvent FeatureBaseAnalyticEventFactory::InterstitialEligible(const std::string& place) {
    return Make<InterstitialAdEligibleEvent>(place);
}
AnalyticEvent FeatureBaseAnalyticEventFactory::InterstitialShow(int32_t level, const std::string& place) {
    return Make<InterstitialAdDisplayedEvent>(level, place);
}
// The level is left out of the event; the handler passes 0 for it.
AnalyticEvent FeatureBaseAnalyticEventFactory::InterstitialShowCompleted(int32_t, const std::string& place) {
    return Make<InterstitialAdClosedEvent>(place);
}
// Only the placement is recorded; a factory that wants the message has to override this.
AnalyticEvent FeatureBaseAnalyticEventFactory::InterstitialShowFail(const std::string& place, const std::string&) {
    return Make<InterstitialAdDisplayedFailedEvent>(place);
}
AnalyticEvent FeatureBaseAnalyticEventFactory::InterstitialClick(const std::string& place) {
    return Make<InterstitialAdClickedEvent>(place);
}
AnalyticEvent FeatureBaseAnalyticEventFactory::InterstitialDownloaded(const std::string& place, int64_t loadingMilis) {
    return Make<InterstitialAdDownloadedEvent>(place, loadingMilis);
}
AnalyticEvent FeatureBaseAnalyticEventFactory::InterstitialDownloadFailed(const std::string& place,
                                                                          const std::string& message, int64_t loadingMilis) {
    return Make<InterstitialAdLoadFailedEvent>(place, message, loadingMilis);
}
AnalyticEvent FeatureBaseAnalyticEventFactory::InterstitialCalled(const std::string& place) {
    return Make<InterstitialAdCalledEvent>(place);
}

// Neither argument is used. The handler has already set its placement properties when it asks for
// this event, so those remain even though no event leaves.
AnalyticEvent FeatureBaseAnalyticEventFactory::RewardedInterstitialAdDisplayed(int32_t, const std::string&) {
    return Declined();
}
AnalyticEvent FeatureBaseAnalyticEventFactory::RewardedVideoEligible(const std::string& place) {
    return Make<RewardedAdEligibleEvent>(place);
}
AnalyticEvent FeatureBaseAnalyticEventFactory::RewardedVideoOffer(const std::string& place) {
    return Make<RewardedAdOfferEvent>(place);
}
AnalyticEvent FeatureBaseAnalyticEventFactory::RewardedVideoDownloaded(const std::string& place, int64_t loadingMilis) {
    return Make<RewardedAdLoadedEvent>(place, loadingMilis);
}
AnalyticEvent FeatureBaseAnalyticEventFactory::RewardedVideoDownloadFailed(const std::string& place, int64_t loadingMilis) {
    return Make<RewardedAdLoadFailedEvent>(place, loadingMilis);
}
AnalyticEvent FeatureBaseAnalyticEventFactory::RewardedVideoCalled(const std::string& place) {
    return Make<RewardedAdCalledEvent>(place);
}
// The event takes the placement first and the level second, the reverse of this method's
// parameters and of the interstitial event above.
AnalyticEvent FeatureBaseAnalyticEventFactory::RewardedVideoShow(int32_t level, const std::string& place) {
    return Make<RewardedAdDisplayedEvent>(place, level);
}
// The flag chooses the event class: true gives the completed event, false the skipped one. The
// level is not recorded in either.
AnalyticEvent FeatureBaseAnalyticEventFactory::RewardedVideoShowCompleted(int32_t, const std::string& place, bool isRewarded) {
    if (isRewarded) return Make<RewardedAdCompleted>(place);
    return Make<RewardedSkippedEvent>(place);
}
// A click on a rewarded ad leads to no event here. The handler still has the factory refresh its
// properties before it drops the empty answer.
AnalyticEvent FeatureBaseAnalyticEventFactory::RewardedVideoClick(const std::string&) { return Declined(); }
AnalyticEvent FeatureBaseAnalyticEventFactory::RewardedVideoShowFail(const std::string&, const std::string&) {
    return Declined();
}

// The app-open events are built without arguments, so they say what happened but carry no
// placement or level from the caller.
AnalyticEvent FeatureBaseAnalyticEventFactory::AppOpenCalled() { return Make<AppOpenCalledEvent>(); }
AnalyticEvent FeatureBaseAnalyticEventFactory::AppOpenEligible() { return Make<AppOpenEligibleEvent>(); }
AnalyticEvent FeatureBaseAnalyticEventFactory::AppOpenLoadFailed() { return Make<AppOpenLoadFailedEvent>(); }
AnalyticEvent FeatureBaseAnalyticEventFactory::AppOpenLoaded() { return Make<AppOpenLoadedEvent>(); }
AnalyticEvent FeatureBaseAnalyticEventFactory::AppOpenFullScreenContentClosed() { return Make<AppOpenClosedEvent>(); }
AnalyticEvent FeatureBaseAnalyticEventFactory::AppOpenFullScreenContentFailed() { return Make<AppOpenFailedEvent>(); }
AnalyticEvent FeatureBaseAnalyticEventFactory::AppOpenFullScreenContentOpened() { return Make<AppOpenOpenedEvent>(); }
AnalyticEvent FeatureBaseAnalyticEventFactory::AppOpenClicked() { return Make<AppOpenClickedEvent>(); }

// The handler passes the current "Coin" balance as the gold.
AnalyticEvent FeatureBaseAnalyticEventFactory::LevelStart(int32_t level, int32_t gold) {
    return Make<LevelStartEvent>(level, gold);
}
// The win count is not recorded. The handler still passes it, so an override can add it to its own
// event; the same holds for the lose count below.
AnalyticEvent FeatureBaseAnalyticEventFactory::LevelWin(int32_t level, int32_t timeSpent, int32_t) {
    return Make<LevelWinEvent>(level, timeSpent);
}
AnalyticEvent FeatureBaseAnalyticEventFactory::LevelLose(int32_t level, int32_t timeSpent, int32_t) {
    return Make<LevelLoseEvent>(level, timeSpent);
}
// Requested in addition to LevelWin, not instead of it, so a first win yields two events.
AnalyticEvent FeatureBaseAnalyticEventFactory::FirstWin(int32_t level, int32_t timeSpent) {
    return Make<FirstWinEvent>(level, timeSpent);
}
AnalyticEvent FeatureBaseAnalyticEventFactory::LevelSkipped(int32_t level, int32_t timeSpent) {
    return Make<LevelSkippedEvent>(level, timeSpent);
}

AnalyticEvent FeatureBaseAnalyticEventFactory::ButtonClick(const std::shared_ptr<ui::IScreenPresenter>&,
                                                           const std::string& objScreenViewName) {
    // Built as a free-form event; its fixed, non-empty name is what carries it past the handler's
    // check for nameless events. The presenter is not read, so it may be null.
    auto event = std::make_shared<services::CustomEvent>();
    event->EventName = "button_click";
    event->EventProperties["screen_location"] = objScreenViewName;
    return event;
}
AnalyticEvent FeatureBaseAnalyticEventFactory::EarnVirtualCurrency(const std::string& virtualCurrencyName, int64_t value,
                                                                   const std::string& source) {
    return Make<EarnVirtualCurrencyEvent>(virtualCurrencyName, value, source);
}
AnalyticEvent FeatureBaseAnalyticEventFactory::SpendVirtualCurrency(const std::string& virtualCurrencyName, int64_t value,
                                                                    const std::string& itemName) {
    return Make<SpendVirtualCurrencyEvent>(virtualCurrencyName, value, itemName);
}
AnalyticEvent FeatureBaseAnalyticEventFactory::TutorialCompletion(bool success, const std::string& tutorialId) {
    return Make<TutorialCompletionEvent>(success, tutorialId);
}
AnalyticEvent FeatureBaseAnalyticEventFactory::BuildingUnlock(bool success) { return Make<BuildingUnlockEvent>(success); }

void FeatureBaseAnalyticEventFactory::OnAdsRevenue(const services::AdRevenueSignal& signal) {
    const auto& revenue = signal.AdsRevenueEvent;
    // A signal without revenue data is ignored, and nothing is sent.
    if (!revenue) return;
    auto event = std::make_shared<services::CustomEvent>();
    // The name comes from a virtual method, so a derived factory can rename the event and keep the
    // rest of the report.
    event->EventName = EvenName();
    auto& p = event->EventProperties;
    p["ad_platform"] = revenue->AdsRevenueSourceId;
    p["ad_source"] = revenue->AdNetwork;
    p["ad_unit_name"] = revenue->AdUnit;
    p["ad_format"] = revenue->AdFormat;
    p["placement"] = revenue->Placement;
    p["currency"] = revenue->Currency;
    // The amount is stored as it arrives, without conversion, and has meaning only together with
    // the currency set above.
    p["value"] = revenue->Revenue;
    // This bypasses the handler's Track, so no property refresh takes place and an empty name from
    // an overridden EvenName would not be filtered out.
    analyticServices->Track(event);
}

} // namespace features

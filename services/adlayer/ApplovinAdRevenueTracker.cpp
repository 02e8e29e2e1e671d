/*
 * Attaches one handler to the paid-revenue events of six ad formats on the mediation SDK's shared
 * instance. Each report is copied into a new AdsRevenueEvent, which goes to the signal bus and
 * then to analytics.
 */
#include "services/adlayer/ApplovinAdRevenueTracker.h"

namespace services {

namespace sdk = platform::sdk;

ApplovinAdRevenueTracker::ApplovinAdRevenueTracker(std::shared_ptr<IAnalyticServices> analytics,
                                                   std::shared_ptr<platform::di::SignalBus> bus)
    : analyticServices(std::move(analytics)), signalBus(std::move(bus)) {
    auto& s = sdk::AdMediationSdk::Instance();
    for (sdk::AdEvent* event : {&s.Banner.OnAdRevenuePaidEvent, &s.Interstitial.OnAdRevenuePaidEvent, &s.Rewarded.OnAdRevenuePaidEvent,
                                &s.AppOpen.OnAdRevenuePaidEvent, &s.MRec.OnAdRevenuePaidEvent, &s.OnRewardedInterstitialAdRevenuePaidEvent}) {
        // The callback captures this, so its subscription is kept in a member and tied to the
        // tracker's lifetime.
        sdkSubscriptions.push_back(
            event->Subscribe([this](const std::string& unit, const sdk::SdkAdInfo& ad) { OnAdRevenuePaidEvent(unit, &ad); }));
    }
}

ApplovinAdRevenueTracker::~ApplovinAdRevenueTracker() = default;

void ApplovinAdRevenueTracker::OnAdRevenuePaidEvent(const std::string&, const sdk::SdkAdInfo* ad) {
    // The SDK callback passes the address of a reference, so null can only come from a direct call
    // to this public method.
    if (!ad) return;
    auto event = std::make_shared<AdsRevenueEvent>();
    event->AdsRevenueSourceId = AdRevenueConstants::ARSourceAppLovinMAX;
    event->AdUnit = ad->AdUnitIdentifier;
    event->Revenue = ad->Revenue;
    event->Currency = "USD";
    event->NetworkPlacement = ad->NetworkPlacement;
    event->Placement = ad->Placement;
    event->AdNetwork = ad->NetworkName;
    event->AdFormat = ad->AdFormat;
    // Signal handlers are given the event before analytics is.
    signalBus->Fire(AdRevenueSignal(event));
    analyticServices->Track(event);
}

} // namespace services

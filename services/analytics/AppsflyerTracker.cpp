/*
 * Connects the shared tracker base to the attribution SDK. Construction runs the setup, which
 * starts the SDK and then completes trackerReady; until that happens the base holds events back.
 * Ordinary events arrive in OnEvent already named and filtered, while successful purchases and ad
 * revenue are routed by exact type to TrackIAP and TrackAdsRevenue, which read the record itself
 * and ignore the converted parameters. A missing key or application id leaves the tracker unready.
 */
#include "services/analytics/AppsflyerTracker.h"

#include <stdexcept>

#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace services {

namespace sdk = platform::sdk;

namespace {
sdk::AttributionSdk& Sdk() { return sdk::AttributionSdk::Instance(); }

// Keeps the order of the entries and tells a null from a text: {"level": 3, "skin": null} becomes
// level = "3" and skin without a value, where ValueText alone would give the text "null". Absent
// data gives an empty map.
sdk::TextMap ToTextMap(const std::optional<AnalyticsMap>& data) {
    sdk::TextMap out;
    if (!data) return out;
    for (auto& [key, value] : data->items())
        out.emplace_back(key, value.is_null() ? std::nullopt : std::optional<std::string>(ValueText(value)));
    return out;
}

// Invariant decimal text with the point as separator.
std::string PriceText(double price) { return AnalyticsValue(price).dump(); }
} // namespace

// A null customisation is replaced by an empty one, because the filter and rename getters return
// addresses inside it without checking.
AppsflyerTracker::AppsflyerTracker(std::shared_ptr<foundation::ILogService> log, std::shared_ptr<platform::di::SignalBus> signalBus,
                                   std::shared_ptr<services::AnalyticConfig> config,
                                   std::shared_ptr<AnalyticsEventCustomizationConfig> customization)
    : BaseTracker(std::move(signalBus), std::move(config)),
      logger(std::move(log)),
      customizationConfig(customization ? std::move(customization) : std::make_shared<AnalyticsEventCustomizationConfig>()) {
    // Called here and not in the base constructor, since TrackerSetup is virtual and uses
    // trackerReady, which exists only once the base part is built.
    Init();
    // Reported but not fatal: without rename entries, names fall back to snake case.
    if (customizationConfig->CustomEventKeys.empty()) logger->Error("CustomEventKeys is empty, please Init in your ProjectInstaller");
}

// The keys are exact types, so a record derived from one of these would take the ordinary route.
// The handlers capture this and must not outlive the tracker.
std::optional<std::map<std::type_index, EventDelegate>> AppsflyerTracker::CustomEventDelegates() {
    return std::map<std::type_index, EventDelegate>{
        {typeid(IapTransactionDidSucceed), [this](auto& e, auto& d) { TrackIAP(e, d); }},
        {typeid(AdsRevenueEvent), [this](auto& e, auto& d) { TrackAdsRevenue(e, d); }},
    };
}

platform::Task<bool> AppsflyerTracker::TrackerSetup() {
    // A repeated call returns the finished result and does not start the SDK a second time.
    if (trackerReady.GetTask().IsCompleted()) return trackerReady.GetTask();
    platform::Console::Info("setting up appsflyer tracker");
    std::string appId = analyticConfig ? analyticConfig->AppsflyerAppId() : std::string();
    std::string devKey = analyticConfig ? analyticConfig->AppsflyerDevKey() : std::string();
    // Thrown before the SDK is touched. BaseTracker::InitAsync catches and logs it, and
    // trackerReady stays pending.
    if (appId.empty()) throw std::runtime_error("Appsflyer can't be initialized, Appsflyer AppId not found");
    if (devKey.empty()) throw std::runtime_error("Appsflyer can't be initialized, Appsflyer DevKey not found");
    Sdk().InitSDK(devKey, appId);
    Sdk().StartSDK();
    // Comes after StartSDK because completing this task releases the events the base has been
    // holding.
    trackerReady.TrySetResult(true);
    return trackerReady.GetTask();
}

void AppsflyerTracker::SetUserId(const std::string& userId) { Sdk().SetCustomerUserId(userId); }

void AppsflyerTracker::OnChangedProps(const AnalyticsMap& changedProps) { Sdk().SetAdditionalData(ToTextMap(changedProps)); }

void AppsflyerTracker::OnEvent(const std::string& name, const std::optional<AnalyticsMap>& data) {
    platform::Console::Info("Appsflyer: On Event " + name);
    Sdk().SendEvent(name, ToTextMap(data));
}

void AppsflyerTracker::TrackIAP(const std::shared_ptr<IEvent>& trackedEvent, const std::optional<AnalyticsMap>&) {
    // The null test must come first, as typeid on a null pointer's target throws. The exact type
    // match is what justifies the static_cast below.
    if (!trackedEvent || typeid(*trackedEvent) != typeid(IapTransactionDidSucceed)) {
        platform::Console::Error("trackedEvent in TrackIAP is not of correct type");
        return;
    }
    auto& iap = static_cast<const IapTransactionDidSucceed&>(*trackedEvent);
    // For example 4.99 gives "4.99" and 5.0 gives "5.0".
    auto price = PriceText(iap.Price);
    Sdk().SendEvent("af_purchase", {{"af_currency", iap.CurrencyCode},
                                    {"af_price", price},
                                    {"af_purchase", price},
                                    {"af_revenue", price},
                                    {"af_content_id", iap.OfferSku}});
}

// Maps a revenue source id to the SDK's enumeration by exact text: "admob_sdk" gives GoogleAdMob,
// while "mopub", which has a constant but no case here, gives Custom.
sdk::MediationNetwork AppsflyerTracker::MediationOf(const std::string& source) {
    if (source == AdRevenueConstants::ARSourceAppLovinMAX) return sdk::MediationNetwork::ApplovinMax;
    if (source == AdRevenueConstants::ARSourceIronSource) return sdk::MediationNetwork::IronSource;
    if (source == AdRevenueConstants::ARSourceAdMob) return sdk::MediationNetwork::GoogleAdMob;
    if (source == UnityAdsSource) return sdk::MediationNetwork::Unity;
    if (source == AdRevenueConstants::ARSourceYandex) return sdk::MediationNetwork::Yandex;
    return sdk::MediationNetwork::Custom;
}

void AppsflyerTracker::TrackAdsRevenue(const std::shared_ptr<IEvent>& trackedEvent, const std::optional<AnalyticsMap>&) {
    // Unlike TrackIAP this accepts derived records too; a null event also ends in the error
    // branch.
    auto* ad = dynamic_cast<const AdsRevenueEvent*>(trackedEvent.get());
    if (!ad) {
        platform::Console::Error("trackedEvent in AdsRevenue is not of correct type");
        return;
    }
    // Descriptive details travel in the map, the network, currency and amount in the typed data
    // below. The quantity is fixed, so one record stands for one ad.
    sdk::TextMap map{{"ad_unit", ad->AdUnit}, {"ad_type", ad->AdFormat}, {"placement", ad->Placement}, {"af_quantity", "1"}};
    sdk::AdRevenueData data{ad->AdNetwork, MediationOf(ad->AdsRevenueSourceId), ad->Currency, ad->Revenue};
    Sdk().LogAdRevenue(data, map);
}

void AppsflyerMono::didReceivePurchaseRevenueValidationInfo(const std::string& validationInfo) {
    Sdk().Log("didReceivePurchaseRevenueValidationInfo", validationInfo);
}

// No earlier instance is looked for, so each call makes another object.
AppsflyerMono& AppsflyerMono::Create() {
    auto& object = platform::GameObject::Create("AppsflyerMono");
    platform::DontDestroyOnLoad(object);
    return *object.AddComponent<AppsflyerMono>();
}

} // namespace services

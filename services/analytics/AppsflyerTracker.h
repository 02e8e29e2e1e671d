// The tracker of the attribution SDK: starts it with the developer key and application id of the
// analytics configuration, sends events as text maps without waiting for remote values, passes
// changed user properties as additional data and the user id as the customer user id, and turns
// purchases and ad revenue into the SDK's own purchase event and ad-revenue report.
#pragma once

#include <memory>
#include <string>

#include "foundation/log/ILogService.h"
#include "platform/engine/Component.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "services/analytics/BaseTracker.h"

namespace services {

class AppsflyerTracker : public BaseTracker {
public:
    // The source id of the engine maker's own ad network.
    static constexpr const char* UnityAdsSource = AdRevenueConstants::ARSourceUnity;

    using Inject = platform::di::Deps<foundation::ILogService, platform::di::SignalBus, services::AnalyticConfig,
                                      AnalyticsEventCustomizationConfig>;
    AppsflyerTracker(std::shared_ptr<foundation::ILogService> logger, std::shared_ptr<platform::di::SignalBus> signalBus,
                     std::shared_ptr<services::AnalyticConfig> analyticConfig,
                     std::shared_ptr<AnalyticsEventCustomizationConfig> customizationConfig);

    platform::TaskCompletionSource<bool>& TrackerReady() override { return trackerReady; }
    const std::set<std::type_index>* IgnoreEvents() const override { return &customizationConfig->IgnoreEvents; }
    const std::set<std::string>* IncludeEvents() const override { return &customizationConfig->IncludeEvents; }
    const std::map<std::string, std::string>* CustomEventKeys() const override { return &customizationConfig->CustomEventKeys; }
    std::optional<std::map<std::type_index, EventDelegate>> CustomEventDelegates() override;
    void OnChangedProps(const AnalyticsMap& changedProps) override;
    void OnEvent(const std::string& name, const std::optional<AnalyticsMap>& data) override;
    platform::Task<bool> TrackerSetup() override;
    void SetUserId(const std::string& userId) override;

    void TrackIAP(const std::shared_ptr<IEvent>& trackedEvent, const std::optional<AnalyticsMap>& data);
    void TrackAdsRevenue(const std::shared_ptr<IEvent>& trackedEvent, const std::optional<AnalyticsMap>& data);
    static platform::sdk::MediationNetwork MediationOf(const std::string& sourceId);

private:
    platform::TaskCompletionSource<bool> trackerReady;
    std::shared_ptr<foundation::ILogService> logger;
    std::shared_ptr<AnalyticsEventCustomizationConfig> customizationConfig;

public:
    BOOST_DESCRIBE_CLASS(AppsflyerTracker, (BaseTracker), (), (), ())
};

// The SDK's callback object: it hands the purchase-revenue validations the SDK reports to the
// SDK's log. Create() makes it on an object of its own that survives scene changes; nothing in the
// game creates it, and the tracker starts the SDK without one.
class AppsflyerMono : public platform::Component, public platform::sdk::IAttributionCallbackObject {
public:
    void didReceivePurchaseRevenueValidationInfo(const std::string& validationInfo) override;
    static AppsflyerMono& Create();
};

} // namespace services

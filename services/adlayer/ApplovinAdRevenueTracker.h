// Turns every paid impression the ad mediation SDK reports into one AdsRevenueEvent: raised as
// AdRevenueSignal first, then tracked through the analytics service.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Subscription.h"
#include "platform/di/Deps.h"
#include "platform/di/SignalBus.h"
#include "platform/sdk/ads/AdMediationSdk.h"
#include "services/ads/AdContracts.h"
#include "services/analytics/AnalyticServices.h"

namespace services {

class ApplovinAdRevenueTracker : public IAdRevenueTracker {
public:
    using Inject = platform::di::Deps<IAnalyticServices, platform::di::SignalBus>;
    ApplovinAdRevenueTracker(std::shared_ptr<IAnalyticServices> analyticServices, std::shared_ptr<platform::di::SignalBus> signalBus);
    ~ApplovinAdRevenueTracker() override;

    void OnAdRevenuePaidEvent(const std::string& adUnitId, const platform::sdk::SdkAdInfo* adInfo);

private:
    std::shared_ptr<IAnalyticServices> analyticServices;
    std::shared_ptr<platform::di::SignalBus> signalBus;
    std::vector<platform::Subscription> sdkSubscriptions;

public:
    BOOST_DESCRIBE_CLASS(ApplovinAdRevenueTracker, (IAdRevenueTracker), (), (), ())
};

} // namespace services

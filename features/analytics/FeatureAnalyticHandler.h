// Turns the game's and the ad layer's signals into analytics events and user properties. What an
// event looks like is the one event factory's choice: for each signal the handler asks it for the
// event, sets user properties under the names it gives, adds a few free-form events of its own
// and hands each event to the analytics service. An error of a factory reaches whoever raised the
// signal. Construction fails unless exactly one factory is bound. It holds its subscriptions from
// Initialize until Dispose (or until it goes away), and keeps no state between signals.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "features/analytics/IFeatureBaseAnalyticEventFactory.h"
#include "features/controllers/FeatureInventoryDataControllerData.h"
#include "features/controllers/FeatureLevelDataControllerData.h"
#include "platform/core/Subscription.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "platform/di/SignalBus.h"
#include "services/ads/AdSignals.h"
#include "services/analytics/AnalyticServices.h"

namespace features {

class FeatureAnalyticHandler : public platform::di::IInitializable, public platform::di::IDisposable {
public:
    using Factories = std::vector<std::shared_ptr<IFeatureBaseAnalyticEventFactory>>;
    using Inject = platform::di::Deps<platform::di::ByRef<platform::di::SignalBus>, services::IAnalyticServices,
                                      platform::di::All<IFeatureBaseAnalyticEventFactory>,
                                      platform::di::ByRef<FeatureLevelDataControllerData>,
                                      platform::di::ByRef<FeatureInventoryDataControllerData>>;
    FeatureAnalyticHandler(platform::di::SignalBus& signalBus, std::shared_ptr<services::IAnalyticServices> analyticServices,
                           Factories analyticEventFactories, FeatureLevelDataControllerData& featureLevelDataControllerData,
                           FeatureInventoryDataControllerData& featureInventoryDataControllerData);

    void Initialize() final;
    void Dispose() final;

    // The one road by which the handler's events leave; a nameless CustomEvent is dropped.
    void Track(std::shared_ptr<services::IEvent> trackEvent);
    void DoAnalyticWithFactories(const std::function<void(IFeatureBaseAnalyticEventFactory&)>& action);

    // "Enter_" and the presenter's short type name without "Screen", "Popup" and "Presenter".
    static std::string ScreenEntryName(const std::string& presenterTypeName);

protected:
    virtual void InterstitialAdDisplayedHandler(const services::InterstitialAdDisplayedSignal& signal);

    services::UserProperties& Properties() { return analyticServices->UserProperties(); }
    int32_t CurrentLevelNumber();
    void TrackFreeForm(const std::string& eventName);

private:
    template <class S, class F>
    void On(F&& handler);

    platform::di::SignalBus& signalBus;
    const std::shared_ptr<services::IAnalyticServices> analyticServices;
    const Factories analyticEventFactories;
    FeatureLevelDataControllerData& featureLevelDataControllerData;
    FeatureInventoryDataControllerData& featureInventoryDataControllerData;
    std::vector<platform::Subscription> subscriptions;

public:
    BOOST_DESCRIBE_CLASS(FeatureAnalyticHandler, (platform::di::IInitializable, platform::di::IDisposable), (), (), ())
};

} // namespace features

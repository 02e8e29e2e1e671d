// The game's one analytics event factory: the base factory with the publisher's naming table for
// the attribution tracker (nine record types it never receives, fourteen renames). The analytics
// tracker keeps the base's empty table.
#pragma once

#include <memory>

#include <boost/describe.hpp>

#include "features/analytics/FeatureBaseAnalyticEventFactory.h"
#include "platform/di/Deps.h"

namespace features::Tallmark {

class TallmarkAnalyticEventFactory : public FeatureBaseAnalyticEventFactory {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus, services::IAnalyticServices>;
    TallmarkAnalyticEventFactory(std::shared_ptr<platform::di::SignalBus> signalBus,
                                 std::shared_ptr<services::IAnalyticServices> analyticServices);

    CustomizationConfig AppsFlyerAnalyticsEventCustomizationConfig() const override { return appsFlyerConfig; }
    void SetAppsFlyerAnalyticsEventCustomizationConfig(CustomizationConfig config) override {
        appsFlyerConfig = std::move(config);
    }

    // The publisher's table: filled once, never changed after.
    static CustomizationConfig PublisherAppsFlyerConfig();

private:
    CustomizationConfig appsFlyerConfig;

public:
    BOOST_DESCRIBE_CLASS(TallmarkAnalyticEventFactory, (FeatureBaseAnalyticEventFactory), (), (), ())
};

} // namespace features::Tallmark

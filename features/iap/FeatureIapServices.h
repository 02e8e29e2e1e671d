// The purchase facade: hands the shop packs to the store once the tables are loaded, starts
// purchases, and on every successful or restored purchase records the owned pack, reports the
// transaction to every analytics service and grants the pack's rewards (again on every purchase).
// A product without a pack row is refused before the store is asked: the failure callback runs,
// the error is logged, and nothing is recorded or granted.
#pragma once

#include <boost/describe.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "features/blueprints/FeatureShopPackBlueprint.h"
#include "features/controllers/FeatureIAPOwnerPackControllerData.h"
#include "features/rewarddispatch/FeatureRewardHandler.h"
#include "foundation/log/ILogService.h"
#include "platform/core/Subscription.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/GameObject.h"
#include "services/analytics/AnalyticServices.h"
#include "services/purchase/IIapServices.h"
#include "services/purchase/PurchaseSignals.h"

namespace features {

class FeatureIapServices : public platform::di::IInitializable, public platform::di::IDisposable {
public:
    using ProductCallback = services::IIapServices::ProductCallback;

    using Inject = platform::di::Deps<platform::di::ByRef<platform::di::SignalBus>, foundation::ILogService,
                                      FeatureIAPOwnerPackControllerData, platform::di::ByRef<FeatureShopPackBlueprint>,
                                      services::IIapServices, platform::di::All<services::IAnalyticServices>,
                                      FeatureRewardHandler>;
    FeatureIapServices(platform::di::SignalBus& signalBus, std::shared_ptr<foundation::ILogService> logger,
                       std::shared_ptr<FeatureIAPOwnerPackControllerData> featureIAPOwnerPackControllerData,
                       FeatureShopPackBlueprint& featureShopPackBlueprint, std::shared_ptr<services::IIapServices> iapServices,
                       std::vector<std::shared_ptr<services::IAnalyticServices>> analyticServicesList,
                       std::shared_ptr<FeatureRewardHandler> featureRewardHandler);

    void Initialize() override;
    void Dispose() override;

    // `source` is where the reward animations start. onFail gets the product id.
    void BuyProduct(platform::Ref<platform::GameObject> source, const std::string& productId, ProductCallback onComplete = {},
                    ProductCallback onFail = {});
    void RestorePurchase(std::function<void()> onComplete);
    services::ProductData GetProductData(const std::string& productId);
    std::string GetPriceById(const std::string& productId, const std::string& defaultPrice);
    // The product's pack has been bought at least once.
    bool IsProductOwned(const std::string& productId) const;

private:
    void OnBlueprintLoaded();
    void OnHandleRestorePurchase(const services::OnRestorePurchaseCompleteSignal& signal);
    void OnPurchaseComplete(const std::string& productId, platform::Ref<platform::GameObject> source);

    platform::di::SignalBus& signalBus;
    std::shared_ptr<foundation::ILogService> logger;
    std::shared_ptr<FeatureIAPOwnerPackControllerData> featureIAPOwnerPackControllerData;
    FeatureShopPackBlueprint& featureShopPackBlueprint;
    std::shared_ptr<services::IIapServices> iapServices;
    std::vector<std::shared_ptr<services::IAnalyticServices>> analyticServicesList;
    std::shared_ptr<FeatureRewardHandler> featureRewardHandler;
    platform::Subscription blueprintLoaded_;
    platform::Subscription restored_;

    BOOST_DESCRIBE_CLASS(FeatureIapServices, (platform::di::IInitializable, platform::di::IDisposable), (), (),
                         (logger, featureIAPOwnerPackControllerData, iapServices, featureRewardHandler))
};

} // namespace features

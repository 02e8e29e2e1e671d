/*
 * Connects the shop pack blueprint to the store and turns finished purchases into ownership,
 * analytics events and rewards. Once the blueprint has loaded, its packs are registered with the
 * store as products. Bought and restored products then meet in OnPurchaseComplete, which grants
 * only what the blueprint lists. Initialize has to run before the blueprint signal fires, because
 * the products are registered in answer to that signal.
 */
#include "features/iap/FeatureIapServices.h"

#include <map>
#include <utility>

#include "blueprint/flow/BlueprintSignals.h"
#include "services/analytics/AnalyticsEvents.h"

namespace features {

// Only stores the collaborators; nothing is listened to until Initialize.
FeatureIapServices::FeatureIapServices(platform::di::SignalBus& signalBus, std::shared_ptr<foundation::ILogService> logger,
                                       std::shared_ptr<FeatureIAPOwnerPackControllerData> featureIAPOwnerPackControllerData,
                                       FeatureShopPackBlueprint& featureShopPackBlueprint,
                                       std::shared_ptr<services::IIapServices> iapServices,
                                       std::vector<std::shared_ptr<services::IAnalyticServices>> analyticServicesList,
                                       std::shared_ptr<FeatureRewardHandler> featureRewardHandler)
    : signalBus(signalBus),
      logger(std::move(logger)),
      featureIAPOwnerPackControllerData(std::move(featureIAPOwnerPackControllerData)),
      featureShopPackBlueprint(featureShopPackBlueprint),
      iapServices(std::move(iapServices)),
      analyticServicesList(std::move(analyticServicesList)),
      featureRewardHandler(std::move(featureRewardHandler)) {}

void FeatureIapServices::Initialize() {
    blueprintLoaded_ = signalBus.Subscribe<blueprint::LoadBlueprintDataSucceedSignal>([this] { OnBlueprintLoaded(); });
    restored_ = signalBus.Subscribe<services::OnRestorePurchaseCompleteSignal>(
        [this](const services::OnRestorePurchaseCompleteSignal& signal) { OnHandleRestorePurchase(signal); });
}

// Assigning empty subscriptions drops the held ones, which ends both reactions.
void FeatureIapServices::Dispose() {
    blueprintLoaded_ = {};
    restored_ = {};
}

void FeatureIapServices::OnBlueprintLoaded() {
    std::map<std::string, services::IAPModel> products;
    // Keyed by pack id, so if two packs share an id the later one replaces the earlier.
    for (const auto& pack : featureShopPackBlueprint.GetPack()) products[pack.Id] = services::IAPModel{pack.Id, pack.ProductType};
    iapServices->InitIapServices(products, "production");
}

void FeatureIapServices::BuyProduct(platform::Ref<platform::GameObject> source, const std::string& productId,
                                    ProductCallback onComplete, ProductCallback onFail) {
    std::string line = "BuyProduct ";
    line += productId;
    logger->Warning(line);
    if (!featureShopPackBlueprint.contains(productId)) {
        // Refused before the store is asked, so nothing is charged for a pack that grants nothing.
        std::string error = "BuyProduct ";
        error += productId;
        error += " failed: no shop pack has this product id";
        logger->Error(error);
        if (onFail) onFail(productId);
        return;
    }
    // The callback captures this object, so it must outlive the store's answer. The grant comes
    // before onComplete, so for a listed pack the caller's code already finds ownership recorded
    // and rewards handed over.
    iapServices->BuyProductID(
        productId,
        [this, source, onComplete = std::move(onComplete)](const std::string& bought) {
            OnPurchaseComplete(bought, source);
            if (onComplete) onComplete(bought);
        },
        std::move(onFail));
}

// The restored products are not passed to onComplete; they are granted through the restore signal.
void FeatureIapServices::RestorePurchase(std::function<void()> onComplete) { iapServices->RestorePurchases(std::move(onComplete)); }

services::ProductData FeatureIapServices::GetProductData(const std::string& productId) {
    return iapServices->GetProductData(productId);
}

std::string FeatureIapServices::GetPriceById(const std::string& productId, const std::string& defaultPrice) {
    return iapServices->GetPriceById(productId, defaultPrice);
}

// Both conditions must hold: a pack recorded as owned but no longer in the blueprint counts as not
// owned.
bool FeatureIapServices::IsProductOwned(const std::string& productId) const {
    return featureShopPackBlueprint.contains(productId) && featureIAPOwnerPackControllerData->IsOwnerPack(productId);
}

// A restored product has no UI object it was bought from, so the source is empty.
void FeatureIapServices::OnHandleRestorePurchase(const services::OnRestorePurchaseCompleteSignal& signal) {
    OnPurchaseComplete(signal.ProductID, {});
}

// The shared end of buying and restoring. An id without a blueprint row is logged and leaves
// before ownership, analytics or rewards are touched.
void FeatureIapServices::OnPurchaseComplete(const std::string& productId, platform::Ref<platform::GameObject> source) {
    auto row = featureShopPackBlueprint.find(productId);
    if (row == featureShopPackBlueprint.end()) {
        std::string error = "Purchase of ";
        error += productId;
        error += " not granted: no shop pack has this product id";
        logger->Error(error);
        return;
    }
    featureIAPOwnerPackControllerData->AddPack(productId);
    auto productData = iapServices->GetProductData(productId);
    // Each service gets an event object of its own, so a change one makes to it cannot reach the
    // next. With no services registered nothing is tracked and the rewards still follow.
    for (const auto& analytics : analyticServicesList) {
        auto event = std::make_shared<services::IapTransactionDidSucceed>();
        event->OfferSku = productId;
        event->CurrencyCode = productData.CurrencyCode;
        event->Price = productData.Price.ToDouble();
        analytics->Track(event);
    }
    featureRewardHandler->AddRewardsWithPackId(productId, row->second.RewardIdToRewardDatas, source);
}

} // namespace features

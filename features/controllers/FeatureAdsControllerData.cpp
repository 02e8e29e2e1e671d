/*
 * Reads and raises the two ad counters directly in the shared FeatureAdsData record, so whoever
 * else holds that record sees each change at once. The record also names this controller as its
 * type through the registry.
 */
#include "features/controllers/FeatureAdsControllerData.h"

namespace features {

const platform::TypeInfo* FeatureAdsData::ControllerType() const {
    return platform::TypeRegistry::Instance().Find<FeatureAdsControllerData>();
}

FeatureAdsControllerData::FeatureAdsControllerData(std::shared_ptr<FeatureAdsData> featureAdsData)
    : featureAdsData(std::move(featureAdsData)) {}

int32_t FeatureAdsControllerData::WatchInterstitialAdsCount() const { return featureAdsData->WatchedInterstitialAds; }
int32_t FeatureAdsControllerData::WatchRewardedAdsCount() const { return featureAdsData->WatchedRewardedAds; }
int32_t FeatureAdsControllerData::WatchedAdsCount() const {
    // Summed on each call, so the total cannot drift from the two counters.
    return featureAdsData->WatchedInterstitialAds + featureAdsData->WatchedRewardedAds;
}

void FeatureAdsControllerData::UpdateWatchedInterstitialAds() { ++featureAdsData->WatchedInterstitialAds; }
void FeatureAdsControllerData::UpdateWatchedRewardedAds() { ++featureAdsData->WatchedRewardedAds; }

} // namespace features

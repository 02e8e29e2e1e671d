/*
 * Thin adapters that let the stage talk to the feature template through its own narrow interfaces.
 * Calls go straight to the wrapped service with the same arguments, so readiness, refusals and
 * callback timing are decided there.
 */
#include "game/stage/GameStageServices.h"

#include "features/ads/FeatureAdsServices.h"
#include "features/timemark/TimeMarkService.h"

namespace game {

// The facade is shared, not copied, and is used without a null check, so it must be present.
FeatureGameAdsServices::FeatureGameAdsServices(std::shared_ptr<features::FeatureAdsServices> featureAdsServices_)
    : featureAdsServices(std::move(featureAdsServices_)) {}

bool FeatureGameAdsServices::IsInterstitialAdReady(const std::string& place) { return featureAdsServices->IsInterstitialAdReady(place); }

// The callback is moved on to the facade and does not refer to this adapter, so it does not depend
// on the adapter's lifetime.
bool FeatureGameAdsServices::ShowInterstitialAd(const std::string& place, std::function<void(bool)> onShowInterstitialFinished,
                                                bool force) {
    return featureAdsServices->ShowInterstitialAd(place, std::move(onShowInterstitialFinished), force);
}

void FeatureGameAdsServices::ShowRewardedAd(const std::string& place, std::function<void()> onComplete, std::function<void()> onFail) {
    featureAdsServices->ShowRewardedAd(place, std::move(onComplete), std::move(onFail));
}

void FeatureGameAdsServices::CheckToShowCollapseOrMRect(std::type_index screenType, std::string_view screenName,
                                                         services::AdViewPosition adViewPosition) {
    featureAdsServices->CheckToShowCollapseOrMRect(screenType, screenName, adViewPosition);
}

FeatureGameTimeMarks::FeatureGameTimeMarks(std::shared_ptr<features::TimeMarkService> timeMarkService_)
    : timeMarkService(std::move(timeMarkService_)) {}

// Hands back the service's own task without awaiting it, so the caller does the waiting and
// receives its outcome.
platform::Task<platform::ReactiveProperty<float>> FeatureGameTimeMarks::GetOrCreateTimeSpan(std::string key) {
    return timeMarkService->GetOrCreateTimeSpan(std::move(key));
}

void FeatureGameTimeMarks::RemoveTimeMark(const std::string& key) { timeMarkService->RemoveTimeMark(key); }

} // namespace game

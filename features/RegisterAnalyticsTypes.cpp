// The feature analytics events, their factories and the handler that sends them.
#include "features/RegisterTypeGroups.h"

#include "features/analytics/FeatureAnalyticEvents.h"
#include "features/analytics/FeatureAnalyticHandler.h"
#include "features/analytics/FeatureBaseAnalyticEventFactory.h"
#include "features/analytics/IFeatureBaseAnalyticEventFactory.h"
#include "features/analytics/TallmarkAnalyticEventFactory.h"
#include "platform/di/Injectable.h"

namespace features {

// Events are listed by type one at a time, so a new event class needs its own line here to be
// registered by this function. The entries run from interstitial, rewarded and app-open ads
// through levels, currency, tutorial and buildings to the factories and the handler.
void RegisterAnalyticsTypes(platform::TypeRegistry& registry) {
    registry.Register<InterstitialAdEligibleEvent>();
    registry.Register<InterstitialAdDisplayedEvent>();
    registry.Register<InterstitialAdClosedEvent>();
    registry.Register<InterstitialAdDisplayedFailedEvent>();
    registry.Register<InterstitialAdClickedEvent>();
    registry.Register<InterstitialAdDownloadedEvent>();
    registry.Register<InterstitialAdLoadFailedEvent>();
    registry.Register<InterstitialAdCalledEvent>();
    registry.Register<RewardedAdEligibleEvent>();
    registry.Register<RewardedAdOfferEvent>();
    registry.Register<RewardedAdLoadedEvent>();
    registry.Register<RewardedAdLoadFailedEvent>();
    registry.Register<RewardedAdCalledEvent>();
    registry.Register<RewardedAdDisplayedEvent>();
    // This name has no Event suffix, and neither do RewardedAdLoadClicked, RewardAdFailed or the
    // two Quillmer types below, so a search for the suffix misses them.
    registry.Register<RewardedAdCompleted>();
    registry.Register<RewardedSkippedEvent>();
    registry.Register<RewardedAdLoadClicked>();
    registry.Register<RewardAdFailed>();
    registry.Register<AppOpenCalledEvent>();
    registry.Register<AppOpenEligibleEvent>();
    registry.Register<AppOpenLoadFailedEvent>();
    registry.Register<AppOpenLoadedEvent>();
    registry.Register<AppOpenClosedEvent>();
    registry.Register<AppOpenFailedEvent>();
    registry.Register<AppOpenOpenedEvent>();
    registry.Register<AppOpenClickedEvent>();
    registry.Register<LevelStartEvent>();
    registry.Register<LevelWinEvent>();
    registry.Register<LevelLoseEvent>();
    registry.Register<FirstWinEvent>();
    registry.Register<LevelSkippedEvent>();
    registry.Register<EarnVirtualCurrencyEvent>();
    registry.Register<SpendVirtualCurrencyEvent>();
    registry.Register<TutorialCompletionEvent>();
    registry.Register<BuildingUnlockEvent>();
    // The qualifier is needed because these two types live in a nested scope, apart from the
    // similar building and tutorial events above.
    registry.Register<Quillmer::FeatureBuildingUnlock>();
    registry.Register<Quillmer::GameTutorialCompletion>();
    // The factory interface and the base factory are registered as plain types, in the same way as
    // the events.
    registry.Register<IFeatureBaseAnalyticEventFactory>();
    registry.Register<FeatureBaseAnalyticEventFactory>();
    // The concrete factory and the handler go through the injection helper instead of plain
    // Register, which sets them apart from the event types above.
    platform::di::RegisterInjectable<Tallmark::TallmarkAnalyticEventFactory>(registry);
    platform::di::RegisterInjectable<FeatureAnalyticHandler>(registry);
}

} // namespace features

/*
 * Supplies the attribution tracker's naming table for this game and leaves event creation to the
 * base factory. The constructor builds the table once and keeps it in the instance, where the
 * getter hands it out and the setter can swap it. The table has two parts: record types to hold
 * back, and new names for records that are sent.
 */
#include "features/analytics/TallmarkAnalyticEventFactory.h"

#include "features/analytics/FeatureAnalyticEvents.h"

namespace features::Tallmark {

TallmarkAnalyticEventFactory::TallmarkAnalyticEventFactory(std::shared_ptr<platform::di::SignalBus> signalBus,
                                                           std::shared_ptr<services::IAnalyticServices> analyticServices)
    : FeatureBaseAnalyticEventFactory(std::move(signalBus), std::move(analyticServices)),
      appsFlyerConfig(PublisherAppsFlyerConfig()) {}

// Makes a new table on each call, so two factories never share one and changing one leaves the
// other alone.
CustomizationConfig TallmarkAnalyticEventFactory::PublisherAppsFlyerConfig() {
    auto config = std::make_shared<services::AnalyticsEventCustomizationConfig>();
    // These entries are types, so the compiler catches a renamed or removed record. typeid also
    // needs the complete class, hence the include of the event header.
    config->IgnoreEvents = {
        typeid(services::GameStarted),       typeid(InterstitialAdClickedEvent),     typeid(RewardedAdLoadFailedEvent),
        typeid(RewardedAdOfferEvent),        typeid(RewardedAdLoadClicked),          typeid(Quillmer::GameTutorialCompletion),
        typeid(InterstitialAdCalledEvent),   typeid(RewardedAdCalledEvent),          typeid(RewardedAdCompleted),
    };
    // These keys are plain record names without a namespace, and the compiler does not check them:
    // if LevelWinEvent were renamed, its entry would still compile but no longer match the
    // record's name.
    config->CustomEventKeys = {
        {"BannerShown", "af_banner_displayed"},
        {"GameTutorialCompletion", "af_tutorial_completion"},
        {"LevelWinEvent", "af_level_achieved"},
        {"InterstitialAdEligibleEvent", "af_inters_logicgame"},
        {"InterstitialAdDownloadedEvent", "af_inters_successfullyloaded"},
        {"InterstitialAdCalledEvent", "af_inters_api_called"},
        {"InterstitialAdDisplayedEvent", "af_inters_displayed"},
        {"RewardedAdEligibleEvent", "af_rewarded_logicgame"},
        {"RewardedAdLoadedEvent", "af_rewarded_successfullyloaded"},
        {"RewardedAdCalledEvent", "af_rewarded_api_called"},
        {"RewardedAdDisplayedEvent", "af_rewarded_displayed"},
        {"RewardedAdCompleted", "af_rewarded_ad_completed"},
        {"MRecAdDisplayedSignal", "af_mrec_displayed"},
        {"AppOpenLoadedSignal", "af_appopen_displayed"},
    };
    return config;
}

} // namespace features::Tallmark

/*
 * Connects the signal bus to the analytics service. Initialize starts the service and registers
 * the callbacks; an arriving signal then runs its callback synchronously, which typically asks the
 * factory for an event, after setting any user properties that belong to it, and gives the event
 * to Track. Track has the factory refresh its own properties, drops empty events and passes the
 * rest to the service. Level and currency figures are read from the two data controllers while the
 * signal is handled, so a report shows what they hold at that moment. Dispose drops the callbacks
 * again.
 */
#include "features/analytics/FeatureAnalyticHandler.h"

#include <stdexcept>

#include <boost/core/demangle.hpp>

#include "features/signals/FeatureSignals.h"
#include "platform/core/TypeName.h"
#include "platform/core/TypeRegistry.h"
#include "ui/screenflow/ScreenFlowSignals.h"

namespace features {

namespace {
// Looks up the dynamic type behind the interface reference, so the concrete presenter is named. A
// type found in the registry gives its registered name unchanged; any other type falls back to the
// demangled C++ name, shortened.
std::string ShortRuntimeName(const ui::IScreenPresenter& presenter) {
    if (auto* type = platform::TypeRegistry::Instance().Find(typeid(presenter))) return type->name;
    return platform::ShortTypeName(boost::core::demangle(typeid(presenter).name()));
}

// The word must not be empty: find would match it at the same position forever and the loop would
// not end.
void RemoveEvery(std::string& text, const std::string& word) {
    // The search resumes at the cut, not at the start, so a word formed by joining the text on
    // both sides of the cut stays: removing "Screen" from "ScrScreeneen" leaves "Screen".
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at)) text.erase(at, word.size());
}
} // namespace

FeatureAnalyticHandler::FeatureAnalyticHandler(platform::di::SignalBus& bus,
                                               std::shared_ptr<services::IAnalyticServices> services,
                                               Factories factories, FeatureLevelDataControllerData& levels,
                                               FeatureInventoryDataControllerData& inventory)
    : signalBus(bus),
      analyticServices(std::move(services)),
      analyticEventFactories(std::move(factories)),
      featureLevelDataControllerData(levels),
      featureInventoryDataControllerData(inventory) {
    // The checks read the member because the parameter has already been moved from in the
    // initializer list.
    if (analyticEventFactories.empty())
        throw std::runtime_error(
            "Error: No analytic event factory found. Please add one into (Project Setting/Script Define Symbols).");
    // With zero and several factories both refused, the loops over the factories below run their
    // body exactly once, so an event is not sent twice for one signal.
    if (analyticEventFactories.size() > 1)
        throw std::runtime_error("Error: More than one analytic event factory found. Please remove one of them (Project "
                                 "Setting/Script Define Symbols).");
}

// Defined in this source file, as its uses are here; S has to be named by the caller, while F is
// deduced from the callback.
template <class S, class F>
void FeatureAnalyticHandler::On(F&& handler) {
    subscriptions.push_back(signalBus.Subscribe<S>(std::forward<F>(handler)));
}

// Every call adds a full set of subscriptions, so a second call without Dispose in between would
// report each signal twice.
void FeatureAnalyticHandler::Initialize() {
    using namespace services;
    using Factory = IFeatureBaseAnalyticEventFactory;
    // The service is started before the first subscription, so no signal can bring an event to it
    // through these callbacks ahead of Start.
    analyticServices->Start();
    // Runs `work(factory, signal)` once per factory.
    auto each = [this](auto work) {
        // The outer lambda is stored in a subscription and outlives this method, so it holds its
        // own copy of the work. The inner one may capture by reference because
        // DoAnalyticWithFactories has finished with it when it returns.
        return [this, work](const auto& signal) { DoAnalyticWithFactories([&](Factory& f) { work(f, signal); }); };
    };

    On<FeatureTutorialCompletionSignal>(each([this](Factory& f, const FeatureTutorialCompletionSignal& s) {
        Track(f.TutorialCompletion(s.Success, s.TutorialId));
    }));
    On<FeatureLevelStartedSignal>(each([this](Factory& f, const FeatureLevelStartedSignal& s) {
        // The property takes the controller's current level, while the event below takes the level
        // named by the signal; the two come from different sources and need not be equal.
        Properties().Set(f.LastLevelProperty(), CurrentLevelNumber());
        // The balance is dereferenced without a check, so the inventory has to hold a "Coin"
        // record whenever a level starts.
        Track(f.LevelStart(s.Level, featureInventoryDataControllerData.GetCurrencyData("Coin")->Value));
        TrackFreeForm("play_level_" + std::to_string(s.Level));
    }));
    On<FeatureLevelEndedSignal>([this](const FeatureLevelEndedSignal& s) {
        // Fetched once, before the factory is asked, and dereferenced below, so a record must
        // exist for the ended level.
        auto record = featureLevelDataControllerData.GetLevelData(s.Level);
        DoAnalyticWithFactories([&](Factory& f) {
            Properties().Set(f.LevelMaxProperty(), featureLevelDataControllerData.MaxLevel());
            if (s.IsWin) Track(f.LevelWin(s.Level, s.Time, record->WinCount));
            else Track(f.LevelLose(s.Level, s.Time, record->LoseCount));
            // The count is read as it stands when the signal arrives. A win with WinCount 1 sends
            // both LevelWin and FirstWin; with WinCount 2 it sends LevelWin alone.
            if (s.IsWin && record->WinCount == 1) Track(f.FirstWin(s.Level, s.Time));
        });
    });
    On<FeatureLevelSkippedSignal>(each([this](Factory& f, const FeatureLevelSkippedSignal& s) {
        Track(f.LevelSkipped(s.Level, s.Time));
    }));
    On<FeatureOnUpdateCurrencySignal>(each([this](Factory& f, const FeatureOnUpdateCurrencySignal& s) {
        // Spending is derived, not stored: with 100 earned in total and 30 left, the spent
        // property becomes 70. The property names do not depend on the currency id, so they show
        // the currency that changed last. No event is sent here, only a property is set.
        auto currency = featureInventoryDataControllerData.GetCurrencyData(s.Id);
        // A change of zero counts as spending.
        if (s.Amount <= 0) Properties().Set(f.TotalVirtualCurrencySpentProperty(), currency->TotalEarned - currency->Value);
        else Properties().Set(f.TotalVirtualCurrencyEarnedProperty(), currency->TotalEarned);
    }));
    On<ui::ScreenShowSignal>([this](const ui::ScreenShowSignal& s) {
        // The factory has no part in this event. Without a presenter the name is just "Enter_",
        // which is not empty and therefore still passes Track.
        TrackFreeForm(ScreenEntryName(s.ScreenPresenter ? ShortRuntimeName(*s.ScreenPresenter) : std::string()));
    });
    On<FeaturePreProcessButtonClickSignal>(each([this](Factory& f, const FeaturePreProcessButtonClickSignal& s) {
        Track(f.ButtonClick(s.ScreenPresenter, s.ScreenViewName));
    }));

    On<InterstitialAdEligibleSignal>(each([this](Factory& f, const InterstitialAdEligibleSignal& s) {
        Track(f.InterstitialEligible(s.Placement));
        // A second event with the placement in its name goes out beside the factory's own:
        // placement "Home" gives "Inters_Eligible_Home".
        TrackFreeForm("Inters_Eligible_" + s.Placement);
    }));
    On<InterstitialAdCalledSignal>(each([this](Factory& f, const InterstitialAdCalledSignal& s) {
        Track(f.InterstitialCalled(s.Placement));
    }));
    On<InterstitialAdClickedSignal>(each([this](Factory& f, const InterstitialAdClickedSignal& s) {
        Track(f.InterstitialClick(s.Placement));
    }));
    On<InterstitialAdLoadedSignal>(each([this](Factory& f, const InterstitialAdLoadedSignal& s) {
        Track(f.InterstitialDownloaded(s.Placement, s.LoadingMilis));
    }));
    On<InterstitialAdLoadFailedSignal>(each([this](Factory& f, const InterstitialAdLoadFailedSignal& s) {
        Track(f.InterstitialDownloadFailed(s.Placement, s.Message, s.LoadingMilis));
    }));
    // Goes through the virtual method, so a derived handler can replace this reaction without
    // touching the subscription.
    On<InterstitialAdDisplayedSignal>([this](const InterstitialAdDisplayedSignal& s) { InterstitialAdDisplayedHandler(s); });
    On<InterstitialAdClosedSignal>(each([this](Factory& f, const InterstitialAdClosedSignal& s) {
        Track(f.InterstitialShowCompleted(0, s.Placement));
    }));

    On<RewardedInterstitialAdCompletedSignal>(each([this](Factory& f, const RewardedInterstitialAdCompletedSignal& s) {
        Properties().Set(f.LastAdsPlacementProperty(), s.Placement);
        Properties().Set(f.TotalRewardedAdsProperty(), s.Placement);
        // The base factory declines this event, so unless a game overrides it only the two
        // properties above change.
        Track(f.RewardedInterstitialAdDisplayed(CurrentLevelNumber(), s.Placement));
    }));
    On<RewardedAdOfferSignal>(each([this](Factory& f, const RewardedAdOfferSignal& s) {
        Track(f.RewardedVideoOffer(s.Placement));
    }));
    On<RewardedAdEligibleSignal>(each([this](Factory& f, const RewardedAdEligibleSignal& s) {
        Track(f.RewardedVideoEligible(s.Placement));
        TrackFreeForm("Reward_Eligible_" + s.Placement);
    }));
    On<RewardedAdCalledSignal>(each([this](Factory& f, const RewardedAdCalledSignal& s) {
        Track(f.RewardedVideoCalled(s.Placement));
    }));
    On<RewardedAdClickedSignal>(each([this](Factory& f, const RewardedAdClickedSignal& s) {
        Track(f.RewardedVideoClick(s.Placement));
    }));
    On<RewardedAdDisplayedSignal>(each([this](Factory& f, const RewardedAdDisplayedSignal& s) {
        Properties().Set(f.LastAdsPlacementProperty(), s.Placement);
        Properties().Set(f.TotalRewardedAdsProperty(), s.Placement);
        Track(f.RewardedVideoShow(CurrentLevelNumber(), s.Placement));
        TrackFreeForm("Reward_Display_" + s.Placement);
    }));
    On<RewardedAdLoadFailedSignal>(each([this](Factory& f, const RewardedAdLoadFailedSignal& s) {
        Track(f.RewardedVideoShowFail(s.Placement, s.Message));
    }));
    On<RewardedAdLoadedSignal>(each([this](Factory& f, const RewardedAdLoadedSignal& s) {
        Track(f.RewardedVideoDownloaded(s.Placement, s.LoadingTime));
    }));
    // Completed and skipped ads share one factory method; the last argument tells them apart, and
    // the level is passed as 0.
    On<RewardedAdCompletedSignal>(each([this](Factory& f, const RewardedAdCompletedSignal& s) {
        Track(f.RewardedVideoShowCompleted(0, s.Placement, true));
    }));
    On<RewardedSkippedSignal>(each([this](Factory& f, const RewardedSkippedSignal& s) {
        Track(f.RewardedVideoShowCompleted(0, s.Placement, false));
    }));

    On<AppOpenFullScreenContentOpenedSignal>(
        each([this](Factory& f, const AppOpenFullScreenContentOpenedSignal&) { Track(f.AppOpenFullScreenContentOpened()); }));
    On<AppOpenFullScreenContentFailedSignal>(
        each([this](Factory& f, const AppOpenFullScreenContentFailedSignal&) { Track(f.AppOpenFullScreenContentFailed()); }));
    On<AppOpenFullScreenContentClosedSignal>(
        each([this](Factory& f, const AppOpenFullScreenContentClosedSignal&) { Track(f.AppOpenFullScreenContentClosed()); }));
    On<AppOpenLoadedSignal>(each([this](Factory& f, const AppOpenLoadedSignal&) { Track(f.AppOpenLoaded()); }));
    On<AppOpenLoadFailedSignal>(each([this](Factory& f, const AppOpenLoadFailedSignal&) { Track(f.AppOpenLoadFailed()); }));
    On<AppOpenEligibleSignal>(each([this](Factory& f, const AppOpenEligibleSignal&) { Track(f.AppOpenEligible()); }));
    On<AppOpenCalledSignal>(each([this](Factory& f, const AppOpenCalledSignal&) { Track(f.AppOpenCalled()); }));
    On<AppOpenClickedSignal>(each([this](Factory& f, const AppOpenClickedSignal&) { Track(f.AppOpenClicked()); }));
    // Ad revenue is reported by the factory itself, and a shown popup reports nothing.
}

void FeatureAnalyticHandler::Dispose() { subscriptions.clear(); }

// An override replaces the whole reaction: both properties, the factory's event and the free-form
// one.
void FeatureAnalyticHandler::InterstitialAdDisplayedHandler(const services::InterstitialAdDisplayedSignal& signal) {
    DoAnalyticWithFactories([&](IFeatureBaseAnalyticEventFactory& f) {
        Properties().Set(f.LastAdsPlacementProperty(), signal.Placement);
        // No count of shown ads exists; the property carries the placement, like "last_placement".
        Properties().Set(f.TotalInterstitialAdsProperty(), signal.Placement);
        Track(f.InterstitialShow(CurrentLevelNumber(), signal.Placement));
        TrackFreeForm("Inters_Display_" + signal.Placement);
    });
}

void FeatureAnalyticHandler::Track(std::shared_ptr<services::IEvent> trackEvent) {
    // Runs before the checks below, so even a null or nameless event makes the factory refresh its
    // properties.
    for (auto& factory : analyticEventFactories) factory->ForceUpdateAllProperties();
    if (!trackEvent) return;
    // The exact type is compared, which also makes the static_cast valid. An event of a class
    // derived from CustomEvent is passed on even if its name is empty.
    if (typeid(*trackEvent) == typeid(services::CustomEvent) &&
        static_cast<const services::CustomEvent&>(*trackEvent).EventName.empty())
        return;
    analyticServices->Track(std::move(trackEvent));
}

void FeatureAnalyticHandler::DoAnalyticWithFactories(const std::function<void(IFeatureBaseAnalyticEventFactory&)>& action) {
    for (auto& factory : analyticEventFactories) action(*factory);
}

// Matching is case-sensitive and works anywhere in the name: "SettingsPopupPresenter" loses
// "Popup", then "Presenter", and becomes "Enter_Settings".
std::string FeatureAnalyticHandler::ScreenEntryName(const std::string& presenterTypeName) {
    std::string name = presenterTypeName;
    RemoveEvery(name, "Screen");
    RemoveEvery(name, "Popup");
    RemoveEvery(name, "Presenter");
    return "Enter_" + name;
}

// Asks the controller anew on each call and dereferences the answer, so a current level must exist
// before an ad is displayed or a level starts.
int32_t FeatureAnalyticHandler::CurrentLevelNumber() { return featureLevelDataControllerData.GetCurrentLevelData()->Level; }

void FeatureAnalyticHandler::TrackFreeForm(const std::string& eventName) {
    auto event = std::make_shared<services::CustomEvent>();
    event->EventName = eventName;
    Track(event);
}

} // namespace features

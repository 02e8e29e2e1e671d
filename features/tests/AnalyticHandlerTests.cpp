/*
 * Checks which analytic events the handler causes, in which order, and which of its user
 * properties go with them. A test calls the level controller or fires a signal, the handler
 * reacts, and the subscription made in SetUp turns each event the service sends into a line of
 * text. Take returns the lines gathered so far and empties the list, so a check covers what
 * happened since the previous Take. Two tests go around this path: one calls the function that
 * names screens, the other constructs handlers by hand to try out different numbers of factories.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "features/analytics/FeatureAnalyticHandler.h"
#include "features/analytics/TallmarkAnalyticEventFactory.h"
#include "features/tests/FeatureProjectFixture.h"
#include "services/RegisterTypes.h"
#include "services/analytics/BaseTracker.h"
#include "ui/RegisterTypes.h"
#include "ui/screenflow/ScreenFlowSignals.h"

namespace {

using namespace features;

// The handler in a project container with the records, their controllers, the analytics service
// and the game's factory. Every event the service sends is written down as its name, followed by
// the handler's user properties that travel with it.
class AnalyticHandler : public featuretest::FeatureProjectTest {
protected:
    void SetUp() override {
        // The layers below the features first, so every class finds its interfaces registered.
        auto& registry = platform::TypeRegistry::Instance();
        platform::RegisterTypes(registry);
        foundation::RegisterTypes(registry);
        blueprint::RegisterTypes(registry);
        ui::RegisterTypes(registry);
        services::RegisterTypes(registry);
        FeatureProjectTest::SetUp();
        // The subscription follows the start, so events sent while the project starts up aren't
        // written down.
        Start();
        sent = container->Signals().Subscribe<services::EventTrackedSignal>([this](const services::EventTrackedSignal& s) {
            // Records appear under their class name. A custom event would look the same each time,
            // so its own EventName replaces the class name, as with "play_level_3".
            std::string line = services::BaseTracker::ClassName(*s.TrackedEvent);
            if (auto* custom = dynamic_cast<services::CustomEvent*>(s.TrackedEvent.get())) line = custom->EventName;
            // An event may come without changed properties, and then the line is just its name.
            // The search below compares text, not addresses, because key is a string object. A
            // line with a property looks like "LevelWinEvent level_max=3".
            if (s.ChangedProps)
                for (auto& [key, value] : s.ChangedProps->items())
                    if (std::find(std::begin(HandlerProperties), std::end(HandlerProperties), key) != std::end(HandlerProperties))
                        line += " " + key + "=" + services::ValueText(value);
            lines.push_back(line);
        });
        // Drops whatever arrived during the setup, so every test begins with an empty list.
        lines.clear();
    }
    // Adds the analytics part of the container: the signals first, then the device data, the
    // service, the factory and the handler.
    void AfterRecords(platform::di::DiContainer& c) override {
        using namespace services;
        // All entries are pointers to member functions of one type, differing in the signal they
        // were instantiated for, so a single loop can call them. A signal that a new test fires on
        // this container belongs in this list.
        for (auto declare : {&platform::di::DiContainer::DeclareSignal<EventTrackedSignal>,
                             &platform::di::DiContainer::DeclareSignal<SetUserIdSignal>,
                             &platform::di::DiContainer::DeclareSignal<AdRevenueSignal>,
                             &platform::di::DiContainer::DeclareSignal<FeatureTutorialCompletionSignal>,
                             &platform::di::DiContainer::DeclareSignal<FeaturePreProcessButtonClickSignal>,
                             &platform::di::DiContainer::DeclareSignal<ui::ScreenShowSignal>,
                             &platform::di::DiContainer::DeclareSignal<InterstitialAdEligibleSignal>,
                             &platform::di::DiContainer::DeclareSignal<InterstitialAdCalledSignal>,
                             &platform::di::DiContainer::DeclareSignal<InterstitialAdClickedSignal>,
                             &platform::di::DiContainer::DeclareSignal<InterstitialAdLoadedSignal>,
                             &platform::di::DiContainer::DeclareSignal<InterstitialAdLoadFailedSignal>,
                             &platform::di::DiContainer::DeclareSignal<InterstitialAdDisplayedSignal>,
                             &platform::di::DiContainer::DeclareSignal<InterstitialAdClosedSignal>,
                             &platform::di::DiContainer::DeclareSignal<RewardedInterstitialAdCompletedSignal>,
                             &platform::di::DiContainer::DeclareSignal<RewardedAdOfferSignal>,
                             &platform::di::DiContainer::DeclareSignal<RewardedAdEligibleSignal>,
                             &platform::di::DiContainer::DeclareSignal<RewardedAdCalledSignal>,
                             &platform::di::DiContainer::DeclareSignal<RewardedAdClickedSignal>,
                             &platform::di::DiContainer::DeclareSignal<RewardedAdDisplayedSignal>,
                             &platform::di::DiContainer::DeclareSignal<RewardedAdLoadFailedSignal>,
                             &platform::di::DiContainer::DeclareSignal<RewardedAdLoadedSignal>,
                             &platform::di::DiContainer::DeclareSignal<RewardedAdCompletedSignal>,
                             &platform::di::DiContainer::DeclareSignal<RewardedSkippedSignal>,
                             &platform::di::DiContainer::DeclareSignal<AppOpenFullScreenContentOpenedSignal>,
                             &platform::di::DiContainer::DeclareSignal<AppOpenFullScreenContentFailedSignal>,
                             &platform::di::DiContainer::DeclareSignal<AppOpenFullScreenContentClosedSignal>,
                             &platform::di::DiContainer::DeclareSignal<AppOpenLoadedSignal>,
                             &platform::di::DiContainer::DeclareSignal<AppOpenLoadFailedSignal>,
                             &platform::di::DiContainer::DeclareSignal<AppOpenEligibleSignal>,
                             &platform::di::DiContainer::DeclareSignal<AppOpenCalledSignal>,
                             &platform::di::DiContainer::DeclareSignal<AppOpenClickedSignal>})
            (c.*declare)();
        c.Bind<DeviceInfo>().AsCached();
        c.Bind<IAnalyticServices>().To<AnalyticServices>().AsCached();
        // Bound under its interface, because the handler asks for the factories by that interface
        // and insists on finding exactly one. A second binding of this kind would make its
        // construction fail, as the last test shows.
        c.Bind<IFeatureBaseAnalyticEventFactory>().To<Tallmark::TallmarkAnalyticEventFactory>().AsCached().NonLazy();
        // The tests don't fetch the handler. They see it through the events that follow from
        // signals and controller calls.
        c.BindInterfacesAndSelfTo<FeatureAnalyticHandler>().AsCached();
    }
    template <class S>
    void Fire(const S& signal) {
        container->Signals().Fire(signal);
    }
    // Moves the lines out and leaves an empty list in one step, so no line is reported by two
    // calls.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }

    // The filter for the subscription above. Properties with other names are left out of the
    // lines, and a new property of the handler shows up in the tests once it is added here.
    static constexpr const char* HandlerProperties[] = {"last_level", "level_max", "last_placement", "total_interstitial_ads",
                                                        "total_rewarded_ads", "total_spent", "total_earned"};
    // One entry per event, in the order in which the service sent them.
    std::vector<std::string> lines;
    // Declared after lines and therefore destroyed before it, while the vector its callback writes
    // to still exists.
    platform::Subscription sent;
};

using Lines = std::vector<std::string>;

TEST_F(AnalyticHandler, LevelsGiveTheirRecordsWithTheLevelPropertiesAndTheFirstWinOnlyOnce) {
    auto levels = Get<FeatureLevelDataControllerData>();
    levels->SelectLevel(3);
    levels->PlayCurrentLevel();
    // Playing a level gives two events. The property goes with the first and isn't repeated on the
    // second, since a changed value travels once.
    EXPECT_EQ(Take(), (Lines{"LevelStartEvent last_level=3", "play_level_3"}));
    levels->PassCurrentLevel(40);
    // The first win on level 3 raises level_max to 3 and adds a second event for the first win.
    EXPECT_EQ(Take(), (Lines{"LevelWinEvent level_max=3", "FirstWinEvent"}));
    // Selects level 3 once more, so that the next win falls on a level that already has one. The
    // expected line then has neither a first win nor level_max, which is still 3.
    levels->SelectLevel(3);
    levels->PassCurrentLevel(20);
    EXPECT_EQ(Take(), (Lines{"LevelWinEvent"})) << "the record already had a win";
    levels->LoseCurrentLevel(12);
    levels->SkipCurrentLevel(5);
    // Losing and skipping give one event each and change none of the listed properties.
    EXPECT_EQ(Take(), (Lines{"LevelLoseEvent", "LevelSkippedEvent"}));
    Fire(FeatureTutorialCompletionSignal(true, "intro"));
    EXPECT_EQ(Take(), (Lines{"TutorialCompletionEvent"}));
}

// Works with the numbers of one currency: 70 earned in all and 50 left, later 45 left. The signals
// themselves produce no line, so an unrelated app-open signal is fired after each to carry the
// properties out.
TEST_F(AnalyticHandler, CurrencyChangesOnlySetTotalsThatTravelWithTheNextEvent) {
    auto coin = Get<FeatureInventoryDataControllerData>()->GetCurrencyData("Coin");
    // The record is filled in by hand, because the signal tells of a change and a balance but not
    // of the total earned.
    coin->TotalEarned = 70;
    coin->Value = 50;
    Fire(FeatureOnUpdateCurrencySignal("Coin", 20, 50));
    EXPECT_TRUE(Take().empty());
    Fire(services::AppOpenLoadedSignal("home", std::nullopt));
    // The change of 20 is positive, so the earned total of 70 is reported and nothing about
    // spending.
    EXPECT_EQ(Take(), (Lines{"AppOpenLoadedEvent total_earned=70"}));
    coin->Value = 45;
    // A change of zero counts as spending.
    Fire(FeatureOnUpdateCurrencySignal("Coin", 0, 45));
    Fire(services::AppOpenCalledSignal("home"));
    // The amount spent is what was earned less what is left: 70 - 45 = 25. The earned total was
    // delivered with the previous event and doesn't appear again.
    EXPECT_EQ(Take(), (Lines{"AppOpenCalledEvent total_spent=25"}));
}

TEST_F(AnalyticHandler, AdSignalsGiveTheFactorysEventsAndTheHandlersFreeFormOnes) {
    using namespace services;
    // Sends no event by itself: the first line expected below already belongs to the eligible
    // signal.
    Get<FeatureLevelDataControllerData>()->SelectLevel(2);
    Fire(InterstitialAdEligibleSignal("home"));
    Fire(InterstitialAdCalledSignal("home", std::nullopt));
    Fire(InterstitialAdLoadedSignal("home", 250, std::nullopt));
    Fire(InterstitialAdDisplayedSignal("home", std::nullopt));
    Fire(InterstitialAdClosedSignal("home", std::nullopt));
    // Eligible and displayed signals give two lines, the factory's record and a free-form event
    // ending in the placement, such as "Inters_Eligible_home". The called, loaded and closed
    // signals give one line each.
    EXPECT_EQ(Take(), (Lines{"InterstitialAdEligibleEvent", "Inters_Eligible_home", "InterstitialAdCalledEvent",
                             "InterstitialAdDownloadedEvent",
                             "InterstitialAdDisplayedEvent last_placement=home total_interstitial_ads=home",
                             "Inters_Display_home", "InterstitialAdClosedEvent"}));

    // The factory declines clicks and load failures of rewarded ads: nothing goes out for them, and
    // the properties set meanwhile wait for the next event.
    Fire(RewardedAdClickedSignal("coins", std::nullopt));
    Fire(RewardedAdLoadFailedSignal("coins", "no fill", 0.5f));
    // The completion of a rewarded interstitial adds no event either, so the list is still empty
    // after three signals.
    Fire(RewardedInterstitialAdCompletedSignal("coins"));
    EXPECT_TRUE(Take().empty());
    Fire(RewardedAdEligibleSignal("coins"));
    Fire(RewardedAdDisplayedSignal("coins", std::nullopt));
    Fire(RewardedAdCompletedSignal("coins", std::nullopt));
    Fire(RewardedSkippedSignal("coins", std::nullopt));
    // The waiting properties leave with the first event that does go out, here the eligible one.
    // The displayed event after it therefore has none.
    EXPECT_EQ(Take(), (Lines{"RewardedAdEligibleEvent last_placement=coins total_rewarded_ads=coins", "Reward_Eligible_coins",
                             "RewardedAdDisplayedEvent", "Reward_Display_coins", "RewardedAdCompleted",
                             "RewardedSkippedEvent"}));

    Fire(FeaturePreProcessButtonClickSignal{"Play", "MainMenuView", nullptr});
    Fire(AppOpenFullScreenContentOpenedSignal("home", std::nullopt));
    Fire(AppOpenFullScreenContentFailedSignal("home", "timeout"));
    Fire(AppOpenFullScreenContentClosedSignal("home", std::nullopt));
    Fire(AppOpenLoadFailedSignal("home"));
    Fire(AppOpenEligibleSignal("home"));
    Fire(AppOpenClickedSignal("home", std::nullopt));
    // Seven signals give seven lines in the order of firing. The button click stands under its own
    // event name and the others under their class names.
    EXPECT_EQ(Take(), (Lines{"button_click", "AppOpenOpenedEvent", "AppOpenFailedEvent", "AppOpenClosedEvent",
                             "AppOpenLoadFailedEvent", "AppOpenEligibleEvent", "AppOpenClickedEvent"}));
}

// Needs nothing but the type name as text. "Presenter", "Screen" and "Popup" are cut out and
// "Enter_" is put in front, while other parts such as "UI" stay.
TEST_F(AnalyticHandler, ScreenEntriesAreNamedAfterThePresenterTypeWithoutItsKindWords) {
    // The last two rows show the limits. "PopupScreenPresenter" consists of such words alone and
    // leaves the bare prefix, and "ScreenshotPresenter" becomes "Enter_shot" because the words are
    // removed at the beginning of a name too.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"MainMenuPresenter", "Enter_MainMenu"},   {"GameUIPresenter", "Enter_GameUI"},
        {"FeatureLoadingScreenPresenter", "Enter_FeatureLoading"}, {"RatePopupPresenter", "Enter_Rate"},
        {"SettingPresenter", "Enter_Setting"},    {"PopupScreenPresenter", "Enter_"},
        {"ScreenshotPresenter", "Enter_shot"},
    };
    for (auto& [type, name] : cases) EXPECT_EQ(FeatureAnalyticHandler::ScreenEntryName(type), name) << type;
}

TEST_F(AnalyticHandler, ExactlyOneFactoryIsRequired) {
    auto& bus = container->Signals();
    auto service = Get<services::IAnalyticServices>();
    // Both controllers are passed on as references, so they must stay owned by the container for
    // as long as the handlers built below exist.
    auto& levels = *Get<FeatureLevelDataControllerData>();
    auto& inventory = *Get<FeatureInventoryDataControllerData>();
    auto factory = Get<IFeatureBaseAnalyticEventFactory>();
    // Turns the outcome of the constructor into text, either the message of the exception or
    // "(built)", so that all three cases can be compared the same way. A handler that was built is
    // destroyed at the end of the try block, before the next one is tried.
    auto message = [&](FeatureAnalyticHandler::Factories factories) -> std::string {
        try {
            FeatureAnalyticHandler handler(bus, service, std::move(factories), levels, inventory);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "(built)";
    };
    EXPECT_EQ(message({}),
              "Error: No analytic event factory found. Please add one into (Project Setting/Script Define Symbols).");
    // The same object given twice still counts as two: the number of entries decides, not whether
    // they differ.
    EXPECT_EQ(message({factory, factory}), "Error: More than one analytic event factory found. Please remove one of them "
                                           "(Project Setting/Script Define Symbols).");
    EXPECT_EQ(message({factory}), "(built)");
    // Checks the project's own container as well, which has to supply exactly one factory for the
    // handler bound in AfterRecords.
    EXPECT_EQ(container->ResolveAll<IFeatureBaseAnalyticEventFactory>().size(), 1u);
}

} // namespace

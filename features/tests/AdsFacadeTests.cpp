// The ads facade's interstitial and rewarded rules against the remote settings, the completions
// callers get, and what the facade counts and raises.
#include <gtest/gtest.h>

#include <optional>

#include "AdsFacadeSupport.h"
#include "features/ads/FeatureBreakAdsPopup.h"
#include "platform/di/Binder.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/GameObject.h"

namespace {

using adstest::FacadeTest;
using Remote = std::map<std::string, std::string>;

// One row of the table below. Rows are filled by position, so a new field belongs at the end, with
// a default; the fields from level on can be left out for that reason.
struct Request {
    const char* name;
    Remote remote;
    // Time that runs between Start and the request; the loop adds a hundredth of a second to it.
    double adFreeSeconds;
    std::string place;
    bool force;
    bool allowed;
    bool intervalWarning;  // refused by the interval rule, with its warning
    int level = 1;
    int openTime = 1;
    std::optional<int> capping = std::nullopt;  // the placement's custom capping
    bool removed = false;
    bool shownBefore = false;  // an interstitial was displayed earlier in the run
};

// Each row gets a new facade, lets ad-free time pass and makes one request. The row is then
// checked from four sides: the returned value, the interval warning, what reached the ad service,
// and what the completion was told.
TEST_F(FacadeTest, InterstitialRequestsAgainstTheRules) {
    // Forcing a request passes over the interval but not over this switch: the forced row is
    // refused after 30 seconds, and without the interval warning.
    const Remote off = {{"enable_interstitial_ad", "false"}};
    // The start level is inclusive: level 2 is refused even when forced, level 3 is allowed.
    const Remote startAt3 = {{"interstitial_ad_start_level", "3"}};
    // With a list set, just the placements in it pass: "back_button" is shown and "replay_button"
    // refused, although both waited 30 seconds.
    const Remote onlyBack = {{"interstitial_ad_active_placements", "back_button"}};
    // Longer than the ordinary interval, which lets a request through at 15 seconds. On a first
    // start 20 seconds are therefore still too few and 30 are enough, but once an interstitial has
    // been displayed 15 are enough again.
    const Remote firstDelay30 = {{"delay_first_inters_ad_interval", "30"}};
    // Both delays are set so that the rows show which one is used: a second start is refused at 18
    // seconds and allowed at 20, long before the 30 of the first start.
    const Remote newSession20 = {{"delay_first_inters_ad_interval", "30"}, {"delay_first_inters_new_session", "20"}};
    // For the custom capping, 0 lifts the wait for that placement, so a request right after the
    // start passes, while -1 leaves the remote interval in force and 10 seconds are too few. No
    // value means that no table is set at all.
    const Request cases[] = {
        {"10 s after start", {}, 10, "back_button", false, false, true},
        {"15 s after start", {}, 15, "back_button", false, true, false},
        {"forced at once", {}, 0, "back_button", true, true, false},
        {"forced with the switch off", off, 30, "back_button", true, false, false},
        {"forced with ads removed", {}, 30, "back_button", true, false, false, 1, 1, std::nullopt, true},
        {"forced below the start level", startAt3, 30, "back_button", true, false, false, 2},
        {"at the start level", startAt3, 15, "back_button", false, true, false, 3},
        {"placement not in the list", onlyBack, 30, "replay_button", false, false, false},
        {"placement in the list", onlyBack, 30, "back_button", false, true, false},
        {"every placement by default", {}, 30, "auto_show_inter_ingame", false, true, false},
        {"capping 0 for the placement", {}, 0, "back_button", false, true, false, 1, 1, 0},
        {"capping -1 keeps the remote interval", {}, 10, "back_button", false, false, true, 1, 1, -1},
        {"first start before its first delay", firstDelay30, 20, "back_button", false, false, true},
        {"first start after its first delay", firstDelay30, 30, "back_button", false, true, false},
        {"first delay lifted once one was shown", firstDelay30, 15, "back_button", false, true, false, 1, 1, std::nullopt, false, true},
        {"later start before its own delay", newSession20, 18, "back_button", false, false, true, 1, 2},
        {"later start after its own delay", newSession20, 20, "back_button", false, true, false, 1, 2},
    };
    // All rows share one fixture, so whatever Start does not renew is put back at the top of each
    // pass; otherwise a removed flag or capping table would leak into the next row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before Start, which copies it into the level record.
        currentLevel = c.level;
        ads->removed = c.removed;
        ads->calls.clear();
        // The third-party settings outlive each Start, so the table of an earlier row has to be
        // dropped here.
        thirdParties->mAdvertisingSettings->CustomInterstitialCappingTime.reset();
        if (c.capping) {
            auto table = std::make_shared<services::Dictionary_AdPlacement_CappingTime>();
            // The row's capping goes in as the second argument, under the row's own placement.
            table->insert_or_assign(c.place, services::CustomCappingTime(0, *c.capping));
            thirdParties->mAdvertisingSettings->CustomInterstitialCappingTime = table;
        }
        Start(c.remote, c.openTime);
        // Fired after Start so that this row's facade hears it; the previous one is already
        // disposed.
        if (c.shownBefore) bus->Fire(services::InterstitialAdDisplayedSignal("", std::nullopt));
        // The extra hundredth adds one whole frame: 15.01 seconds round to 901 frames instead of
        // 900. Rounding in the summed frame times then cannot leave a row just below its limit.
        // Rows with 0 seconds run a single frame.
        Seconds(c.adFreeSeconds + 0.01);
        // Lines from the start and the waiting time are dropped, so the checks below see just
        // those of the request.
        console.Clear();
        std::vector<bool> completions;
        bool started = facade->ShowInterstitialAd(c.place, [&](bool shown) { completions.push_back(shown); }, c.force);
        EXPECT_EQ(started, c.allowed);
        EXPECT_EQ(console.Contains("InterstitialAd was not passed interval"), c.intervalWarning);
        // Expected for refused rows too, so this line tells that a request came in and not that it
        // was granted.
        EXPECT_TRUE(console.ContainsSubstring("ShowInterstitialAd1 " + c.place + " force"));
        if (c.allowed) {
            EXPECT_EQ(ads->calls, std::vector<std::string>{"ShowInterstitialAd(" + c.place + ")"});
            // An allowed request leaves the caller waiting: the completion must not run until the
            // ad has closed.
            EXPECT_TRUE(completions.empty());
            bus->Fire(services::InterstitialAdClosedSignal("", std::nullopt));
            EXPECT_EQ(completions, std::vector<bool>{true});
        } else {
            EXPECT_TRUE(ads->calls.empty());
            // A refusal is reported at once, within the call, so a caller that waits for its
            // completion is never left hanging.
            EXPECT_EQ(completions, std::vector<bool>{false});
        }
        // For an allowed row this is a second close, for a refused one a close that belongs to
        // nobody. The completion count must stay at one in both.
        bus->Fire(services::InterstitialAdClosedSignal("", std::nullopt));
        EXPECT_EQ(completions.size(), 1u);
    }
}

// An interstitial can close, fail to display or be missing altogether. In each case the caller
// must hear exactly one answer, even if further ad signals follow.
TEST_F(FacadeTest, InterstitialCompletionRunsOnceForEveryOutcome) {
    struct Outcome {
        const char* name;
        bool ready;
        // Plays the part of the ad network after the request. It does nothing in the last row,
        // where the request itself already ends the matter.
        std::function<void(platform::di::SignalBus&)> report;
        bool started;
        std::vector<bool> completions;
        // Null where no particular console line is expected.
        const char* warning;
    };
    // A display failure still returns true from the request, because the show had been handed
    // over; the failure reaches the caller through the completion alone. Without a ready ad the
    // call returns false and the completion gets false as well.
    const Outcome outcomes[] = {
        {"closed", true, [](auto& b) { b.Fire(services::InterstitialAdClosedSignal("", std::nullopt)); }, true, {true}, nullptr},
        {"failed to display", true, [](auto& b) { b.Fire(services::InterstitialAdDisplayedFailedSignal("")); }, true, {false}, nullptr},
        {"no ad ready", false, [](auto&) {}, false, {false}, "InterstitialAd was not loaded"},
    };
    for (const auto& o : outcomes) {
        SCOPED_TRACE(o.name);
        ads->interReady = o.ready;
        // An interval of 0 lets the request pass straight after Start, without running a frame.
        Start({{"interstitial_ad_interval", "0"}});
        std::vector<bool> completions;
        console.Clear();
        EXPECT_EQ(facade->ShowInterstitialAd("back_button", [&](bool shown) { completions.push_back(shown); }), o.started);
        o.report(*bus);
        // Later news of any ad reaches nobody.
        bus->Fire(services::InterstitialAdClosedSignal("", std::nullopt));
        bus->Fire(services::InterstitialAdDisplayedFailedSignal(""));
        // Checked after the extra signals, so a completion that ran twice would appear here as a
        // second entry.
        EXPECT_EQ(completions, o.completions);
        if (o.warning) {
            EXPECT_TRUE(console.Contains(o.warning));
        }
    }
}

// A single completion is pending at a time. When another request takes its place, the first caller
// is answered instead of silently forgotten.
TEST_F(FacadeTest, ASecondInterstitialTellsTheFirstCallerItWasNotShown) {
    Start({{"interstitial_ad_interval", "0"}});
    std::vector<std::string> seen;
    ASSERT_TRUE(facade->ShowInterstitialAd("back_button", [&](bool shown) { seen.push_back(std::string("first ") + (shown ? "true" : "false")); }, true));
    ASSERT_TRUE(facade->ShowInterstitialAd("replay_button", [&](bool shown) { seen.push_back(std::string("second ") + (shown ? "true" : "false")); }, true));
    // The answer to the first caller comes during the second request, before any ad signal is
    // fired.
    EXPECT_EQ(seen, std::vector<std::string>{"first false"});
    // One close signal follows two shows, and it counts for the request made last.
    bus->Fire(services::InterstitialAdClosedSignal("", std::nullopt));
    EXPECT_EQ(seen, (std::vector<std::string>{"first false", "second true"}));
}

// Follows one interstitial from request to close and checks the side effects: signals, watched
// count, ad-free time and the flag for returning from another service.
TEST_F(FacadeTest, AShownInterstitialIsCountedRaisedAndRestartsTheAdFreeTime) {
    std::vector<std::string> raised;
    auto s1 = bus->Subscribe<services::InterstitialAdEligibleSignal>([&](const auto& s) { raised.push_back("eligible " + s.Placement); });
    auto s2 = bus->Subscribe<services::InterstitialAdCalledSignal>([&](const services::InterstitialAdCalledSignal& s) {
        raised.push_back("called " + s.Placement + " " + s.AdInfo->AdPlatform + " " + s.AdInfo->AdFormat + " " + s.AdInfo->Currency);
    });
    Start();
    // One second past the 15 that the default interval asks for, so the request needs no force.
    Seconds(16);
    // An empty completion is accepted; the facade must not call it when the ad closes.
    ASSERT_TRUE(facade->ShowInterstitialAd("back_button", {}));
    // The order is part of the check: eligible is raised before called, and the called signal
    // carries the platform name of the scripted service.
    EXPECT_EQ(raised, (std::vector<std::string>{"eligible back_button", "called back_button scripted Interstitial USD"}));
    EXPECT_EQ(adsRecord->WatchedInterstitialAds, 1);
    // The 16 seconds are gone as soon as the ad is requested, not first when it closes.
    EXPECT_FLOAT_EQ(facade->TotalNoAdsPlayingTime(), 0);
    EXPECT_TRUE(facade->IsResumedFromAnotherServices());
    Seconds(5);  // the ad is up
    bus->Fire(services::InterstitialAdClosedSignal("", std::nullopt));
    // The five seconds spent with the ad up must not count towards the next interval.
    EXPECT_FLOAT_EQ(facade->TotalNoAdsPlayingTime(), 0);
    // The flag outlasts the close for a moment. It is read again after 66 frames, when it must
    // have dropped.
    Seconds(1.1);
    EXPECT_FALSE(facade->IsResumedFromAnotherServices());
}

// With break ads on, a request first opens a notice and passes the show on to the ad service
// later. The test follows the notice from opening to closing and checks that the caller's
// completion still waits for the ad to close.
TEST_F(FacadeTest, BreakAdsShowTheNoticeAndTheAdHalfASecondOfRealTimeLater) {
    auto popups = platform::di::DiContainer::Create();
    // Puts the test's bus into the popup container before the installer runs, so the popup hears
    // the same ad signals as the facade.
    popups->Rebind<platform::di::SignalBus>().FromInstance(bus);
    popups->Install<features::FeatureBreakAdsInstaller>();
    auto manager = std::make_shared<adstest::PresenterOnlyScreenManager>(popups);
    // This and the setting below have to be in place before Start, which passes both to the
    // facade.
    screenManager = manager;
    thirdParties->mAdvertisingSettings->enableBreakAds = true;
    // The popup needs these two, and the shared list of facade signals does not include them.
    bus->DeclareSignal<ui::PopupShowedSignal>();
    bus->DeclareSignal<ui::PopupHiddenSignal>();
    Start({{"interstitial_ad_interval", "0"}});
    platform::Time::SetTimeScale(0);  // the wait is real time
    std::vector<bool> completions;
    // True comes back although the ad service has not been asked yet: the request is accepted and
    // the show is pending.
    EXPECT_TRUE(facade->ShowInterstitialAd("back_button", [&](bool shown) { completions.push_back(shown); }));
    // Opening the notice is asynchronous, so it gets two frames to finish before its presenter is
    // read.
    Frames(2);
    ASSERT_EQ(manager->opened.size(), 1u);
    auto popup = manager->opened[0];
    EXPECT_EQ(popup->ScreenStatus(), ui::ScreenStatus::Opened);
    // Brings the total to 26 frames, about 0.43 seconds since the request and still short of the
    // half second.
    Seconds(0.4);
    EXPECT_TRUE(ads->calls.empty());
    // Twelve more frames make 38, about 0.63 seconds, so the wait has ended although the time
    // scale is 0.
    Seconds(0.2);
    EXPECT_EQ(ads->calls, std::vector<std::string>{"ShowInterstitialAd(back_button)"});
    // The notice goes away when the ad appears, not when it closes; the completion has to stay
    // silent until the later signal.
    bus->Fire(services::InterstitialAdDisplayedSignal("", std::nullopt));
    EXPECT_EQ(popup->ScreenStatus(), ui::ScreenStatus::Closed);
    EXPECT_TRUE(completions.empty());
    bus->Fire(services::InterstitialAdClosedSignal("", std::nullopt));
    EXPECT_EQ(completions, std::vector<bool>{true});
    // The facade goes first, as its screen manager builds presenters from the container disposed
    // next.
    Stop();
    popups->Dispose();
}

// A single very long frame looks like time spent away from the game. With focus capping on it adds
// nothing to the ad-free time; with it off the whole frame counts.
TEST_F(FacadeTest, AFrameOfASecondOrMoreCountsOnlyWhenFocusCappingIsOff) {
    for (bool focusCapping : {true, false}) {
        SCOPED_TRACE(focusCapping ? "focus capping on" : "focus capping off");
        thirdParties->mAdvertisingSettings->enableInterCappingTimeFocus = focusCapping;
        Start();
        Seconds(2);
        // About 2 seconds at this point, so after the long frame the expected values are 2 with
        // focus capping and 7 without.
        float before = facade->TotalNoAdsPlayingTime();
        // The long step is used for exactly one frame and then put back, because Seconds assumes
        // 60 frames per second in the next pass.
        platform::FrameLoop::Main().SetFixedStep(5.0);
        Frames(1);
        platform::FrameLoop::Main().SetFixedStep(1.0 / 60.0);
        EXPECT_NEAR(facade->TotalNoAdsPlayingTime(), focusCapping ? before : before + 5, 0.001);
    }
}

// Removal goes to the ad service, takes the banner down and is announced on the bus once.
TEST_F(FacadeTest, RemovingAdsRefusesInterstitialsAndTellsEveryone) {
    int removedSignals = 0;
    auto sub = bus->Subscribe<features::FeatureOnRemoveAdsSucceedSignal>([&] { ++removedSignals; });
    Start();
    facade->RemoveAds();
    EXPECT_EQ(removedSignals, 1);
    EXPECT_TRUE(facade->IsRemovedAds());
    // The order is fixed: the service is told first, and the banner is destroyed after that.
    EXPECT_EQ(ads->calls, (std::vector<std::string>{"RemoveAds", "DestroyBannerAd"}));
    std::vector<bool> completions;
    // Forced, so neither the interval nor the fresh start can be the reason for the refusal.
    EXPECT_FALSE(facade->ShowInterstitialAd("back_button", [&](bool shown) { completions.push_back(shown); }, true));
    EXPECT_EQ(completions, std::vector<bool>{false});
}

// ---------------------------------------------------------------- rewarded

struct RewardedRecorder {
    // Notes the eligible and called signals in one list, so their order can be compared. The
    // handlers capture this object's address, so a recorder must stay where it was built and not
    // be copied or moved.
    explicit RewardedRecorder(platform::di::SignalBus& bus) {
        subs.push_back(bus.Subscribe<services::RewardedAdEligibleSignal>([this](const auto& s) { seen.push_back("eligible " + s.Placement); }));
        subs.push_back(bus.Subscribe<services::RewardedAdCalledSignal>([this](const services::RewardedAdCalledSignal& s) {
            seen.push_back("called " + s.Placement + " " + s.AdInfo->AdFormat);
        }));
    }
    std::vector<std::string> seen;
    // Declared after the list it feeds, so it is destroyed first.
    std::vector<platform::Subscription> subs;
};

// When no ad is needed the player gets the reward inside the call, and the request leaves no
// trace: no signal, no show and no watched ad.
TEST_F(FacadeTest, RewardedWithoutAnAdNeededGrantsAtOnce) {
    // The free placements come as one comma-separated text; the requested one stands second, so a
    // match on the first entry or on the whole text would fail here.
    const std::pair<const char*, Remote> cases[] = {
        {"switch off", {{"enable_rewarded_ad", "false"}}},
        {"ad-free placement", {{"Rewared_ad_free_placements", "shop,unlock_character_button"}}},
    };
    for (const auto& [name, remoteValues] : cases) {
        SCOPED_TRACE(name);
        ads->calls.clear();
        Start(remoteValues);
        RewardedRecorder recorder(*bus);
        int granted = 0, failed = 0;
        facade->ShowRewardedAd("unlock_character_button", [&] { ++granted; }, [&] { ++failed; });
        EXPECT_EQ(granted, 1);
        EXPECT_EQ(failed, 0);
        EXPECT_TRUE(recorder.seen.empty());
        EXPECT_TRUE(ads->calls.empty());
        EXPECT_EQ(adsRecord->WatchedRewardedAds, 0);
    }
    // The remote default frees no real placement.
    Start();
    // The loop left the call list empty, so the one entry expected here belongs to this request.
    // Empty callbacks are accepted.
    facade->ShowRewardedAd("unlock_character_button", {}, {});
    EXPECT_EQ(ads->calls, std::vector<std::string>{"ShowRewardedAd(unlock_character_button)"});
}

// The service has no rewarded ad ready. The player must see a message, and the failure callback
// runs if there is one.
TEST_F(FacadeTest, RewardedWithoutAReadyAdFailsAndToastsAtTheCentre) {
    auto& root = platform::GameObject::Create("Toasts");
    auto controller = root.AddComponent<features::FeatureToastController>();
    controller->centerObj = platform::Ref<platform::GameObject>(&platform::GameObject::Create("Center", &root.transform()));
    controller->bottomObj = platform::Ref<platform::GameObject>(&platform::GameObject::Create("Bottom", &root.transform()));
    // Starts under the root, next to both anchors, so finding it under the centre later shows that
    // the facade's toast was moved there.
    controller->toastObj = platform::Ref<platform::GameObject>(&platform::GameObject::Create("Toast", &root.transform()));
    controller->txtToast = controller->toastObj->AddComponent<platform::ui::Text>();
    // The facade takes a shared pointer to the reference, and Start passes it on, so it is set
    // before the loop.
    toast = std::make_shared<platform::Ref<features::FeatureToastController>>(controller);
    ads->rewardedReady = false;
    for (bool withFailure : {true, false}) {
        SCOPED_TRACE(withFailure ? "with a failure callback" : "without one");
        Start();
        RewardedRecorder recorder(*bus);
        console.Clear();
        int granted = 0, failed = 0;
        // Left empty in the second pass. Calling an empty std::function throws, so that pass fails
        // if the facade does not check it first.
        std::function<void()> onFail;
        if (withFailure) onFail = [&] { ++failed; };
        facade->ShowRewardedAd("unlock_character_button", [&] { ++granted; }, onFail);
        EXPECT_EQ(granted, 0);
        EXPECT_EQ(failed, withFailure ? 1 : 0);
        EXPECT_TRUE(console.Contains("Rewarded was not loaded"));
        // Eligible alone: the request passed the rules, but called is not raised when there is no
        // ad to show.
        EXPECT_EQ(recorder.seen, std::vector<std::string>{"eligible unlock_character_button"});
        EXPECT_EQ(controller->txtToast->text(), "There is no Ads!");
        EXPECT_EQ(controller->toastObj->transform().parent(), &controller->centerObj->transform());
        EXPECT_EQ(adsRecord->WatchedRewardedAds, 0);
    }
}

// A granted reward can restart the wait for interstitials, depending on a remote setting. Both
// values are tried, and an interstitial request right after the reward shows which way it went.
TEST_F(FacadeTest, ARewardedShowIsCountedAndItsRewardRestartsTheInterstitialInterval) {
    for (bool reset : {true, false}) {
        SCOPED_TRACE(reset ? "reset on" : "reset off");
        ads->calls.clear();
        Start({{"reset_inter_ad_interval_after_reward_ad", reset ? "true" : "false"}});
        RewardedRecorder recorder(*bus);
        // More than the 15 seconds an interstitial needs, so without a restart the request below
        // would be allowed.
        Seconds(20);
        int granted = 0, failed = 0;
        facade->ShowRewardedAd("unlock_character_button", [&] { ++granted; }, [&] { ++failed; });
        EXPECT_EQ(recorder.seen, (std::vector<std::string>{"eligible unlock_character_button", "called unlock_character_button Rewarded"}));
        EXPECT_EQ(adsRecord->WatchedRewardedAds, 1);  // counted at the request
        EXPECT_TRUE(facade->IsResumedFromAnotherServices());
        // Stops the test here if the show never reached the service, as calling an empty function
        // would throw.
        ASSERT_TRUE(ads->completed);
        ads->completed();
        EXPECT_EQ(granted, 1);
        EXPECT_EQ(failed, 0);
        std::vector<bool> completions;
        facade->ShowInterstitialAd("back_button", [&](bool shown) { completions.push_back(shown); });
        // With the restart, no ad-free time is left and the refusal gives false at once. Without
        // it, the 20 seconds still count, the ad is shown, and the list stays empty because
        // nothing has closed it.
        EXPECT_EQ(completions, reset ? std::vector<bool>{false} : std::vector<bool>{});
    }
}

// Closing early must run the failure callback and never the reward.
TEST_F(FacadeTest, ARewardedAdThatEndsWithoutTheRewardRunsTheFailureOnly) {
    Start();
    int granted = 0, failed = 0;
    facade->ShowRewardedAd("unlock_character_button", [&] { ++granted; }, [&] { ++failed; });
    ASSERT_TRUE(ads->failed);
    ads->failed();
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(failed, 1);
    // The count was made at the request and is not taken back when the reward is missed.
    EXPECT_EQ(adsRecord->WatchedRewardedAds, 1);
}

// An ad service may report back late. Its callback was created by a facade that has since been
// destroyed, so it has to notice that and stay quiet.
TEST_F(FacadeTest, ARewardedStepArrivingAfterTheFacadeIsGoneDoesNothing) {
    Start();
    int granted = 0;
    facade->ShowRewardedAd("unlock_character_button", [&] { ++granted; }, {});
    // The scripted service is not renewed or cleared by Stop, and this copy keeps the step
    // callable after the facade is gone.
    auto step = ads->completed;
    Stop();
    step();
    // Even the caller's own reward callback must stay unused, although it would still be valid
    // here.
    EXPECT_EQ(granted, 0);
}

// An offer tells listeners that a rewarded ad was put before the player; it must not start a show.
TEST_F(FacadeTest, RewardedOfferOnlyRaisesItsSignal) {
    Start();
    std::vector<std::string> offers;
    auto sub = bus->Subscribe<services::RewardedAdOfferSignal>([&](const auto& s) { offers.push_back(s.Placement); });
    facade->RewardedAdOffer("unlock_character_button");
    EXPECT_EQ(offers, std::vector<std::string>{"unlock_character_button"});
    EXPECT_TRUE(ads->calls.empty());
}

} // namespace

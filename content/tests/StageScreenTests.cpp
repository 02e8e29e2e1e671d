// The stage screen: its loop circle and speakers, the back and replay buttons through the ads
// facade, the automatic interstitial with its warning, and that nothing of a closed stage is
// called any more.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "StageFixture.h"
#include "ui/screenflow/ScreenFlowSignals.h"

namespace {

using namespace stagetest;
using features::ButtonStatus;

// The tests open a stage through the fixture, then act on it from outside: they set the reactive
// clock and loop timer, click the view's buttons and end fake ads by hand. A requested ad stays
// pending until the test calls FinishInterstitial, so the state before and after the ad can be
// checked separately. Popups, closing and scene loading need frames to pass, which is why most
// steps are followed by a frame run or a bounded wait. The last test stands apart and checks only
// the countdown's text.
constexpr const char* Clock = "ads_time_mark_key";

class StageScreenTest : public StageTest {
protected:
    // Setting the value is itself the trigger: the tests read IsOpening straight afterwards, with
    // no frame in between, so the interval check has to run inside SetValue.
    void SetClock(float seconds) { marks->clocks.at(Clock).SetValue(seconds); }
    void SetUp() override {
        StageTest::SetUp();
        showSubscription = Bus().Subscribe<::ui::ScreenShowSignal>([this](const ::ui::ScreenShowSignal& s) {
            // Screens of other types fail the cast and leave the last warning in place. The
            // pointer is kept after the popup closes, so a test can still read its ScreenStatus.
            if (auto p = std::dynamic_pointer_cast<game::WarningAdsPopupPresenter>(s.ScreenPresenter)) warning = p;
        });
    }
    void TearDown() override {
        // The callback writes to a member of this fixture, so the subscription ends before the
        // base class takes the rest down.
        showSubscription.End();
        warning.reset();
        StageTest::TearDown();
    }
    std::string WarningText() const {
        // Needs a warning that has been shown; tests assert the pointer before they call this.
        auto text = warning->CurrentTransform()->gameObject().GetComponent<game::WarningAdsPopupView>()->TimerText;
        return text->text();
    }
    // The stored count of stage exits, after saving every record.
    int RateCount() {
        Finish(ProjectContext::Container().Resolve<foundation::IHandleUserDataServices>()->SaveAll());
        auto stored = nlohmann::json::parse(PlayerPrefs::GetString("LD-GameProgressData", "{}"));
        // A missing record or field reads as 0, so a player with nothing stored yet gives a usable
        // starting count.
        return stored.value("RatePopupData", nlohmann::json::object()).value("CountWinLevel", 0);
    }

    std::shared_ptr<game::WarningAdsPopupPresenter> warning;
    Subscription showSubscription;
};

TEST_F(StageScreenTest, TheLoopCircleFillsWithTheLoopTimerOverTheBeat) {
    OpenStage();
    state->BeatTime = 4.8f;
    state->GameTimeLoop.SetValue(1.2f);
    // 1.2 s into a loop of 4.8 s is a quarter of the circle.
    EXPECT_FLOAT_EQ(view->loopCircle->fillAmount, 0.25f);
}

TEST_F(StageScreenTest, SpeakersDanceWhileEverySlotThatGotACharacterPlays) {
    OpenStage();
    auto speaker = view->speakers[0];
    auto queued = [&] {
        std::string last;
        // Follows the track's queue to its final entry, because a change of animation may still be
        // waiting behind the current one. An empty track gives an empty string.
        for (auto entry = speaker->AnimationState()->GetCurrent(0); entry; entry = entry->Next()) last = entry->AnimationName();
        return last;
    };
    EXPECT_EQ(queued(), "idle");
    DropOnSlot(0, 1);
    EXPECT_EQ(queued(), "animation");
    // A removed character's loop plays on muted, and a playing source counts.
    Input().Click(Centre(*Slot(1)));
    EXPECT_EQ(queued(), "animation");
}

TEST_F(StageScreenTest, LeavingCountsTheExitOnlyAfterTheInterstitialStepThenReloadsTheScene) {
    OpenStage();
    int before = RateCount();
    view->backToMainMenu->OnClick();
    // A second tap while the stage is on its way out is one exit, not two.
    view->backToMainMenu->OnClick();
    ASSERT_EQ(ads->calls, (std::vector<FakeAds::Call>{{"interstitial", "back_button", false}}));
    // These frames give a wrongly early count time to show up before the ad ends.
    Frames(5);
    EXPECT_EQ(RateCount(), before);
    int reloads = 0;
    auto sub = Bus().Subscribe<::ui::FinishLoadingNewSceneSignal>([&](const ::ui::FinishLoadingNewSceneSignal&) { ++reloads; });
    // The ad ends with false, and the exit goes ahead all the same.
    ads->FinishInterstitial(false);
    EXPECT_EQ(RateCount(), before + 1);
    EXPECT_EQ(view->outroAnimation->state(), timeline::PlayState::Playing);
    // A third tap, now during the outro, must not request another ad.
    view->backToMainMenu->OnClick();
    EXPECT_EQ(ads->calls.size(), 1u);
    FrameLoop::Main().RunUntil([&] { return reloads > 0; }, 600);
    // Waiting on after the first reload would expose a second one caused by the repeated taps.
    Frames(60);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(RateCount(), before + 1);
    EXPECT_FALSE(view);
}

TEST_F(StageScreenTest, ReplayTakesEveryCharacterOffAndStartsTheStageAfresh) {
    OpenStage();
    for (int i = 0; i < 3; ++i) DropOnSlot(i, i + 1);
    ASSERT_EQ(stage->CurrentActiveModel().size(), 3u);
    // Below the automatic interval of 25, so no warning opens, yet not 0, so the reset checked
    // below is visible.
    SetClock(12);
    view->replay->OnClick();
    ASSERT_EQ(ads->calls.back(), (FakeAds::Call{"interstitial", "replay_button", false}));
    ads->FinishInterstitial(true);
    Frames(3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Track0(*Slot(i + 1)), "idle");
        EXPECT_TRUE(Slot(i + 1)->GetComponent<AudioSource>()->mute());
        EXPECT_FALSE(Darkened(i));
    }
    EXPECT_TRUE(stage->CurrentActiveModel().empty());
    EXPECT_EQ(marks->removed, std::vector<std::string>{Clock});
    EXPECT_EQ(marks->clocks.at(Clock).Value(), 0.0f);
    // The fresh binding works as the first did.
    DropOnSlot(1, 2);
    EXPECT_TRUE(Darkened(1));
}

TEST_F(StageScreenTest, AClosedStageIsNeverCalledAgainByTheTimerOrTheManager) {
    OpenStage();
    DropOnSlot(0, 1);
    state->BeatTime = 4.0f;
    auto manager = state->ISoundTrackManager;
    Finish(stage->CloseViewAsync());
    EXPECT_FALSE(manager->OnSoundTrackPlay());
    // Taken after the close. A binding still alive would move the circle to 2.0 / 4.0 = 0.5 on the
    // next line.
    float fill = view->loopCircle->fillAmount;
    state->GameTimeLoop.SetValue(2.0f);
    EXPECT_EQ(view->loopCircle->fillAmount, fill);
    // The scene goes and the stage with it; the manager outlives them and keeps reporting.
    LoadMain();
    stage.reset();
    Frames(2);
    auto& go = GameObject::Create("LateSlot");
    auto source = go.AddComponent<AudioSource>();
    source->SetClip(std::make_shared<AudioClip>("late", 48000, 1, std::vector<float>(48000)));
    // Gives the manager something new to report once the stage is destroyed; a callback still held
    // would reach a dead object here.
    manager->AddSoundTrack(source);
    Frames(2);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(StageScreenTest, TheAutomaticInterstitialWarnsFiveSecondsAndThenAsksForAForcedAd) {
    OpenStage();
    // The limit is exclusive: exactly 25 does nothing, 25.01 opens the warning and restarts the
    // clock.
    SetClock(25.0f);
    EXPECT_FALSE(stage->IsOpening());
    SetClock(25.01f);
    EXPECT_TRUE(stage->IsOpening());
    EXPECT_EQ(marks->clocks.at(Clock).Value(), 0.0f);
    FrameLoop::Main().RunUntil([&] { return warning != nullptr; }, 60);
    ASSERT_TRUE(warning);
    EXPECT_EQ(WarningText(), "SHOW ADS AFTER 00:05");
    // Two seconds at 60 frames each take the countdown from 5 to 3, and no ad may be requested
    // before it ends.
    FrameLoop::Main().RunFrames(60 * 2);
    EXPECT_EQ(WarningText(), "SHOW ADS AFTER 00:03");
    EXPECT_TRUE(ads->calls.empty());
    FrameLoop::Main().RunUntil([&] { return !ads->calls.empty(); }, 4 * 60);
    ASSERT_EQ(ads->calls, (std::vector<FakeAds::Call>{{"interstitial", "auto_show_inter_ingame", true}}));
    ads->FinishInterstitial(true);
    Frames(30);
    EXPECT_NE(warning->ScreenStatus(), ::ui::ScreenStatus::Opened);
    EXPECT_FALSE(stage->IsOpening());
}

TEST_F(StageScreenTest, WithoutAReadyAdOrBeforeTheRemoteIntervalNothingIsShown) {
    OpenStage();
    ads->interstitialReady = false;
    SetClock(30.0f);
    EXPECT_FALSE(stage->IsOpening());
    // The clock restarts even though no ad was ready, so the next attempt comes a whole interval
    // later.
    EXPECT_EQ(marks->clocks.at(Clock).Value(), 0.0f);
    // The remote interval is read at each check.
    ads->interstitialReady = true;
    remote->floats["auto_show_inter_ingame"] = 40.0f;
    // 30 would pass the interval of 25 used so far but not the remote 40; 40.5 then passes.
    SetClock(30.0f);
    EXPECT_FALSE(stage->IsOpening());
    SetClock(40.5f);
    EXPECT_TRUE(stage->IsOpening());
    Frames(10);
    EXPECT_TRUE(warning);
}

TEST_F(StageScreenTest, AStageClosedDuringTheWarningStillAsksForTheAdWhenTheWaitEnds) {
    OpenStage();
    SetClock(26.0f);
    FrameLoop::Main().RunUntil([&] { return warning != nullptr; }, 60);
    ASSERT_TRUE(warning);
    // Replay closes the first binding while its warning counts down.
    view->replay->OnClick();
    ads->FinishInterstitial(false);
    // Drops the replay request, so the next call recorded can only come from the closed binding's
    // warning.
    ads->calls.clear();
    FrameLoop::Main().RunUntil([&] { return !ads->calls.empty(); }, 6 * 60);
    ASSERT_EQ(ads->calls, (std::vector<FakeAds::Call>{{"interstitial", "auto_show_inter_ingame", true}}));

    // The fresh binding opens the warning again before the first binding's ad ends: that ad's end
    // leaves the fresh binding's warning and state alone.
    SetClock(26.0f);
    Frames(30);
    ASSERT_TRUE(stage->IsOpening());
    ads->FinishInterstitial(true);
    Frames(30);
    EXPECT_EQ(warning->ScreenStatus(), ::ui::ScreenStatus::Opened);
    EXPECT_TRUE(stage->IsOpening());

    // The fresh binding's ad is asked for; the stage closes before it completes, and its warning
    // closes when the ad ends.
    FrameLoop::Main().RunUntil([&] { return ads->calls.size() > 1; }, 7 * 60);
    ASSERT_EQ(ads->calls.size(), 2u);
    Finish(stage->CloseViewAsync());
    ads->FinishInterstitial(true);
    Frames(30);
    EXPECT_NE(warning->ScreenStatus(), ::ui::ScreenStatus::Opened);
}

TEST_F(StageScreenTest, LeavingTheStageDuringTheWarningStillAsksForTheAdWhenTheWaitEnds) {
    OpenStage();
    SetClock(26.0f);
    FrameLoop::Main().RunUntil([&] { return warning != nullptr; }, 60);
    ASSERT_TRUE(warning);
    view->backToMainMenu->OnClick();
    ASSERT_EQ(ads->calls, (std::vector<FakeAds::Call>{{"interstitial", "back_button", false}}));
    ads->FinishInterstitial(false);
    int requests = 0;
    FrameLoop::Main().RunUntil([&] { return ads->calls.size() > 1; }, 6 * 60);
    // Each comparison adds 1 or 0. The back button's request is in the list as well, so the
    // matching calls are counted rather than the list's size.
    for (auto& call : ads->calls) requests += call == FakeAds::Call{"interstitial", "auto_show_inter_ingame", true};
    EXPECT_EQ(requests, 1);
    ads->FinishInterstitial(true);
    Frames(30);
    EXPECT_NE(warning->ScreenStatus(), ::ui::ScreenStatus::Opened);
}

TEST(WarningTimeText, RoundsHalvesToEvenAndWritesMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* text;
    };
    // 4.5 and 3.5 both give 4, where rounding halves up would turn 4.5 into 5. 4.6 is no half and
    // goes to 5, and 75 carries over into a minute.
    for (Case c : {Case{5, "00:05"}, Case{4.5f, "00:04"}, Case{3.5f, "00:04"}, Case{0, "00:00"}, Case{75, "01:15"}, Case{4.6f, "00:05"}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(game::FormatSecondsToTimeString(c.seconds), c.text);
    }
}

} // namespace

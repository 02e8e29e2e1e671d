// Cool-down timers on the frame clock (ticks, re-timing, the catch-up after the background) and
// the kit's time texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/application/ApplicationSignals.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/ui/Text.h"
#include "ui/timers/AutoCooldownTimer.h"
#include "ui/timers/FormatNumberHelper.h"

namespace {

using platform::FrameLoop;
using platform::TimeSpan;
using ui::AutoCooldownTimer;
using ui::FormatNumberHelper;

// Drives timers on the main frame loop and notes when they report. A test spawns a timer from a
// pool when it needs the time-away signal, and makes one directly when it does not.
class CooldownTimerTest : public ::testing::Test {
protected:
    // Reports are compared with absolute game seconds, so a test needs the clock to start at zero.
    void SetUp() override {
        platform::Engine::Reset();
        // Declared up front, before a spawned timer subscribes to it or a test fires it.
        bus->DeclareSignal<foundation::UpdateTimeAfterFocusSignal>();
    }
    void TearDown() override {
        // The long-count test changes the step of the shared loop, so the usual sixtieth of a
        // second is put back for the tests that follow.
        FrameLoop::Main().SetFixedStep(1.0 / 60.0);
        platform::Engine::Reset();
    }

    // Runs frames for `seconds` of game time.
    static void Seconds(double seconds) {
        // The added half rounds to the nearest frame count. 3.5 s at 1/60 is 210 frames, and a
        // quotient a hair below 210 would otherwise be cut to 209 and could lose a tick.
        FrameLoop::Main().RunFrames(static_cast<int>(seconds / FrameLoop::Main().FixedStep() + 0.5));
    }
    // The callback writes into the fixture, so it must not run after the fixture is gone. Game
    // time is rounded to the nearest second because a tick lands on a frame, which may lie
    // slightly off the whole second.
    std::function<void(int64_t)> Record() {
        return [this](int64_t left) { reports.push_back({left, static_cast<int>(platform::Time::timeAsDouble() + 0.5)}); };
    }
    // The factory reads the bus through the fixture, so the pool must not outlive the test that
    // made it.
    std::shared_ptr<AutoCooldownTimer::Pool> MakePool() {
        auto pool = std::make_shared<AutoCooldownTimer::Pool>(
            platform::di::MemoryPoolSettings{}, [this] { return std::make_shared<AutoCooldownTimer>(bus); });
        return pool;
    }

    std::shared_ptr<platform::di::SignalBus> bus = std::make_shared<platform::di::SignalBus>();
    std::vector<std::pair<int64_t, int>> reports;  // seconds left, whole second of game time
    // Counted rather than flagged, so that a second completion would show.
    int completions = 0;
};

// A tick reports first and subtracts afterwards, so a count of 3 reports 3, 2, 1 and 0 at seconds
// 1 to 4 and completes in the same tick that reports 0.
TEST_F(CooldownTimerTest, ShortCountReportsEachSecondAndCompletesRightAfterZero) {
    auto timer = std::make_shared<AutoCooldownTimer>(bus);
    timer->CountDown(3, Record(), [this] { ++completions; });
    // At 3.5 s the last report was 1; the tick that reports 0 comes at 4 s, so nothing has
    // completed yet.
    Seconds(3.5);
    EXPECT_EQ(completions, 0);
    Seconds(1);
    EXPECT_EQ(reports, (std::vector<std::pair<int64_t, int>>{{3, 1}, {2, 2}, {1, 3}, {0, 4}}));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(timer->IsCounting());
    // Three more seconds would add three reports if the run had not been ended on completion.
    Seconds(3);
    EXPECT_EQ(reports.size(), 4u);
}

// The thresholds are compared with "greater than": exactly 30 days still ticks hourly, exactly 24
// hours each minute and exactly 60 minutes each second.
TEST_F(CooldownTimerTest, CycleFollowsTheThresholds) {
    AutoCooldownTimer timer(bus);
    struct Case {
        int64_t time, cycle;
    };
    for (auto c : {Case{31 * 86400, 86400}, Case{30 * 86400, 3600}, Case{25 * 3600, 3600}, Case{24 * 3600, 60},
                   Case{61 * 60, 60}, Case{60 * 60, 1}, Case{1, 1}, Case{0, 1}})
        EXPECT_EQ(timer.GetCycleByTime(c.time), c.cycle) << c.time;
    // The arguments are minutes, hours, days. 121 s is just over 2 minutes, above the threshold of
    // 1, and 7201 s is just over the threshold of 2 hours.
    AutoCooldownTimer tight(bus, 1, 2, 3);
    EXPECT_EQ(tight.GetCycleByTime(121), 60);
    EXPECT_EQ(tight.GetCycleByTime(2 * 3600 + 1), 3600);
    EXPECT_THROW(AutoCooldownTimer(bus, -1), std::invalid_argument);
}

// When a tick finds that the time left calls for another period, it restarts the run and leaves
// the time as it is. The same value is therefore reported twice, once by the old run and once by
// the new one.
TEST_F(CooldownTimerTest, LongCountSwitchesToAFasterTickWithoutSteppingOnThatTick) {
    FrameLoop::Main().SetFixedStep(0.5);  // hours of game time in few frames
    auto timer = std::make_shared<AutoCooldownTimer>(bus);
    timer->CountDown(25 * 3600, Record());
    // 25 hours are above the 24-hour threshold, so the first tick comes after an hour. It reports
    // 25 hours and then takes 3600 s off.
    Seconds(3600);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, 25 * 3600);
    EXPECT_EQ(timer->CurrentCooldownTime(), 24 * 3600);
    // Now 24 hours are left, no longer above the threshold. The tick reports them, switches to a
    // period of 60 s and subtracts nothing.
    Seconds(3600);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].first, 24 * 3600);
    EXPECT_EQ(timer->CurrentCooldownTime(), 24 * 3600);
    // From now on a tick a minute.
    Seconds(60);
    ASSERT_EQ(reports.size(), 3u);
    // The new run starts at 7200 s, so its first tick comes at 7260 s. It repeats 24 hours and
    // then subtracts its minute.
    EXPECT_EQ(reports[2], (std::pair<int64_t, int>{24 * 3600, 7260}));
    EXPECT_EQ(timer->CurrentCooldownTime(), 24 * 3600 - 60);
}

TEST_F(CooldownTimerTest, TimeAwayCatchesUpOrEndsTheCountAtOnce) {
    auto pool = MakePool();
    auto timer = pool->Spawn();
    EXPECT_EQ(pool->NumActive(), 1);
    timer->CountDown(100, Record(), [this] { ++completions; });
    // Two ticks report 100 and 99 and leave 98.
    Seconds(2);
    ASSERT_EQ(reports.size(), 2u);
    // Away for 90.7 s: 8 s left, still counted each second from the return on.
    bus->Fire(foundation::UpdateTimeAfterFocusSignal{90.7});
    // The fraction of the time away is dropped: 98 - 90 = 8.
    EXPECT_EQ(timer->CurrentCooldownTime(), 8);
    // The return restarted the run, so its first tick comes a full second later and reports the 8
    // unchanged.
    Seconds(1);
    EXPECT_EQ(reports.back().first, 8);
    // Away longer than what is left: completes once and goes back to its pool; no tick follows.
    bus->Fire(foundation::UpdateTimeAfterFocusSignal{3600});
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(pool->NumActive(), 0);
    // Going back to the pool also ends the subscription to the signal, so a timer waiting there
    // cannot react to it.
    EXPECT_EQ(bus->SubscriberCount<foundation::UpdateTimeAfterFocusSignal>(), 0);
    size_t seen = reports.size();
    Seconds(5);
    EXPECT_EQ(reports.size(), seen);
    // Would complete a second time if the despawned timer still listened.
    bus->Fire(foundation::UpdateTimeAfterFocusSignal{10});
    EXPECT_EQ(completions, 1);
}

// The period is chosen anew from what is left after the return, not from the length the count
// began with.
TEST_F(CooldownTimerTest, TimeAwayRetimesTheCountForWhatIsLeft) {
    auto pool = MakePool();
    auto timer = pool->Spawn();
    timer->CountDown(2 * 3600, Record());  // a tick a minute
    bus->Fire(foundation::UpdateTimeAfterFocusSignal{3600 + 30});
    // 7200 - 3630 = 3570 s, or 59.5 minutes, which is not above the 60-minute threshold, so ticks
    // now come each second.
    EXPECT_EQ(timer->CurrentCooldownTime(), 3600 - 30);
    Seconds(1);
    ASSERT_EQ(reports.size(), 1u);  // now a tick a second
    EXPECT_EQ(reports[0].first, 3600 - 30);
}

// The subscription is made in OnSpawned, which a directly made timer never goes through, so the
// 100 s away leave its 10 s untouched.
TEST_F(CooldownTimerTest, TimerWithoutPoolIgnoresTheTimeAway) {
    auto timer = std::make_shared<AutoCooldownTimer>(bus);
    timer->CountDown(10, Record());
    bus->Fire(foundation::UpdateTimeAfterFocusSignal{100});
    EXPECT_EQ(timer->CurrentCooldownTime(), 10);
}

TEST(TimeTexts, FormatsEachForm) {
    platform::ui::Text label;
    // Calls one of the label setters with an end time `ms` after a fixed start and returns the
    // text it wrote. The start value is arbitrary, because the setters use just the difference.
    auto remain = [&](auto set, int64_t ms, auto... extra) {
        set(label, 1'000'000, 1'000'000 + ms, extra...);
        return label.text();
    };
    // ConvertToTimeElapsed and MMHHDDText take seconds, while the SetTimeRemain family takes
    // milliseconds.
    const int64_t h = 3600, hMs = 3'600'000;
    struct Case {
        std::string text, expected;
    };
    // Rows worth knowing before a change: 26 hours give "02" where days are not shown and "26h"
    // where they are folded into hours. A passed end time drops the "in " prefix, but MMHHDDText
    // keeps its "T ".
    std::vector<Case> cases = {
        {FormatNumberHelper::ConvertToTimeElapsed(int64_t{30}), "0 minute ago"},
        {FormatNumberHelper::ConvertToTimeElapsed(int64_t{90}), "1 minute ago"},
        {FormatNumberHelper::ConvertToTimeElapsed(int64_t{150}), "2 minutes ago"},
        {FormatNumberHelper::ConvertToTimeElapsed(int64_t{h}), "1 hour ago"},
        {FormatNumberHelper::ConvertToTimeElapsed(int64_t{5 * h}), "5 hours ago"},
        {FormatNumberHelper::ConvertToTimeElapsed(int64_t{36 * h}), "1 day ago"},
        {FormatNumberHelper::ConvertToTimeElapsed(int64_t{72 * h}), "3 days ago"},
        {FormatNumberHelper::ConvertToTimeElapsed(int64_t{-150}), "2 minutes ago"},
        {remain(&FormatNumberHelper::SetTimeRemain, 26 * hMs), "02:00:00"},
        {remain(&FormatNumberHelper::SetTimeRemain, -1), "00:00:00"},
        {remain(&FormatNumberHelper::SetTimeRemainWithHHMMSS, 26 * hMs), "26h:00m:00s"},
        {remain(&FormatNumberHelper::SetTimeRemainWithHHMMSS, -1), "00h:00m:00s"},
        {remain(&FormatNumberHelper::SetTimeRemainWithDDHHMMSS, 26 * hMs + 61'500, std::string("in ")), "in 01d:02h:01m:01s"},
        {remain(&FormatNumberHelper::SetTimeRemainWithDDHHMMSS, -1, std::string("in ")), "00d:00h:00m:00s"},
        {FormatNumberHelper::MMHHDDText(26 * h + 5, "T "), "T 02:00:05"},
        {FormatNumberHelper::MMHHDDText(-1, "T "), "T 00:00:00"},
        {FormatNumberHelper::ToTimeString(59.6f), "59"},
        {FormatNumberHelper::ToTimeString(61), "01:01"},
        {FormatNumberHelper::ToTimeString(int64_t{3600}), "01:00:00"},
        {FormatNumberHelper::ToTimeString(26.0f * 3600, "-"), "02-00-00"},
        {FormatNumberHelper::ToTimeString(5.0f, ":", true), "00:00:05"},
        {FormatNumberHelper::ToTimeString(5.0f, ":", false, true), "00:05"},
        {FormatNumberHelper::ToTimeString(TimeSpan::FromHours(53), false, true), "02d 05h"},
        {FormatNumberHelper::ToTimeString(TimeSpan::FromHours(53)), "02d05h"},
        {FormatNumberHelper::ToTimeString(TimeSpan::FromHours(53), true), "02:05"},
        {FormatNumberHelper::ToTimeString(TimeSpan::FromHours(53), true, true), "02: 05"},
        {FormatNumberHelper::ToTimeString(TimeSpan::FromMinutes(62), false, true), "01h 02m"},
        {FormatNumberHelper::ToTimeString(TimeSpan::FromSeconds(62)), "01m02s"},
        {FormatNumberHelper::ToShortTimeString(TimeSpan()), "0 second"},
        {FormatNumberHelper::ToShortTimeString(TimeSpan::FromSeconds(59)), "59 seconds"},
        {FormatNumberHelper::ToShortTimeString(TimeSpan::FromMinutes(61)), "1 hour"},
        {FormatNumberHelper::ToShortTimeString(TimeSpan::FromMinutes(2)), "2 minutes"},
        {FormatNumberHelper::ToShortTimeString(TimeSpan::FromHours(49)), "2 days"},
    };
    // The index counts from 0 and names the failing row.
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].text, cases[i].expected) << "case " << i;
}

TEST(TimeTexts, GlobalCountDownFollowsTheWallClock) {
    platform::WallClock::Reset();
    ui::GlobalCountDown::Reset();
    // Nothing has been started, so the time left is zero rather than negative.
    EXPECT_EQ(ui::GlobalCountDown::TimeLeft(), TimeSpan());
    ui::GlobalCountDown::StartCountDown(TimeSpan::FromSeconds(10));
    platform::WallClock::AdvanceSeconds(4);
    EXPECT_EQ(ui::GlobalCountDown::TimeLeft(), TimeSpan::FromSeconds(6));
    // 11 s have now passed of 10; the result stops at zero.
    platform::WallClock::AdvanceSeconds(7);
    EXPECT_EQ(ui::GlobalCountDown::TimeLeft(), TimeSpan());
    // The last digits, 456 microseconds, are cut rather than rounded in milliseconds, as is the
    // .890... remainder style of fraction in seconds.
    platform::WallClock::Set(platform::WallTime(std::chrono::microseconds(1'234'567'890'123'456)));
    EXPECT_EQ(ui::GlobalCountDown::CurrentTimeMillis(), 1'234'567'890'123);
    EXPECT_EQ(ui::GlobalCountDown::CurrentTimeSecond(), 1'234'567'890);
    // The wall clock and the countdown are shared static state, so they are put back for later
    // tests.
    platform::WallClock::Reset();
    ui::GlobalCountDown::Reset();
}

} // namespace

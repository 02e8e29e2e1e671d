/*
 * Runs the time-mark service inside a started feature project whose local clock the tests set
 * themselves. Marks are added, or created by asking for them, and then read back as answers about
 * calendar days, as live seconds, and once more after a save and a second start. Day answers
 * follow SetLocalNow, while live values move when frames run or a value is set.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "features/tests/FeatureProjectFixture.h"
#include "features/timemark/TimeMarkData.h"
#include "features/timemark/TimeMarkInstaller.h"
#include "features/timemark/TimeMarkService.h"
#include "platform/async/RunFrames.h"
#include "platform/core/Time.h"

namespace {

using features::TimeMarkService;
using platform::DateTime;
using platform::TimeSpan;

class TimeMarkTest : public featuretest::FeatureProjectTest {
protected:
    // The clock is set before Start, so whatever the start builds already sees the fixed noon; the
    // service can then be fetched from the started project.
    void SetUp() override {
        FeatureProjectTest::SetUp();
        SetLocalNow(DateTime(2026, 8, 20, 12, 0, 0));
        Start();
        marks = Get<TimeMarkService>();
    }
    void AfterRecords(platform::di::DiContainer& project) override { project.Install<features::TimeMarkInstaller>(); }

    // The service hands the value over a frame after the request, so frames are run here, and the
    // value returned may already have grown by a tick or two.
    platform::ReactiveProperty<float> Live(const std::string& key) {
        auto task = marks->GetOrCreateTimeSpan(key);
        EXPECT_TRUE(platform::RunFramesUntilCompleted(task, 10));
        return task.Result();
    }
    static float Step() { return static_cast<float>(platform::FrameLoop::Main().FixedStep()); }

    std::shared_ptr<TimeMarkService> marks;
};

TEST_F(TimeMarkTest, ANewDayAndTheDaysSinceAMarkFollowTheLocalCalendar) {
    struct Case {
        const char* name;
        DateTime mark;  // none: never marked
        DateTime now;
        bool newDay;
        int days;
    };
    // Stands for "no mark": such a case adds none, so IsNewDay has to create it.
    const DateTime never = DateTime::MinValue();
    // Dates count, not elapsed time: 19 August 23:59 to 20 August 00:00 is one minute but one day,
    // and 17 August 18:00 to 20 August 09:00 is under 72 hours but three days.
    const std::vector<Case> cases = {
        {"never marked", never, DateTime(2026, 8, 20, 12, 0, 0), true, 0},
        {"earlier today", DateTime(2026, 8, 20, 0, 1, 0), DateTime(2026, 8, 20, 23, 59, 0), false, 0},
        {"a minute before midnight", DateTime(2026, 8, 19, 23, 59, 0), DateTime(2026, 8, 20, 0, 0, 0), true, 1},
        {"three days ago, later in the day", DateTime(2026, 8, 17, 18, 0, 0), DateTime(2026, 8, 20, 9, 0, 0), true, 3},
        {"over a year end", DateTime(2026, 12, 31, 12, 0, 0), DateTime(2027, 1, 2, 12, 0, 0), true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one key, so the mark of the previous case must go first.
        marks->RemoveTimeMark("daily");
        if (c.mark != never) marks->AddTimeMark("daily", c.mark);
        SetLocalNow(c.now);
        EXPECT_EQ(marks->IsNewDay("daily"), c.newDay);
        if (c.mark != never) {
            EXPECT_EQ(marks->GetDayDifference("daily"), c.days);
        }
    }
    // The first ask made the mark at the current time: asked again the same day, it is no new day.
    SetLocalNow(DateTime(2026, 8, 20, 12, 0, 0));
    marks->RemoveTimeMark("fresh");
    EXPECT_TRUE(marks->IsNewDay("fresh"));
    DateTime made;
    // True means the mark already existed: the question above stored it.
    EXPECT_TRUE(marks->GetOrCreateTimeMark("fresh", made));
    EXPECT_EQ(made, DateTime::Now());
    SetLocalNow(DateTime(2026, 8, 20, 22, 0, 0));
    EXPECT_FALSE(marks->IsNewDay("fresh"));
    EXPECT_EQ(marks->GetDayDifference("fresh"), 0);
    // Asking for the difference also creates a missing mark, hence 0.
    EXPECT_EQ(marks->GetDayDifference("never-asked"), 0);
}

TEST_F(TimeMarkTest, TheLiveSecondsStartAtTheMarkAndGrowWithTheScaledFrameTime) {
    marks->AddTimeMark("stage", DateTime::Now() - TimeSpan::FromSeconds(90));
    auto live = Live("stage");
    EXPECT_GE(live.Value(), 90.0f);
    EXPECT_LE(live.Value(), 90.0f + 2 * Step());
    // The same observable for the key.
    auto again = Live("stage");
    // Set through one handle and read through the other, as both share one value.
    again.SetValue(10.0f);
    EXPECT_FLOAT_EQ(live.Value(), 10.0f);

    int told = 0;
    auto watch = live.Subscribe([&](float) { ++told; });
    // Drops whatever subscribing itself reported, so that only the frames count.
    told = 0;
    platform::FrameLoop::Main().RunFrames(3);
    EXPECT_NEAR(live.Value(), 10.0f + 3 * Step(), 1e-4);
    EXPECT_EQ(told, 6);  // the change, then once more, every frame

    // Game time stopped: the value stands still and its observers are still told once a frame.
    platform::Time::SetTimeScale(0);
    const float before = live.Value();
    told = 0;
    platform::FrameLoop::Main().RunFrames(4);
    EXPECT_FLOAT_EQ(live.Value(), before);
    // A step of 0 sets an equal value, which tells nobody; the forced notification remains, once
    // in each of the 4 frames.
    EXPECT_EQ(told, 4);
}

TEST_F(TimeMarkTest, RemovingAMarkStartsItAgainAndUpdatingSetsTheLiveValue) {
    marks->AddTimeMark("stage", DateTime::Now() - TimeSpan::FromSeconds(300));
    auto old = Live("stage");
    marks->RemoveTimeMark("stage");
    auto fresh = Live("stage");
    EXPECT_LE(fresh.Value(), 2 * Step());
    // The caller's handle outlives the removal and keeps its value, though the service no longer
    // advances it.
    EXPECT_GE(old.Value(), 300.0f);
    DateTime mark;
    EXPECT_TRUE(marks->GetOrCreateTimeMark("stage", mark));

    // An update for a key without a stored mark leaves the record without it, but still sets the
    // live value.
    auto live = Live("interstitial");
    auto& stored = Record<features::TimeMarkData>()->TimeMarks;
    // Erased directly in the record, because RemoveTimeMark would drop the live value too.
    stored.erase("interstitial");
    marks->UpdateTimeMark("interstitial", DateTime::Now() - TimeSpan::FromSeconds(45));
    EXPECT_EQ(stored.count("interstitial"), 0u);
    EXPECT_NEAR(live.Value(), 45.0f, 1e-3);

    // An update of an existing mark moves the mark and its value.
    marks->UpdateTimeMark("stage", DateTime::Now() - TimeSpan::FromSeconds(20));
    EXPECT_NEAR(fresh.Value(), 20.0f, 1e-3);
    EXPECT_EQ(stored.at("stage"), DateTime::Now() - TimeSpan::FromSeconds(20));
}

TEST_F(TimeMarkTest, MarksAreKeptInThePlayersDataAcrossStarts) {
    const DateTime mark = DateTime::Now() - TimeSpan::FromDays(2);
    marks->AddTimeMark("daily", mark);
    // Adding a mark changes the record in memory only; the second start reads what is saved here.
    SaveAll();
    Start();
    marks = Get<TimeMarkService>();
    DateTime read;
    // False would mean that the mark was lost and made again at the current time.
    EXPECT_TRUE(marks->GetOrCreateTimeMark("daily", read));
    EXPECT_EQ(read, mark);
    EXPECT_EQ(marks->GetDayDifference("daily"), 2);
}

} // namespace

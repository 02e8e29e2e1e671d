/*
 * Exercises the small player-data controllers: repeating pack rewards and the day they fall due,
 * sound and switch settings, and the counters for sessions, ads and owned packs. The tests act
 * through a controller and check its answers, often against the record beneath it, which both
 * share. `Start` has to run before `Get` or `Record`, and a second `Start` stands for a new launch
 * that sees just what `SaveAll` stored. Controllers are therefore fetched again after each start.
 * The clock is set before `Start` where the launch date matters, and after it where a test moves
 * time on for a running session.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "features/controllers/FeatureAdsControllerData.h"
#include "features/controllers/FeatureGameSessionControllerData.h"
#include "features/controllers/FeatureIAPOwnerPackControllerData.h"
#include "features/controllers/FeatureRewardDataControllerData.h"
#include "features/controllers/FeatureUserSettingDataControllerData.h"
#include "features/tests/FeatureProjectFixture.h"
#include "foundation/models/SoundSetting.h"

namespace {

using namespace features;
using platform::DateTime;

class SmallControllersTest : public featuretest::FeatureProjectTest {};

// Builds one reward of a pack. In these tests `repeat` is a number of days, and 0 marks a one-off
// reward that the controller does not record.
FeatureRewardBlueprintData Reward(const std::string& type, int value, int repeat, const std::string& flying = "") {
    FeatureRewardBlueprintData reward;
    reward.RewardType = type;
    reward.RewardValue = value;
    reward.Repeat = repeat;
    reward.AddressableFlyingItem = flying;
    return reward;
}

TEST_F(SmallControllersTest, APackRecordsOnlyItsRepeatingRewardsAddingUpValuesOfOneType) {
    Start();
    auto rewards = Get<FeatureRewardDataControllerData>();
    // Two rewards of one type that repeat and one that does not: the first two must merge into a
    // single entry and the last must be left out.
    const std::vector<FeatureRewardBlueprintData> daily = {Reward("add_currency", 50, 3, "FlyingItems/coin"),
                                                          Reward("add_currency", 20, 3), Reward("add_item", 1, 0)};
    rewards->AddOwnerPack("com.groovlin.daily", daily);
    rewards->AddOwnerPack("com.groovlin.once", {Reward("remove_ads", 1, 0)});

    const auto& packs = Record<FeatureRewardData>()->PackIdToIdToRewardData;
    // A pack with nothing to repeat still gets its entry, which is empty. The assert keeps `at`
    // below from throwing.
    ASSERT_EQ(packs.count("com.groovlin.once"), 1u);
    EXPECT_TRUE(packs.at("com.groovlin.once").empty());
    // Refers to the live record, so the effect of the second purchase further down is read through
    // the same name.
    const auto& pack = packs.at("com.groovlin.daily");
    ASSERT_EQ(pack.size(), 1u);
    const auto& coins = *pack.at("add_currency");
    // 50 + 20 from the two currency rewards. Only the value is summed: the repeat stays 3 instead
    // of becoming 6.
    EXPECT_EQ(coins.RewardValue, 70);
    EXPECT_EQ(coins.Repeat, 3);
    // The merged entry keeps the item address given by the first reward of its type.
    EXPECT_EQ(coins.AddressableFlyingItem, "FlyingItems/coin");
    // The minimum date means "not received yet", which makes a new reward due straight away.
    EXPECT_EQ(coins.LastTimeReceive, DateTime::MinValue());

    // Bought again: the values add up once more.
    rewards->AddOwnerPack("com.groovlin.daily", daily);
    // 70 from the first purchase plus 70 from the second. The entry is added to, not replaced.
    EXPECT_EQ(pack.at("add_currency")->RewardValue, 140);
    EXPECT_EQ(pack.at("add_currency")->Repeat, 3);
}

// A reward is due when the calendar dates of receipt and now lie at least `repeat` days apart,
// whatever the time of day. From 18:00 on 1 January to 00:01 on 3 January is only about 30 hours,
// yet it counts as two days and satisfies a repeat of 2.
TEST_F(SmallControllersTest, ARewardIsDueOnceItsRepeatOfWholeLocalDaysHasPassed) {
    struct Case {
        const char* name;
        DateTime lastReceipt;
        int repeat;
        DateTime now;
        bool due;
    };
    // Several rows cross a year end because comparing day-of-year numbers would fail there: 1
    // March is day 60 and 1 February of the next year is day 32, which would give a negative
    // distance. By date, 30 December to 1 January is two days, too few for a repeat of 3, while 2
    // January makes it three.
    const std::vector<Case> cases = {
        {"repeat 2 from 1 January, on 2 January", DateTime(2026, 1, 1, 18, 0, 0), 2, DateTime(2026, 1, 2, 23, 59, 0), false},
        {"repeat 2 from 1 January, on 3 January", DateTime(2026, 1, 1, 18, 0, 0), 2, DateTime(2026, 1, 3, 0, 1, 0), true},
        {"received on 31 December, repeat 1, on 1 January", DateTime(2026, 12, 31, 22, 0, 0), 1,
         DateTime(2027, 1, 1, 8, 0, 0), true},
        {"received on 30 December, repeat 3, on 1 January", DateTime(2026, 12, 30), 3, DateTime(2027, 1, 1), false},
        {"received on 30 December, repeat 3, on 2 January", DateTime(2026, 12, 30), 3, DateTime(2027, 1, 2), true},
        {"received in March, repeat 1, in February a year on", DateTime(2026, 3, 1), 1, DateTime(2027, 2, 1), true},
        {"received today, repeat 1", DateTime(2026, 6, 1, 0, 5, 0), 1, DateTime(2026, 6, 1, 23, 55, 0), false},
        {"never received, repeat 2", DateTime::MinValue(), 2, DateTime(2026, 1, 2), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh start for each row drops the unsaved pack of the previous one, so exactly one
        // reward can be due.
        Start();
        auto rewards = Get<FeatureRewardDataControllerData>();
        rewards->AddOwnerPack("pack", {Reward("add_currency", 10, c.repeat)});
        // The receipt date is written straight into the record, after `AddOwnerPack`, because a
        // newly added reward starts out as never received.
        Record<FeatureRewardData>()->PackIdToIdToRewardData.at("pack").at("add_currency")->LastTimeReceive = c.lastReceipt;
        SetLocalNow(c.now);
        EXPECT_EQ(rewards->IsExistAvailableRepeatedReward(), c.due);
        auto due = rewards->GetAvailableRepeatedReward();
        // The list must agree with the yes-or-no answer above. This is an assert because `due[0]`
        // below needs an element.
        ASSERT_EQ(due.size(), c.due ? 1u : 0u);
        if (c.due) {
            EXPECT_EQ(due[0].first, "add_currency");
        }
    }
}

TEST_F(SmallControllersTest, TheDueRuleCountsLocalCalendarDays) {
    Start();
    auto rewards = Get<FeatureRewardDataControllerData>();
    rewards->AddOwnerPack("pack", {Reward("add_currency", 10, 1)});
    // Received at 23:00 local time on 31 December; the clock says 00:30 UTC, which is still
    // 31 December at two hours behind UTC and already 1 January at UTC.
    Record<FeatureRewardData>()->PackIdToIdToRewardData.at("pack").at("add_currency")->LastTimeReceive =
        DateTime(2026, 12, 31, 23, 0, 0, 0, platform::DateTimeKind::Local);
    // Sets one fixed instant for both checks. From here on only the local offset changes.
    platform::WallClock::Set(DateTime(2027, 1, 1, 0, 30, 0, 0, platform::DateTimeKind::Utc).ToWallTime());
    platform::WallClock::SetLocalOffsetMinutes(-120);
    // At this offset the local time is 22:30 on the day of the receipt, so zero of the one
    // required day has passed.
    EXPECT_FALSE(rewards->IsExistAvailableRepeatedReward());
    // The same instant now reads as the next local day. The answer changes without a restart, so
    // the offset is applied at each query and not kept from an earlier one.
    platform::WallClock::SetLocalOffsetMinutes(0);
    EXPECT_TRUE(rewards->IsExistAvailableRepeatedReward());
}

TEST_F(SmallControllersTest, VolumesStayWithinZeroAndOneAndSwitchBetweenOffAndFull) {
    Start();
    auto settings = Get<FeatureUserSettingDataControllerData>();
    auto sound = Record<foundation::SoundSetting>();
    struct Step {
        const char* name;
        void (*apply)(FeatureUserSettingDataControllerData&);
        float sound, music;
    };
    // The steps build on each other, and each row gives both volumes expected after it, so a step
    // that disturbs the other volume is caught. Switching on goes to full volume and not back to
    // the earlier level: sound goes 0.3, 0, 1. Not-a-number needs its own row because it compares
    // false with both bounds and can slip through a plain clamp; it has to end as 0.
    const std::vector<Step> steps = {
        {"music above 1", [](auto& s) { s.SetMusicValue(1.5f); }, 1.0f, 1.0f},
        {"sound below 0", [](auto& s) { s.SetSoundValue(-0.2f); }, 0.0f, 1.0f},
        {"sound 0.3", [](auto& s) { s.SetSoundValue(0.3f); }, 0.3f, 1.0f},
        {"sound switched while on", [](auto& s) { s.SetSoundOnOff(); }, 0.0f, 1.0f},
        {"sound switched while off", [](auto& s) { s.SetSoundOnOff(); }, 1.0f, 1.0f},
        {"music 0.5 switched", [](auto& s) { s.SetMusicValue(0.5f); s.SetMusicOnOff(); }, 1.0f, 0.0f},
        {"music switched back", [](auto& s) { s.SetMusicOnOff(); }, 1.0f, 1.0f},
        {"music not a number", [](auto& s) { s.SetMusicValue(std::numeric_limits<float>::quiet_NaN()); }, 1.0f, 0.0f},
    };
    // Collects what a music observer receives. The first step asks for 1.5, which is held to the 1
    // already stored, so it adds no entry after the initial one.
    std::vector<float> heard;
    auto listener = sound->MusicValue.Subscribe([&](float v) { heard.push_back(v); });
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.apply(*settings);
        EXPECT_FLOAT_EQ(settings->SoundValue(), step.sound);
        EXPECT_FLOAT_EQ(settings->MusicValue(), step.music);
        // On and off follow from the volume, so any level above zero, such as 0.3, counts as on.
        EXPECT_EQ(settings->IsSoundOn(), step.sound > 0);
        EXPECT_EQ(settings->IsMusicOn(), step.music > 0);
        // The audio service follows the shared sound record.
        EXPECT_FLOAT_EQ(sound->SoundValue.Value(), step.sound);
    }
    // The music observers heard every change (the first value is the current one).
    EXPECT_EQ(heard, (std::vector<float>{1.0f, 0.5f, 0.0f, 1.0f, 0.0f}));

    EXPECT_TRUE(settings->IsVibrationOn());
    EXPECT_TRUE(settings->IsFlashLightOn());
    // One switch for vibration and two for the flashlight: the different results show that the two
    // flags are independent and that a second switch undoes the first.
    settings->SetVibrationOnOff();
    settings->SetFlashLightOnOff();
    settings->SetFlashLightOnOff();
    EXPECT_FALSE(settings->IsVibrationOn());
    EXPECT_TRUE(settings->IsFlashLightOn());
    EXPECT_FALSE(Record<FeatureUserSettingData>()->IsVibrationEnable);
}

TEST_F(SmallControllersTest, OpenTimeCountsStartsAndCountersAndPacksSurviveThem) {
    // Set before `Start`, since the first launch takes its install date from the clock.
    SetLocalNow(DateTime(2026, 5, 4, 10, 0, 0));
    Start();
    auto session = Get<FeatureGameSessionControllerData>();
    EXPECT_EQ(session->OpenTime(), 1);
    EXPECT_EQ(session->FirstInstallDate(), DateTime(2026, 5, 4, 10, 0, 0));

    auto ads = Get<FeatureAdsControllerData>();
    ads->UpdateWatchedInterstitialAds();
    ads->UpdateWatchedInterstitialAds();
    ads->UpdateWatchedRewardedAds();
    auto packs = Get<FeatureIAPOwnerPackControllerData>();
    packs->AddPack("com.groovlin.removeads");
    // The same pack is added twice on purpose. The stored list at the end must hold it once.
    packs->AddPack("com.groovlin.removeads");
    // Without this call the next `Start` would find none of the counts and packs above.
    SaveAll();

    // The second launch is on another day, so an unchanged install date can only have come from
    // the stored data.
    SetLocalNow(DateTime(2026, 5, 9));
    Start();
    session = Get<FeatureGameSessionControllerData>();
    EXPECT_EQ(session->OpenTime(), 2);
    EXPECT_EQ(session->FirstInstallDate(), DateTime(2026, 5, 4, 10, 0, 0));
    ads = Get<FeatureAdsControllerData>();
    EXPECT_EQ(ads->WatchInterstitialAdsCount(), 2);
    EXPECT_EQ(ads->WatchRewardedAdsCount(), 1);
    // The total is the sum of both kinds: 2 interstitial and 1 rewarded.
    EXPECT_EQ(ads->WatchedAdsCount(), 3);
    packs = Get<FeatureIAPOwnerPackControllerData>();
    EXPECT_TRUE(packs->IsOwnerPack("com.groovlin.removeads"));
    EXPECT_FALSE(packs->IsOwnerPack("com.groovlin.starter"));
    EXPECT_EQ(Record<FeatureIAPOwnerPackData>()->OwnedPacks, std::vector<std::string>{"com.groovlin.removeads"});
    // Nothing here saved on its own: a start without a save-all begins again from the stored counts.
    ads->UpdateWatchedRewardedAds();
    // The count had reached 4 in memory; after this start it is back at the saved 3.
    Start();
    EXPECT_EQ(Get<FeatureAdsControllerData>()->WatchedAdsCount(), 3);
}

} // namespace

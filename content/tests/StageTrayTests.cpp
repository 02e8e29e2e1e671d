// The stage's tray and slots driven through the input dispatcher: a dragged character sings on
// the slot it lands on, a tap on the slot takes it off, locked characters unlock through a
// rewarded ad.
#include <gtest/gtest.h>

#include "StageFixture.h"

namespace {

using namespace stagetest;
using features::ButtonStatus;

TEST_F(StageTest, ADroppedCharacterSingsOnTheSlotAndItsItemDarkensBackInItsPlace) {
    OpenStage();
    auto home = Item(0)->View()->transform().localPosition();
    DropOnSlot(0, 1);
    auto slot = Slot(1);
    auto source = slot->GetComponent<AudioSource>();
    ASSERT_TRUE(source->clip());
    EXPECT_EQ(source->clip()->name(), "Drum-Beat");
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(source->mute());
    EXPECT_TRUE(source->loop());
    // The first track of a fresh grid starts at once, so the figure sings already.
    EXPECT_EQ(Track0(*slot), "sing-drum");
    EXPECT_EQ(slot->GetComponent<anim::SkeletonGraphicComponent>()->transform().localScale().x, 2.0f);
    EXPECT_TRUE(Darkened(0));
    EXPECT_EQ(Item(0)->View()->transform().localPosition(), home);
    EXPECT_EQ(stage->CurrentActiveModel().size(), 1u);
    EXPECT_TRUE(stage->IsSoundPlaying());
    // The lifted item's canvas went with the drag.
    Frames(1);
    EXPECT_FALSE(Item(0)->View()->GetComponent<platform::ui::Canvas>());
}

TEST_F(StageTest, DropsThatCountNothingLeaveEverythingAsItWas) {
    OpenStage();
    struct Case {
        const char* name;
        int item;
        bool onSlot;
    };
    // Off every slot; a singing item; a locked item.
    DropOnSlot(1, 2);
    for (Case c : {Case{"background", 0, false}, Case{"darkened", 1, true}, Case{"locked", 3, true}}) {
        SCOPED_TRACE(c.name);
        auto before = stage->CurrentActiveModel().size();
        DropOn(c.item, c.onSlot ? Centre(*Slot(3)) : Vector2{540, 1500});
        EXPECT_EQ(stage->CurrentActiveModel().size(), before);
        EXPECT_FALSE(Slot(3)->GetComponent<AudioSource>()->clip());
        EXPECT_FALSE(stage->HandlerOf(Slot(3)));
    }
}

TEST_F(StageTest, ASecondCharacterOnASingingSlotReplacesTheFirstWhoseItemComesBack) {
    OpenStage();
    DropOnSlot(0, 1);
    DropOnSlot(1, 1);
    EXPECT_FALSE(Darkened(0));
    EXPECT_TRUE(Darkened(1));
    EXPECT_EQ(Item(0)->Model()->ButtonStatus, ButtonStatus::On);
    EXPECT_EQ(Slot(1)->GetComponent<AudioSource>()->clip()->name(), "Bass-Line");
    ASSERT_EQ(stage->CurrentActiveModel().size(), 1u);
    EXPECT_EQ(stage->CurrentActiveModel()[0]->CharacterId, "bassist");
    // The bass starts with the slot's next start report; the animation that stays is the bass's.
    FrameLoop::Main().RunUntil([&] { return Track0(*Slot(1)) == "sing-bass"; }, 6 * 60);
    EXPECT_EQ(Track0(*Slot(1)), "sing-bass");
}

TEST_F(StageTest, ATapOnASlotTakesItsCharacterOffAndATapOnAnEmptiedSlotChangesNoItem) {
    OpenStage();
    DropOnSlot(0, 1);
    DropOnSlot(1, 2);
    console.Clear();
    Input().Click(Centre(*Slot(1)));
    auto source = Slot(1)->GetComponent<AudioSource>();
    EXPECT_TRUE(source->mute());
    EXPECT_FALSE(Darkened(0));
    EXPECT_TRUE(Darkened(1));
    EXPECT_EQ(Track0(*Slot(1)), "idle");
    EXPECT_FALSE(stage->HandlerOf(Slot(1))->IsHandlingSound);
    EXPECT_TRUE(console.Contains("Audio for Slot1 has been muted and removed from the SoundTrackManager."));
    console.Clear();
    Input().Click(Centre(*Slot(1)));
    EXPECT_TRUE(console.Contains("Audio for Slot1 has been muted and removed from the SoundTrackManager."));
    EXPECT_TRUE(Darkened(1));
    EXPECT_FALSE(stage->IsSoundPlaying());
}

TEST_F(StageTest, TouchingALockedCharacterAsksForTheRewardedAdAndOnlyACompletedOneUnlocksIt) {
    OpenStage();
    ASSERT_TRUE(Locked(3));
    Input().Click(Centre(Item(3)->View()->gameObject()));
    ASSERT_EQ(ads->calls, (std::vector<FakeAds::Call>{{"rewarded", "unlock_character_button", false}}));
    ads->FinishRewarded(false);
    EXPECT_TRUE(Locked(3));
    EXPECT_FALSE(progress->IsCharacterUnlocked("bells"));

    Input().Click(Centre(Item(3)->View()->gameObject()));
    ads->FinishRewarded(true);
    EXPECT_FALSE(Locked(3));
    EXPECT_TRUE(progress->IsCharacterUnlocked("bells"));
    // Unlocked characters ask for nothing; the unlocked one can be dragged now.
    Input().Click(Centre(Item(0)->View()->gameObject()));
    EXPECT_EQ(ads->calls.size(), 2u);
    DropOnSlot(3, 4);
    EXPECT_EQ(Slot(4)->GetComponent<AudioSource>()->clip()->name(), "Melody-Bell");
}

} // namespace

/*
 * Tests the skeleton animation layer from parsed data up to the graphic that combines it all.
 * SkeletonData supplies skins, slots and animation lengths; a Skeleton shows attachments from
 * them, and an AnimationState keeps one current entry per track with others queued behind it.
 * Update moves the tracks forward and Apply writes the started ones to a skeleton, so a pose
 * reflects the last Apply and not the last Update. The times used are multiples of a quarter
 * second, which floats hold exactly, so boundaries are hit without rounding.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/skeleton/AnimationState.h"
#include "platform/anim/skeleton/Skeleton.h"
#include "platform/anim/skeleton/SkeletonData.h"
#include "platform/anim/skeleton/SkeletonDataLibrary.h"
#include "platform/anim/skeleton/SkeletonGraphic.h"

using namespace platform::anim;

namespace {

// The figure the tests share. Both "cat" and "dog" cover the body but only "cat" covers the hat,
// which exposes what a skin change leaves behind. The animation lengths differ so that loop ends
// on different tracks can be told apart, and "still" has zero length for the case where a loop
// never advances.
constexpr const char* kFigure = R"({
  "Name": "Figure",
  "Slots": [{"Name": "stand", "Attachment": "stand"}, {"Name": "body", "Attachment": ""}, {"Name": "hat", "Attachment": ""}],
  "Skins": [
    {"Name": "base", "Attachments": {"stand": "stand-base"}},
    {"Name": "cat", "Attachments": {"body": "cat-body", "hat": "cat-hat"}},
    {"Name": "dog", "Attachments": {"body": "dog-body"}}
  ],
  "Animations": [
    {"Name": "idle", "Duration": 4.0},
    {"Name": "sing", "Duration": 2.5},
    {"Name": "pop", "Duration": 1.0},
    {"Name": "still", "Duration": 0.0}
  ]
})";

// Parses the text anew on each call, so tests do not share a data object.
std::shared_ptr<const SkeletonData> Figure() { return SkeletonData::FromJsonText(kFigure); }

// Returns the message of a thrown std::exception so that a test can compare its text. Anything
// thrown that does not derive from std::exception passes through to the test.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(SkeletonData, FindsSkinsAnimationsAndSlotsByNameAndGivesNoneForOthers) {
    auto data = Figure();
    ASSERT_NE(data->FindSkin("cat"), nullptr);
    EXPECT_EQ(*data->FindSkin("cat")->GetAttachment("hat"), "cat-hat");
    EXPECT_EQ(data->FindSkin("cow"), nullptr);
    EXPECT_EQ(data->FindSkin(""), nullptr);
    ASSERT_NE(data->FindAnimation("sing"), nullptr);
    EXPECT_FLOAT_EQ(data->FindAnimation("sing")->Duration(), 2.5f);
    // Names are matched with their case, so "Sing" does not find "sing".
    EXPECT_EQ(data->FindAnimation("Sing"), nullptr);
    EXPECT_EQ(data->FindSlot("stand")->Attachment, "stand");
}

TEST(SkeletonData, RejectsDataThatDoesNotHoldTogether) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Each row breaks one rule and gives a fragment the error must contain. A value of the wrong
    // type and a text cut off in the middle are both reported as unreadable data, unlike
    // well-formed JSON that contradicts itself.
    const Case cases[] = {
        {R"({"Name": "X", "Slots": [{"Name": "a"}], "Skins": [{"Name": "s", "Attachments": {"b": "x"}}]})",
         "covers an unknown slot 'b'"},
        {R"({"Name": "X", "Skins": [{"Name": "s"}, {"Name": "s"}]})", "more than one skin named 's'"},
        {R"({"Name": "X", "Animations": [{"Name": "a", "Duration": 1}, {"Name": "a", "Duration": 2}]})",
         "more than one animation named 'a'"},
        {R"({"Name": "X", "Animations": [{"Name": "a", "Duration": -1}]})", "invalid duration"},
        {R"({"Name": "X", "Slots": [{"Name": ""}]})", "slot without a name"},
        {R"({"Name": "X", "Animations": [{"Name": "a", "Duration": "long"}]})", "Unreadable skeleton data"},
        {R"({"Name": )", "Unreadable skeleton data"},
    };
    for (const auto& c : cases) {
        std::string error = ErrorOf([&] { SkeletonData::FromJsonText(c.json); });
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.json << " gave: " << error;
    }
}

TEST(Skin, AddingASkinCopiesItsAttachmentsAndTheAddedOneWinsASharedSlot) {
    auto data = Figure();
    Skin combined("combined");
    // The order of the three calls decides the result: "cat" and "dog" both cover the body and
    // "dog" comes last, so it wins, while the hat from "cat" stays because "dog" has none.
    combined.AddSkin(*data->FindSkin("base"));
    combined.AddSkin(*data->FindSkin("cat"));
    combined.AddSkin(*data->FindSkin("dog"));
    EXPECT_EQ(combined.Attachments(),
              (std::map<std::string, std::string>{{"stand", "stand-base"}, {"body", "dog-body"}, {"hat", "cat-hat"}}));
    EXPECT_EQ(data->FindSkin("cat")->Attachments().at("body"), "cat-body");  // the data's skin is untouched
}

TEST(Skeleton, SetupPoseShowsTheSkinsAttachmentsOverTheSlotsOwn) {
    Skeleton skeleton(Figure());
    EXPECT_EQ(skeleton.GetAttachment("stand"), "stand");
    EXPECT_EQ(skeleton.GetAttachment("body"), "");

    skeleton.SetSkin("cat");  // the first skin shows at once
    EXPECT_EQ(skeleton.GetAttachment("body"), "cat-body");
    EXPECT_EQ(skeleton.GetAttachment("hat"), "cat-hat");

    skeleton.SetSkin("dog");  // only what the old skin showed is swapped until the setup pose
    EXPECT_EQ(skeleton.GetAttachment("body"), "dog-body");
    EXPECT_EQ(skeleton.GetAttachment("hat"), "cat-hat");
    // The setup pose is rebuilt from the slots and the current skin alone. "dog" has no hat, so
    // the one left over from "cat" goes; neither skin covers the stand, so that slot shows its own
    // attachment.
    skeleton.SetSlotsToSetupPose();
    EXPECT_EQ(skeleton.GetAttachment("hat"), "");
    EXPECT_EQ(skeleton.GetAttachment("stand"), "stand");
    EXPECT_EQ(skeleton.Skin()->Name(), "dog");

    // A failed skin change must leave the current skin in place, which the next check confirms.
    EXPECT_EQ(ErrorOf([&] { skeleton.SetSkin("cow"); }), "Skin not found: cow");
    EXPECT_EQ(skeleton.Skin()->Name(), "dog");
}

TEST(AnimationState, AMissingAnimationIsAnErrorNamingIt) {
    AnimationState state(Figure());
    EXPECT_EQ(ErrorOf([&] { state.SetAnimation(0, "dance", true); }), "Animation not found: dance");
    EXPECT_EQ(ErrorOf([&] { state.AddAnimation(1, "sing-drum", true, 0); }), "Animation not found: sing-drum");
    EXPECT_THROW(state.SetAnimation(0, "dance", true), std::invalid_argument);
    // The failed calls must not leave an entry behind on either track.
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    EXPECT_EQ(state.GetCurrent(1), nullptr);
}

TEST(AnimationState, SetAnimationReplacesTheEntryAndDropsTheQueue) {
    AnimationState state(Figure());
    auto idle = state.SetAnimation(0, "idle", true);
    state.AddAnimation(0, "pop", false, 0);
    state.Update(1.0f);
    // Replacing "idle" also discards the "pop" queued behind it. Had the queue survived, the ten
    // second update below would have moved the track on from "sing".
    auto sing = state.SetAnimation(0, "sing", false);
    EXPECT_EQ(state.GetCurrent(0), sing);
    EXPECT_EQ(sing->TrackTime(), 0.0f);
    EXPECT_EQ(sing->Next(), nullptr);
    EXPECT_FALSE(sing->Loop());
    EXPECT_EQ(sing->AnimationName(), "sing");
    state.Update(10.0f);
    EXPECT_EQ(state.GetCurrent(0), sing);  // a finished entry stays on its track
    // The animation time of an entry that does not loop stops at its length, here 2.5, although
    // ten seconds have passed.
    EXPECT_FLOAT_EQ(sing->AnimationTime(), 2.5f);
}

// Each case: an entry plays for `played` seconds, then another is queued behind it with `delay`;
// the queued one must start exactly `startsAfter` seconds later, carrying the overshoot.
TEST(AnimationState, AQueuedEntryStartsAtTheEndOrNextLoopCompletionPlusTheDelay) {
    struct Case {
        const char* name;
        const char* first;
        bool loop;
        float played;
        float delay;
        float startsAfter;
    };
    // The start is the entry's end or next loop completion plus the delay, less the time already
    // played. "sing" completes at 2.5, 5 and 7.5 seconds, so after 6 seconds 1.5 remain, and after
    // exactly 5 the next completion is 2.5 away. "idle" looping for 5 seconds completes next at 8,
    // and a delay of 0.5 makes that 8.5, or 3.5 from now.
    const Case cases[] = {
        {"non-looping entry: its end", "idle", false, 1.0f, 0.0f, 3.0f},
        {"non-looping entry already past its end: next update", "pop", false, 1.5f, 0.0f, 0.0f},
        {"looping entry in its first loop", "idle", true, 1.0f, 0.0f, 3.0f},
        {"looping entry in a later loop: that loop's completion", "sing", true, 6.0f, 0.0f, 1.5f},
        {"looping entry on a loop boundary: the next one", "sing", true, 5.0f, 0.0f, 2.5f},
        {"plus a positive delay", "idle", true, 5.0f, 0.5f, 3.5f},
        {"plus a negative delay", "idle", false, 1.0f, -1.0f, 2.0f},
        {"zero-length animation: next update", "still", true, 1.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationState state(Figure());
        auto first = state.SetAnimation(0, c.first, c.loop);
        state.Update(c.played);
        auto queued = state.AddAnimation(0, "pop", false, c.delay);
        EXPECT_EQ(first->Next(), queued);
        // Stops a quarter second short of the expected start to prove that the entry does not
        // begin early; the update after it then lands exactly on the start.
        if (c.startsAfter > 0) {
            state.Update(c.startsAfter - 0.25f);
            EXPECT_EQ(state.GetCurrent(0), first);
        }
        state.Update(0.25f);
        ASSERT_EQ(state.GetCurrent(0), queued);
        // An entry that is due at once receives the whole 0.25 step. Time the first entry had
        // already spent past its end is not passed on: "pop" was half a second over, yet the
        // queued entry reads 0.25.
        EXPECT_FLOAT_EQ(queued->TrackTime(), c.startsAfter > 0 ? 0.0f : 0.25f);
        EXPECT_EQ(first->Next(), nullptr);
    }
}

TEST(AnimationState, QueuedEntriesFollowEachOtherAndAnEmptyTrackStartsAfterTheDelay) {
    AnimationState state(Figure());
    auto pop = state.AddAnimation(2, "pop", false, 0.5f);  // empty track: waits half a second
    auto sing = state.AddAnimation(2, "sing", true, 0);    // behind pop: at pop's end
    auto idle = state.AddAnimation(2, "idle", false, 0);   // behind sing: at sing's first loop end
    // Only track 2 is used, but the count covers the indices up to it, giving 3.
    EXPECT_EQ(state.TrackCount(), 3);
    // An entry added to an empty track becomes current at once, even while its delay is still
    // running and its track time stays at zero.
    EXPECT_EQ(state.GetCurrent(2), pop);
    state.Update(0.25f);
    EXPECT_FLOAT_EQ(pop->TrackTime(), 0.0f);
    state.Update(0.5f);
    EXPECT_FLOAT_EQ(pop->TrackTime(), 0.25f);
    // "pop" uses 0.75 of the 3.5 seconds and "sing" 2.5, which leaves 0.25 for "idle". "sing"
    // stops counting at the moment it is replaced, so it still reads 2.5 below.
    state.Update(3.5f);  // through pop's end (0.75 s in) and sing's first loop (2.5 s) in one step
    EXPECT_EQ(state.GetCurrent(2), idle);
    EXPECT_FLOAT_EQ(idle->TrackTime(), 0.25f);
    EXPECT_FLOAT_EQ(sing->TrackTime(), 2.5f);
}

TEST(AnimationState, CompleteIsRaisedAtEachLoopEndAndOnceForANonLoopingEntry) {
    AnimationState state(Figure());
    auto loop = state.SetAnimation(0, "sing", true);
    auto once = state.SetAnimation(1, "pop", false);
    std::vector<std::string> log;
    // The returned handles are kept in variables because a subscription ends when its handle is
    // destroyed.
    auto a = loop->Complete.Subscribe([&](const std::shared_ptr<TrackEntry>& e) {
        log.push_back(e->AnimationName() + "@" + std::to_string(e->TrackTime()));
    });
    auto b = once->Complete.Subscribe([&](const std::shared_ptr<TrackEntry>& e) { log.push_back(e->AnimationName()); });
    for (int i = 0; i < 24; ++i) state.Update(0.25f);  // 6 s
    // In six seconds "sing" completes at 2.5 and 5, with 7.5 out of reach, and "pop" completes
    // once at 1 second though its entry stays on the track.
    EXPECT_EQ(log, (std::vector<std::string>{"pop", "sing@2.500000", "sing@5.000000"}));
}

TEST(AnimationState, ACompleteHandlerMaySetTheNextAnimation) {
    AnimationState state(Figure());
    auto pop = state.SetAnimation(0, "pop", false);
    // The handler replaces the current entry while Update is still working on that track, so
    // Update must cope with the entry changing under it.
    auto sub = pop->Complete.Subscribe([&](const std::shared_ptr<TrackEntry>&) { state.SetAnimation(0, "idle", true); });
    state.Update(1.5f);
    ASSERT_NE(state.GetCurrent(0), nullptr);
    EXPECT_EQ(state.GetCurrent(0)->AnimationName(), "idle");
    // The half second left over after the end of "pop" is not given to an animation set from the
    // handler; only queued entries receive the overshoot.
    EXPECT_EQ(state.GetCurrent(0)->TrackTime(), 0.0f);
}

TEST(AnimationState, ApplyPosesTheSkeletonWithEveryStartedTrack) {
    auto data = Figure();
    Skeleton skeleton(data);
    AnimationState state(data);
    state.SetAnimation(0, "sing", true);
    state.SetAnimation(1, "pop", false);
    state.AddAnimation(3, "idle", true, 10.0f);  // not started yet
    state.Update(3.0f);
    EXPECT_TRUE(state.Apply(skeleton));
    // After 3 seconds "sing" is 0.5 into its second loop and "pop" is held at its length of 1. The
    // entry on track 3 still waits out its delay and is left out.
    EXPECT_EQ(skeleton.AppliedAnimations(),
              (std::vector<AppliedAnimation>{{0, "sing", 0.5f}, {1, "pop", 1.0f}}));
    // Applying a state without entries returns false and also clears what the previous Apply
    // recorded.
    EXPECT_FALSE(AnimationState(data).Apply(skeleton));
    EXPECT_TRUE(skeleton.AppliedAnimations().empty());
}

TEST(SkeletonGraphic, InitialiseBuildsSkeletonAndStateFromTheLibrarysDataAndUpdateDrivesThem) {
    // The directory does not exist, so the library can only serve what Add puts into it.
    SkeletonDataLibrary library("/nonexistent");
    library.Add("Skeletons/Figure", Figure());
    SkeletonGraphic figure(library);
    EXPECT_FALSE(figure.IsValid());
    EXPECT_EQ(figure.Skeleton(), nullptr);
    figure.Update(1.0f);  // harmless before it has data

    // Initialize reads both names, so they have to be set before it is called.
    figure.InitialSkinName = "cat";
    figure.StartingAnimation = "idle";
    figure.Initialize("Skeletons/Figure");
    ASSERT_TRUE(figure.IsValid());
    EXPECT_EQ(figure.DataKey(), "Skeletons/Figure");
    EXPECT_EQ(figure.Skeleton()->GetAttachment("body"), "cat-body");
    figure.Update(5.0f);
    // Five seconds into the four second "idle" gives 1, which shows that the starting animation
    // loops on track 0 and that Update also applies the state to the skeleton.
    EXPECT_EQ(figure.Skeleton()->AppliedAnimations(), (std::vector<AppliedAnimation>{{0, "idle", 1.0f}}));

    EXPECT_EQ(ErrorOf([&] { figure.Initialize("Skeletons/Missing"); }), "Skeleton data not found: Skeletons/Missing");
    EXPECT_EQ(figure.DataKey(), "Skeletons/Figure");  // a failed initialise keeps what was there
    figure.StartingAnimation = "dance";
    EXPECT_THROW(figure.Initialize("Skeletons/Figure"), std::invalid_argument);
}

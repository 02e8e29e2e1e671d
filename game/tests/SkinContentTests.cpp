/*
 * Checks the skeleton content itself against the skin and animation names the game asks for. Each
 * figure is initialized from its resource path and dressed through SkeletonSkinService, so lookup,
 * combining and playback run on the real data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/skin/SkeletonSkinService.h"
#include "platform/anim/skeleton/AnimationState.h"
#include "platform/anim/skeleton/Skeleton.h"
#include "platform/anim/skeleton/SkeletonDataLibrary.h"
#include "platform/anim/skeleton/SkeletonGraphic.h"

using namespace platform::anim;

namespace {

// True when the length is one or more whole loops of 4 s or 2.5 s. For example 5.0 gives 1.25 and
// then 2, so it passes, while 2.0 gives 0.5 and 0.8 and fails. The lower bound of one keeps out a
// zero length, which would otherwise count as a whole number of loops.
bool IsWholeLoops(float seconds) {
    for (float loop : {4.0f, 2.5f}) {
        float loops = seconds / loop;
        if (loops >= 1 && std::fabs(loops - std::round(loops)) < 1e-6f) return true;
    }
    return false;
}

} // namespace

// The names the character and level tables rely on (content/Resources/Skeletons/README.md).
TEST(SkeletonContent, StageSlotsDressEveryCharacterOverBaseAndSingEveryLoop) {
    SkeletonGraphic slot;
    slot.Initialize("Skeletons/StageSlot");
    game::SkeletonSkinService service;

    for (const char* character :
         {"cat", "dog", "fox", "owl", "bear", "frog", "bunny", "panda", "robot", "duck", "base/cat", "hair/red"}) {
        SCOPED_TRACE(character);
        // Clears what the last round left, so each character is judged over base alone.
        service.RemoveAllSkin(&slot);
        service.SetupSkins(&slot, {"base"});
        slot.AnimationState()->SetAnimation(0, "idle", true);
        // A copy taken before the character goes on, to compare with afterwards.
        auto base = slot.Skeleton()->Skin()->Attachments();
        ASSERT_FALSE(base.empty());
        service.SetupSkins(&slot, {character});
        EXPECT_NE(slot.Skeleton()->Data().FindSkin(character), nullptr);
        // The service skips paths the data lacks, so a missing skin would leave the attachments
        // equal to base.
        EXPECT_NE(slot.Skeleton()->Skin()->Attachments(), base);
    }

    for (const char* animation : {"idle", "sing-drum", "sing-bass", "sing-chord", "sing-melody", "sing-voice"})
        EXPECT_NE(slot.Skeleton()->Data().FindAnimation(animation), nullptr) << animation;
    // Goes over everything in the data, including animations the list above does not name.
    for (const auto& animation : slot.Skeleton()->Data().Animations())
        EXPECT_TRUE(IsWholeLoops(animation.Duration())) << animation.Name() << " " << animation.Duration();
}

TEST(SkeletonContent, SpeakersHaveTheirSkinsAndBothAnimations) {
    SkeletonGraphic speaker;
    speaker.Initialize("Skeletons/Speaker");
    game::SkeletonSkinService service;
    for (const char* skin : {"speaker-1", "speaker-2", "speaker-3"}) {
        service.SetupSkins(&speaker, {skin});
        EXPECT_FALSE(speaker.Skeleton()->Skin()->Attachments().empty()) << skin;
    }
    // Both are queued on track 0. After two seconds the second must be current, although the first
    // was added as looping.
    speaker.AnimationState()->AddAnimation(0, "idle", true, 0);
    speaker.AnimationState()->AddAnimation(0, "animation", true, 0);
    speaker.Update(2.0f);
    EXPECT_EQ(speaker.AnimationState()->GetCurrent(0)->AnimationName(), "animation");
}

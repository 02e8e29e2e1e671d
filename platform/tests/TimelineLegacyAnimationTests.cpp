/*
 * Steps a legacy Animation component by hand with Sample(seconds) and checks the time, weight and
 * playing flag of its states after each step. The fixture gives every test a fresh component with
 * a looping 1 s clip and a 0.5 s clip that plays once. The tests run no frames themselves, so the
 * numbers follow from the sampled seconds alone.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/anim/legacy/Animation.h"

using namespace platform;
using namespace platform::anim::legacy;

namespace {

class LegacyAnimation : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        animation = GameObject::Create("Figure").AddComponent<Animation>();
        animation->AddClip(std::make_shared<AnimationClip>(AnimationClip{"Idle", 1.0f, WrapMode::Loop}));
        animation->AddClip(std::make_shared<AnimationClip>(AnimationClip{"Jump", 0.5f, WrapMode::Once}));
    }
    Ref<Animation> animation;
};

} // namespace

TEST_F(LegacyAnimation, PlayStopsTheOthersAndAOnceStateEndsRewound) {
    EXPECT_TRUE(animation->Play("Idle"));
    EXPECT_TRUE(animation->IsPlaying("Idle"));
    EXPECT_FALSE(animation->Play("Missing"));
    // Play keeps a time set beforehand: 0.25 + 0.2 gives the 0.45 checked below.
    animation->GetState("Jump")->time = 0.25f;
    animation->Play("Jump", PlayMode::StopAll);
    EXPECT_FALSE(animation->IsPlaying("Idle"));
    animation->Sample(0.2f);
    EXPECT_FLOAT_EQ(animation->GetState("Jump")->time, 0.45f);
    // 0.45 + 0.1 passes the clip's 0.5 s, so the state stops and its time returns to 0.
    animation->Sample(0.1f);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_FLOAT_EQ(animation->GetState("Jump")->time, 0.0f);
}

TEST_F(LegacyAnimation, SpeedAndLoopingKeepAStatePlaying) {
    animation->Play("Idle");
    animation->GetState("Idle")->speed = 2.0f;
    animation->Sample(0.75f);
    EXPECT_TRUE(animation->IsPlaying("Idle"));
    // 0.75 s at speed 2 is 1.5 s. The time runs on past the 1 s clip and is not wrapped.
    EXPECT_FLOAT_EQ(animation->GetState("Idle")->time, 1.5f);
}

TEST_F(LegacyAnimation, CrossFadeFadesTheOldStateOutAndStopsIt) {
    animation->Play("Idle");
    animation->CrossFade("Jump", 0.5f);
    // Jump is as long as the fade, so it reaches its end at the second sample. ClampForever keeps
    // it playing there.
    animation->GetState("Jump")->wrapMode = WrapMode::ClampForever;
    animation->Sample(0.25f);
    EXPECT_TRUE(animation->IsPlaying("Idle"));
    EXPECT_FLOAT_EQ(animation->GetState("Idle")->weight, 0.5f);
    EXPECT_FLOAT_EQ(animation->GetState("Jump")->weight, 0.5f);
    animation->Sample(0.25f);
    EXPECT_FALSE(animation->IsPlaying("Idle"));
    EXPECT_TRUE(animation->IsPlaying("Jump"));
    EXPECT_FLOAT_EQ(animation->GetState("Jump")->weight, 1.0f);
}

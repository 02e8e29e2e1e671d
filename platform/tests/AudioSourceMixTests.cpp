#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/GameObject.h"

using namespace platform;

namespace {

class AudioSourceMix : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        AudioMixer::Main().Reset();
        AudioListener::Reset();
        AudioMixer::Main().SetCapture(true);
    }
    void TearDown() override {
        AudioMixer::Main().SetCapture(false);
        AudioMixer::Main().Reset();
        EngineTest::TearDown();
    }

    static Ref<AudioSource> Source(const std::string& name, float level, int frames) {
        auto& go = GameObject::Create(name);
        auto source = go.AddComponent<AudioSource>();
        source->SetClip(std::make_shared<AudioClip>(name, 48000, 1, std::vector<float>(frames, level)));
        return source;
    }

    // The left channel of mixer sample `i` of the capture.
    static float Left(int64_t i) { return AudioMixer::Main().captured()[static_cast<size_t>(2 * i)]; }
};

// Levels 1/8, 1/4 and 1/2 sum to distinct values, so every mix sample tells which sources sound.
TEST_F(AudioSourceMix, EachSourceStartsAtItsExpectedSampleOfTheRenderedMix) {
    auto atOnce = Source("atOnce", 0.125f, 48000);
    auto later = Source("later", 0.25f, 48000);
    auto scheduled = Source("scheduled", 0.5f, 48000);

    atOnce->Play();                    // before the first frame: from mixer sample 0
    scheduled->PlayScheduled(0.1);     // 4800 at 48 kHz
    FrameLoop::Main().RunFrames(3);    // 3 x 800 samples rendered
    later->Play();                     // starts with the next block: 2400
    FrameLoop::Main().RunFrames(9);    // up to 9600

    ASSERT_EQ(AudioMixer::Main().captured().size(), 2u * 9600);
    struct Expect {
        int64_t sample;
        float level;
    };
    const Expect expects[] = {
        {0, 0.125f},    {2399, 0.125f}, {2400, 0.375f}, {4799, 0.375f},
        {4800, 0.875f}, {9599, 0.875f},
    };
    for (const auto& e : expects) EXPECT_FLOAT_EQ(Left(e.sample), e.level) << "sample " << e.sample;
    EXPECT_FLOAT_EQ(AudioMixer::Main().captured()[2 * 4800 + 1], 0.875f);  // mono feeds both channels

    // A deactivated object's source leaves the mix from the next block on.
    later->gameObject().SetActive(false);
    FrameLoop::Main().RunFrames(1);
    EXPECT_FLOAT_EQ(Left(9600), 0.625f);
    EXPECT_FLOAT_EQ(Left(10399), 0.625f);
}

} // namespace

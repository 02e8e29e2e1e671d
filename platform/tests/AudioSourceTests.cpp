/*
 * Checks that a source's playing state follows the active state of its object, that running frames
 * moves the audio clock forward, and that a copied object keeps the clip and the loop setting but
 * does not start playing.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/GameObject.h"

using namespace platform;

namespace {
AudioClipPtr Tone(int frames) {
    std::vector<float> data(frames, 0.5f);
    return std::make_shared<AudioClip>("tone", 48000, 1, std::move(data));
}
} // namespace

TEST(AudioSource, PlaysOnlyWhileItsObjectIsActiveAndRendersWithTheFrames) {
    Engine::Reset();
    AudioMixer::Main().Reset();
    auto& go = GameObject::Create("slot");
    auto source = go.AddComponent<AudioSource>();
    // At 48000 Hz the 48000 frames last one second, so without looping the 60 frames run below
    // would reach the end of the clip.
    source->SetClip(Tone(48000));
    source->SetLoop(true);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    FrameLoop::Main().RunFrames(60);
    EXPECT_NEAR(AudioSettings::dspTime(), 1.0, 1e-9);
    go.SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    go.SetActive(true);  // deactivating stopped it, as the engine does
    EXPECT_FALSE(source->isPlaying());

    auto& copy = Instantiate(go);
    auto copied = copy.GetComponent<AudioSource>();
    EXPECT_EQ(copied->clip(), source->clip());
    EXPECT_TRUE(copied->loop());
    EXPECT_FALSE(copied->isPlaying());
    Engine::Reset();
}

/*
 * Drives the sound demo component the way its UI would: sliders set the levels, and indexes choose
 * which source plays. SetUp builds the widgets, two sound sources and two music sources, assigns
 * them to the component, and then runs one frame so that it starts. The tests act on the demo but
 * read the results from the static SoundManager, which the base fixture resets around each test.
 */
#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "foundation/audio/SoundManagerDemo.h"

using foundation::SoundManager;
using foundation::SoundManagerDemo;

namespace {

class SoundManagerDemoTest : public soundtest::SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        auto& ui = platform::GameObject::Create("DemoUI");
        demo = ui.AddComponent<SoundManagerDemo>();
        demo->SoundSlider = platform::GameObject::Create("SoundSlider").AddComponent<platform::ui::Slider>();
        demo->MusicSlider = platform::GameObject::Create("MusicSlider").AddComponent<platform::ui::Slider>();
        demo->PersistToggle = platform::GameObject::Create("Persist").AddComponent<platform::ui::Toggle>();
        for (auto name : {"Click", "Bell"}) {
            auto source = NewSource(name);
            source->SetClip(Clip(0.5f, name));
            demo->SoundAudioSources.push_back(source);
        }
        for (auto name : {"Song1", "Song2"}) {
            auto source = NewSource(name);
            source->SetClip(Clip(4.0f, name));
            demo->MusicAudioSources.push_back(source);
        }
        // The widgets and lists must be assigned before this frame, since the demo works with them
        // from its start on.
        Frames(1);  // the demo starts
    }

    platform::Ref<SoundManagerDemo> demo;
};

TEST_F(SoundManagerDemoTest, SlidersSetTheLevelsOfTheSoundManager) {
    demo->SoundSlider->SetValue(0.25f);
    demo->MusicSlider->SetValue(0.75f);
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 0.25f);
    EXPECT_FLOAT_EQ(SoundManager::MusicVolume(), 0.75f);

    // A destroyed demo no longer follows its sliders.
    auto slider = demo->SoundSlider;
    // The slider was copied out first because it sits on its own object and outlives the demo.
    // Moving it to 1.0 must leave the level at 0.25.
    platform::DestroyImmediate(demo->gameObject());
    slider->SetValue(1.0f);
    EXPECT_FLOAT_EQ(SoundManager::SoundVolume(), 0.25f);
}

TEST_F(SoundManagerDemoTest, SoundsPlayOnceByIndexAndOutsideTheListNothingPlays) {
    demo->SoundSlider->SetValue(0.5f);
    demo->PlaySound(1);
    auto bell = demo->SoundAudioSources[1];
    ASSERT_EQ(SoundManager::OneShotVolumes(bell->clip()).size(), 1u);
    EXPECT_FLOAT_EQ(SoundManager::OneShotVolumes(bell->clip())[0], 0.5f);
    EXPECT_EQ(SoundManager::ListSoundOneshot(), (std::vector<foundation::AudioSourceRef>{bell}));
    // With two sources the valid indexes are 0 and 1, so these are the values just outside each
    // end.
    for (int index : {-1, 2}) demo->PlaySound(index);
    demo->SoundAudioSources[0]->SetClip(nullptr);
    demo->PlaySound(0);
    // Still only the bell: neither the bad indexes nor the source without a clip left an entry.
    EXPECT_EQ(SoundManager::ListSoundOneshot().size(), 1u);
}

TEST_F(SoundManagerDemoTest, MusicLoopsByIndexAndPersistsWhileTheToggleIsOn) {
    demo->PlayMusic(0);
    ASSERT_EQ(SoundManager::Music().size(), 1u);
    EXPECT_FALSE(SoundManager::Music()[0]->Persist);
    EXPECT_TRUE(demo->MusicAudioSources[0]->isPlaying());

    demo->PersistToggle->SetIsOn(true);
    demo->PlayMusic(1);
    // No frame has run since the second call, so the first track is still listed while it waits to
    // fade out.
    ASSERT_EQ(SoundManager::Music().size(), 2u);
    EXPECT_TRUE(SoundManager::Music()[0]->Stopping);  // the first fades out
    EXPECT_TRUE(SoundManager::Music()[1]->Persist);
    EXPECT_EQ(SoundManager::PersistedSounds().size(), 1u);
    demo->PlayMusic(5);
    EXPECT_EQ(SoundManager::Music().size(), 2u);
}

} // namespace

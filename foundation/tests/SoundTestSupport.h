// Shared support for the sound manager and audio service tests: a fresh engine, mixer, listener
// and sound manager per test, constant-level clips and sources on objects of their own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/audio/SoundManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/GameObject.h"

namespace soundtest {

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }

    static void ResetAll() {
        platform::Engine::Reset();
        platform::AudioMixer::Main().Reset();
        platform::AudioListener::Reset();
        platform::Time::SetTimeScale(1);
        foundation::SoundManager::RunOnRuntimeInitialized();
    }

    // A mono 48 kHz clip at a constant level.
    static platform::AudioClipPtr Clip(float seconds, std::string name = "clip", float level = 0.5f) {
        std::vector<float> data(static_cast<size_t>(seconds * 48000), level);
        return std::make_shared<platform::AudioClip>(std::move(name), 48000, 1, std::move(data));
    }

    static foundation::AudioSourceRef NewSource(const std::string& name = "source") {
        auto& go = platform::GameObject::Create(name);
        return go.AddComponent<platform::AudioSource>();
    }

    static void Frames(int count) { platform::FrameLoop::Main().RunFrames(count); }
};

} // namespace soundtest

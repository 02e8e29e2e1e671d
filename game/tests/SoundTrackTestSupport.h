// Test support for the sound-track managers: a fresh engine and audio clock, stage slots (an
// audio source beside a figure), silent clips of exact lengths, and a log of start reports.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/audio/AudioServiceGroovlin.h"
#include "game/audio/IAudioClipLoader.h"
#include "game/skin/SkeletonSkinService.h"
#include "game/soundtrack/ISoundTrackManager.h"
#include "game/state/GameDataState.h"
#include "platform/anim/skeleton/SkeletonData.h"
#include "platform/anim/skeleton/SkeletonGraphicComponent.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/GameObject.h"

namespace soundtest {

inline constexpr const char* kSlotData = R"({
  "Name": "Slot",
  "Slots": [{"Name": "stand", "Attachment": ""}, {"Name": "body", "Attachment": ""}],
  "Skins": [{"Name": "base", "Attachments": {"stand": "stand-base"}}, {"Name": "cat", "Attachments": {"body": "cat-body"}}],
  "Animations": [{"Name": "idle", "Duration": 4.0}, {"Name": "sing", "Duration": 4.0}]
})";

// Clips by key from a map, as an asset library that has them all loaded.
class MapClipLoader : public game::IAudioClipLoader {
public:
    std::map<std::string, platform::AudioClipPtr> clips;
    std::vector<std::string> loads;
    platform::Task<platform::AudioClipPtr> LoadClip(const std::string& key) override {
        loads.push_back(key);
        auto it = clips.find(key);
        if (it == clips.end())
            return platform::Task<platform::AudioClipPtr>::FromException(std::make_exception_ptr(std::runtime_error("no clip " + key)));
        return platform::FromResult(it->second);
    }
};

struct Report {
    int64_t frame;
    std::string slot;
    bool operator==(const Report&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Report& r) { return os << "{" << r.frame << ", " << r.slot << "}"; }

class SoundTrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Engine::Reset();
        platform::FrameLoop::Main().SetFixedStep(1.0 / 60.0);
        platform::AudioMixer::Main().Reset();
        data = platform::anim::SkeletonData::FromJsonText(kSlotData);
        container = platform::di::DiContainer::Create();
        state = std::make_shared<game::GameDataState>();
        skins = std::make_shared<game::SkeletonSkinService>();
        loader = std::make_shared<MapClipLoader>();
        audio = std::make_shared<game::AudioServiceGroovlin>(loader);
        container->Bind<game::GameDataState>().FromInstance(state);
        container->Bind<game::SkeletonSkinService>().FromInstance(skins);
        container->Bind<game::IGameAudioService>().FromInstance(std::static_pointer_cast<game::IGameAudioService>(audio));
    }
    void TearDown() override {
        container->Dispose();
        platform::FrameLoop::Main().SetFixedStep(1.0 / 60.0);
        platform::Engine::Reset();
        platform::AudioMixer::Main().Reset();
    }

    // A silent clip of exactly `seconds` (whole samples at 48 kHz), known to the loader by name.
    platform::AudioClipPtr Clip(const std::string& name, double seconds) {
        auto frames = static_cast<size_t>(std::llround(seconds * 48000));
        auto clip = std::make_shared<platform::AudioClip>(name, 48000, 1, std::vector<float>(frames, 0.0f));
        loader->clips[name] = clip;
        return clip;
    }

    // A stage slot: an audio source with the clip and a figure wearing "base" and "cat".
    game::SoundSourceRef Slot(const std::string& name, platform::AudioClipPtr clip) {
        auto& go = platform::GameObject::Create(name);
        auto source = go.AddComponent<platform::AudioSource>();
        auto figure = go.AddComponent<platform::anim::SkeletonGraphicComponent>();
        figure->Initialize(data);
        skins->SetupSkins(figure.Get(), {"base", "cat"});
        figure->AnimationState()->SetAnimation(0, "sing", true);
        source->SetClip(std::move(clip));
        return source;
    }

    void Listen(game::ISoundTrackManager& manager) {
        manager.SetOnSoundTrackPlay(game::CombineHandlers(manager.OnSoundTrackPlay(), [this](const game::SoundSourceRef& s) {
            reports.push_back({platform::Time::frameCount(), s->name()});
        }));
    }

    static void RunSeconds(double seconds) {
        platform::FrameLoop::Main().RunFrames(static_cast<int>(std::llround(seconds * 60)));
    }
    static int64_t Frame() { return platform::Time::frameCount(); }

    std::shared_ptr<const platform::anim::SkeletonData> data;
    std::shared_ptr<platform::di::DiContainer> container;
    std::shared_ptr<game::GameDataState> state;
    std::shared_ptr<game::SkeletonSkinService> skins;
    std::shared_ptr<MapClipLoader> loader;
    std::shared_ptr<game::AudioServiceGroovlin> audio;
    std::vector<Report> reports;
};

} // namespace soundtest

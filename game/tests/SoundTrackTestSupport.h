// Test support for the sound-track managers: a fresh engine and audio clock, stage slots (an
// audio source beside a figure), silent clips of exact lengths, and a log of start reports.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/assets/GameAssets.h"
#include "foundation/audio/SoundManager.h"
#include "foundation/log/LogService.h"
#include "foundation/models/SoundSetting.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "game/audio/AudioServiceGroovlin.h"
#include "game/skin/SkeletonSkinService.h"
#include "game/soundtrack/ISoundTrackManager.h"
#include "game/state/GameDataState.h"
#include "platform/anim/skeleton/SkeletonData.h"
#include "platform/anim/skeleton/SkeletonGraphicComponent.h"
#include "platform/assets/AssetSystem.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/GameObject.h"

namespace soundtest {

inline constexpr const char* kSlotData = R"({
  "Name": "Slot",
  "Slots": [{"Name": "stand", "Attachment": ""}, {"Name": "body", "Attachment": ""}],
  "Skins": [{"Name": "base", "Attachments": {"stand": "stand-base"}}, {"Name": "cat", "Attachments": {"body": "cat-body"}}],
  "Animations": [{"Name": "idle", "Duration": 4.0}, {"Name": "sing", "Duration": 4.0}]
})";

// The asset library, recording every load asked of it; keys in `failing` fail to start, as a key
// the library cannot load does.
class RecordingAssets : public foundation::GameAssets {
public:
    std::vector<std::string> loads;
    std::set<std::string> failing;
    using foundation::GameAssets::LoadAssetAsync;
    platform::AssetHandle LoadAssetAsync(const platform::AssetType& type, const std::string& key, bool isAutoUnload,
                                         const std::string& targetScene) override {
        loads.push_back(key);
        if (failing.count(key)) return {};
        return foundation::GameAssets::LoadAssetAsync(type, key, isAutoUnload, targetScene);
    }
};

struct Report {
    int64_t frame;
    std::string slot;
    bool operator==(const Report&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Report& r) { return os << "{" << r.frame << ", " << r.slot << "}"; }

// Every mixer start of a source, as output samples.
inline std::vector<int64_t> Starts(const platform::AudioSource& source) {
    std::vector<int64_t> out;
    for (auto& e : source.Core().events())
        if (e.kind == platform::AudioSourceEventKind::Started) out.push_back(e.outputSample);
    return out;
}

class SoundTrackTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Engine::Reset();
        platform::FrameLoop::Main().SetFixedStep(1.0 / 60.0);
        platform::AudioMixer::Main().Reset();
        platform::AssetSystem::Reset();
        foundation::SoundManager::RunOnRuntimeInitialized();
        data = platform::anim::SkeletonData::FromJsonText(kSlotData);
        container = platform::di::DiContainer::Create();
        state = std::make_shared<game::GameDataState>();
        skins = std::make_shared<game::SkeletonSkinService>();
        assets = std::make_shared<RecordingAssets>();
        container->Bind<game::GameDataState>().FromInstance(state);
        container->Bind<game::SkeletonSkinService>().FromInstance(skins);
        container->Bind<foundation::IGameAssets>().FromInstance(std::static_pointer_cast<foundation::IGameAssets>(assets));
        container->Bind<foundation::ILogService>().To<foundation::LogService>().AsCached();
        container->Bind<foundation::SoundSetting>().AsCached();
        container->Bind<foundation::ObjectPoolManager>().AsCached();
        container->Bind<foundation::IAudioService>().To<game::AudioServiceGroovlin>().AsCached();
        container->Start();
        audio = std::static_pointer_cast<game::AudioServiceGroovlin>(container->Resolve<foundation::IAudioService>());
    }
    void TearDown() override {
        container->Dispose();
        platform::FrameLoop::Main().SetFixedStep(1.0 / 60.0);
        platform::Engine::Reset();
        platform::AudioMixer::Main().Reset();
        platform::AssetSystem::Reset();
        foundation::SoundManager::RunOnRuntimeInitialized();
    }

    // A silent clip of exactly `seconds` (whole samples at 48 kHz) under its name as asset key;
    // `loaded`: the library holds it already (loads of it complete at once), as it does for a
    // stage's clips.
    platform::AudioClipPtr Clip(const std::string& name, double seconds, bool loaded = true) {
        auto frames = static_cast<size_t>(std::llround(seconds * 48000));
        auto clip = std::make_shared<platform::AudioClip>(name, 48000, 1, std::vector<float>(frames, 0.0f));
        platform::AssetSystem::Catalog().RegisterAsset<platform::AudioClip>(name, [clip] { return clip; });
        if (loaded) {
            // Past the recording: the test's own loads are the ones counted.
            auto handle = assets->foundation::GameAssets::LoadAssetAsync(platform::AssetType::Of<platform::AudioClip>(), name, true, "");
            handle.WaitForCompletion();
        }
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
    std::shared_ptr<RecordingAssets> assets;
    std::shared_ptr<game::AudioServiceGroovlin> audio;
    std::vector<Report> reports;
};

} // namespace soundtest

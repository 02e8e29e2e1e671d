// One frame of a stage with eight singing characters: the sound-track manager's tick, the slot
// figures' animation updates and the mix of eight looping clips (also streamed to a WAV file).
// Each reports the heap allocations a steady-state frame makes, and apart from those the frames in
// which the manager restarts the tracks on the beat (every few seconds: the restarts start sound
// tasks).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "blueprint/RegisterTypes.h"
#include "foundation/RegisterTypes.h"
#include "foundation/assets/IGameAssets.h"
#include "game/RegisterTypes.h"
#include "game/project/HeadlessProject.h"
#include "platform/RegisterTypes.h"
#include "game/skin/SkeletonSkinService.h"
#include "game/soundtrack/SoundTrackManagerFactory.h"
#include "game/state/GameDataState.h"
#include "platform/anim/skeleton/AnimationState.h"
#include "platform/anim/skeleton/SkeletonGraphicComponent.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"

#include "FrameAllocations.h"

static void StageFrame(benchmark::State& st, bool recordWav) {
    platform::Engine::Reset();
    platform::AudioMixer::Main().Reset();
    auto& registry = platform::TypeRegistry::Instance();
    platform::RegisterTypes(registry);
    foundation::RegisterTypes(registry);
    blueprint::RegisterTypes(registry);
    game::RegisterTypes(registry);
    platform::PlayerPrefs::OpenInMemory();
    auto project = game::CreateHeadlessProject();
    auto assets = project->Resolve<foundation::IGameAssets>();
    auto container = project->CreateSubContainer();
    auto state = std::make_shared<game::GameDataState>();
    auto skins = std::make_shared<game::SkeletonSkinService>();
    container->Bind<game::GameDataState>().FromInstance(state);
    container->Bind<game::SkeletonSkinService>().FromInstance(skins);
    state->BeatTime = 4.0f;
    auto manager = game::SoundTrackManagerFactory::Create(game::SoundTrackManagerFactory::FixedBeatMode, *container);
    manager->BindData();
    const std::vector<std::pair<std::string, std::string>> singers = {
        {"Drum-Beat", "sing-drum"},   {"Bass-Line", "sing-bass"},  {"Chord-Pad", "sing-chord"}, {"Melody-Lead", "sing-melody"},
        {"Melody-Bell", "sing-bell"}, {"Voice-Ooh", "sing-voice"}, {"Voice-Aah", "sing-aah"},   {"Hat-Shaker", "sing-shaker"}};
    for (size_t i = 0; i < singers.size(); ++i) {
        auto& go = platform::GameObject::Create("Slot" + std::to_string(i));
        auto source = go.AddComponent<platform::AudioSource>();
        auto figure = go.AddComponent<platform::anim::SkeletonGraphicComponent>();
        figure->SkeletonDataKey = "Skeletons/StageSlot";
        if (!figure->IsValid()) figure->Initialize(figure->SkeletonDataKey);
        skins->SetupSkins(figure.Get(), {"base", "cat"});
        figure->AnimationState()->SetAnimation(0, singers[i].second, true);
        source->SetClip(assets->ForceLoadAsset<platform::AudioClip>(singers[i].first));
        manager->AddSoundTrack(source);
    }
    auto& loop = platform::FrameLoop::Main();
    loop.SetFixedStep(1.0 / 60.0);
    auto wavPath = std::filesystem::temp_directory_path() / ("groovlin-stage-bench-" + std::to_string(::getpid()) + ".wav");
    if (recordWav) platform::AudioMixer::Main().OpenWavOutput(wavPath.string());
    loop.RunFrames(900);  // every group has started, every animation has looped
    bool restarted = false;
    manager->SetOnSoundTrackPlay([&restarted](const game::SoundSourceRef&) { restarted = true; });
    groovlin::bench::RunFramesCountingAllocations(st, loop, restarted);
    if (recordWav) {
        platform::AudioMixer::Main().CloseWavOutput();
        std::filesystem::remove(wavPath);
    }
    project->Dispose();  // disposes the scene container and the manager it built
    platform::PlayerPrefs::Close();
    platform::Engine::Reset();
}
static void BM_StageFrameWithEightSingers(benchmark::State& st) { StageFrame(st, false); }
static void BM_StageFrameWithEightSingersRecordingWav(benchmark::State& st) { StageFrame(st, true); }
BENCHMARK(BM_StageFrameWithEightSingers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StageFrameWithEightSingersRecordingWav)->Unit(benchmark::kMicrosecond);

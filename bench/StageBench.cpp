// One frame of a stage with eight singing characters: the sound-track manager's tick, the slot
// figures' animation updates and the mix of eight looping clips.
#include <benchmark/benchmark.h>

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

static void BM_StageFrameWithEightSingers(benchmark::State& st) {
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
    loop.RunFrames(300);  // every group has started
    for (auto _ : st) loop.RunFrame();
    st.SetLabel("time per frame at 60 frames per second");
    project->Dispose();  // disposes the scene container and the manager it built
    platform::PlayerPrefs::Close();
    platform::Engine::Reset();
}
BENCHMARK(BM_StageFrameWithEightSingers)->Unit(benchmark::kMicrosecond);

#include "MixJob.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <stdexcept>

#include "blueprint/RegisterTypes.h"
#include "features/RegisterTypes.h"
#include "game/RegisterTypes.h"
#include "foundation/assets/IGameAssets.h"
#include "game/blueprints/CharacterBlueprint.h"
#include "game/blueprints/LevelBlueprint.h"
#include "game/project/HeadlessProject.h"
#include "game/skin/SkeletonSkinService.h"
#include "game/soundtrack/SoundTrackManagerFactory.h"
#include "game/state/GameDataState.h"
#include "platform/anim/skeleton/AnimationState.h"
#include "platform/anim/skeleton/SkeletonGraphicComponent.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/di/DiContainer.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/GameObject.h"

namespace app {

namespace {

constexpr double kFrameStep = 1.0 / 60.0;

struct StageEvent {
    double time;
    bool add;
    std::string character;
};

StageEvent ParseEvent(const std::string& text, bool add) {
    auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        throw std::runtime_error("Expected TIME:CHARACTER, got \"" + text + "\"");
    std::string timeText = text.substr(0, colon);
    size_t used = 0;
    double time = 0;
    try {
        time = std::stod(timeText, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != timeText.size() || !std::isfinite(time) || time < 0)
        throw std::runtime_error("Not a time in seconds: \"" + timeText + "\" in \"" + text + "\"");
    return {time, add, text.substr(colon + 1)};
}

void RegisterOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& registry = platform::TypeRegistry::Instance();
    blueprint::RegisterTypes(registry);
    features::RegisterTypes(registry);
    game::RegisterTypes(registry);
}

struct Singer {
    int slot;
    game::CharacterRecord character;
    game::SoundSourceRef source;
    platform::Ref<platform::anim::SkeletonGraphicComponent> figure;
};

} // namespace

int RunMixJob(const MixOptions& options, std::ostream& report, std::ostream& progress) {
    RegisterOnce();
    auto project = game::CreateHeadlessProject();
    // The project's objects refer back to it; only Dispose releases them, on every way out.
    struct DisposeAtExit {
        std::shared_ptr<platform::di::DiContainer> container;
        ~DisposeAtExit() { container->Dispose(); }
    } disposeProject{project};
    game::LoadDesignTables(*project);
    game::CharacterBlueprint& characters = *project->Resolve<game::CharacterBlueprint>();
    game::LevelBlueprint& levels = *project->Resolve<game::LevelBlueprint>();

    auto levelIt = levels.find(options.level);
    if (levelIt == levels.end()) throw std::runtime_error("Unknown level \"" + options.level + "\"");
    const game::LevelRecord& level = levelIt->second;

    std::vector<StageEvent> events;
    for (auto& a : options.add) events.push_back(ParseEvent(a, true));
    for (auto& r : options.remove) events.push_back(ParseEvent(r, false));
    for (auto& e : events)
        if (characters.find(e.character) == characters.end()) throw std::runtime_error("Unknown character \"" + e.character + "\"");
    std::stable_sort(events.begin(), events.end(), [](const StageEvent& a, const StageEvent& b) { return a.time < b.time; });
    if (!(options.seconds > 0) || !std::isfinite(options.seconds)) throw std::runtime_error("--seconds must be positive");

    // Every clip is in the asset library before the first frame, so a restart never waits for a load.
    auto assets = project->Resolve<foundation::IGameAssets>();
    std::map<std::string, platform::AudioClipPtr> clips;
    for (auto& e : events) {
        if (!e.add) continue;
        const auto& key = characters.GetDataById(e.character).CharacterSoundPath;
        if (clips.count(key)) continue;
        auto clip = assets->ForceLoadAsset<platform::AudioClip>(key);
        if (!clip) throw std::runtime_error("No audio clip under the key \"" + key + "\" of the character \"" + e.character + "\"");
        clips.emplace(key, std::move(clip));
    }

    // The scene's services are the container's own, so its Dispose disposes them.
    auto container = project->CreateSubContainer();
    container->Bind<game::GameDataState>().AsSingle();
    container->Bind<game::SkeletonSkinService>().AsSingle();
    auto state = container->Resolve<game::GameDataState>();
    auto skins = container->Resolve<game::SkeletonSkinService>();

    state->CurrentLevelPrefabPath = level.PrefabId;
    state->SpeakerSkin = level.SpeakerSkin;
    state->UIViewType = level.UIView;
    state->BeatTime = level.BeatTime;
    for (auto& id : level.Character) state->CurrentCharacterList.push_back(characters.GetDataById(id));
    state->ISoundTrackManager = game::SoundTrackManagerFactory::Create(level.SoundTrackLogicMode, *container);
    auto manager = state->ISoundTrackManager;
    if (!manager)
        throw std::runtime_error("Level \"" + level.Level + "\" has the sound-track mode \"" + level.SoundTrackLogicMode +
                                 "\", which names no sound-track manager");
    manager->BindData();

    std::vector<Singer> singers;
    std::vector<platform::Ref<platform::GameObject>> slots;
    auto findSinger = [&](const platform::AudioSource* source) -> Singer* {
        for (auto& s : singers)
            if (s.source.Get() == source) return &s;
        return nullptr;
    };
    // Loading the tables ran frames already; reports count from the mix's first frame, as the WAV does.
    double mixStart = 0;
    int shown = -1;  // the percentage the progress bar shows, -1 when none is on the line
    manager->SetOnSoundTrackPlay([&](const game::SoundSourceRef& source) {
        Singer* singer = findSinger(source.Get());
        if (!singer) return;
        // A report line takes the bar's place; the bar is drawn again on the next frame.
        if (options.progress && shown >= 0) {
            progress << "\r" << std::string(48, ' ') << "\r" << std::flush;
            shown = -1;
        }
        if (auto* anim = singer->figure ? singer->figure->AnimationState() : nullptr)
            if (!singer->character.AnimationName.empty()) anim->SetAnimation(0, singer->character.AnimationName, true);
        report << fmt::format("{:9.3f} s  slot {}  {}\n", platform::Time::timeAsDouble() - mixStart, singer->slot, singer->character.CharacterId);
    });

    auto newSlot = [&]() -> int {
        for (size_t i = 0; i < slots.size(); ++i)
            if (std::none_of(singers.begin(), singers.end(), [&](const Singer& s) { return s.slot == static_cast<int>(i); }))
                return static_cast<int>(i);
        auto& go = platform::GameObject::Create("Slot" + std::to_string(slots.size()));
        go.AddComponent<platform::AudioSource>();
        auto figure = go.AddComponent<platform::anim::SkeletonGraphicComponent>();
        figure->InitialSkinName = "base";
        figure->StartingAnimation = "idle";
        figure->SkeletonDataKey = "Skeletons/StageSlot";
        if (!figure->IsValid()) figure->Initialize(figure->SkeletonDataKey);
        skins->SetupSkins(figure.Get(), {"base"});
        slots.emplace_back(go);
        return static_cast<int>(slots.size() - 1);
    };

    auto apply = [&](const StageEvent& e) {
        const auto& character = characters.GetDataById(e.character);
        if (e.add) {
            // A character already singing moves to a fresh start on its slot.
            for (auto& s : singers)
                if (s.character.CharacterId == e.character) manager->RemoveSoundTrack(s.source);
            std::erase_if(singers, [&](const Singer& s) { return s.character.CharacterId == e.character; });
            int slot = newSlot();
            auto& go = *slots[static_cast<size_t>(slot)];
            auto source = go.GetComponent<platform::AudioSource>();
            auto figure = go.GetComponent<platform::anim::SkeletonGraphicComponent>();
            source->SetMute(false);
            source->SetClip(clips.at(character.CharacterSoundPath));
            singers.push_back({slot, character, source, figure});
            manager->AddSoundTrack(source);
            skins->SetupSkins(figure.Get(), {character.AssetPath});
        } else {
            auto it = std::find_if(singers.begin(), singers.end(), [&](const Singer& s) { return s.character.CharacterId == e.character; });
            if (it == singers.end()) return;
            auto source = it->source;
            source->SetMute(true);
            manager->RemoveSoundTrack(source);
            singers.erase(it);
        }
    };

    auto& loop = platform::FrameLoop::Main();
    loop.SetFixedStep(kFrameStep);
    auto& mixer = platform::AudioMixer::Main();
    platform::AudioEngine::Install();
    mixer.OpenWavOutput(options.out);
    mixStart = platform::Time::timeAsDouble();
    const int64_t frames = std::llround(options.seconds / kFrameStep);
    size_t next = 0;
    for (int64_t f = 0; f < frames; ++f) {
        double now = static_cast<double>(f) * kFrameStep;
        while (next < events.size() && events[next].time <= now + 1e-9) apply(events[next++]);
        loop.RunFrame();
        int percent = static_cast<int>((f + 1) * 100 / frames);
        if (options.progress && percent != shown) {
            shown = percent;
            int filled = percent * 40 / 100;
            progress << "\r[" << std::string(static_cast<size_t>(filled), '#') << std::string(static_cast<size_t>(40 - filled), ' ')
                     << "] " << percent << "%" << std::flush;
        }
    }
    if (options.progress) progress << "\n";
    mixer.CloseWavOutput();
    // Disposes the manager and the skin service the container built.
    container->Dispose();
    report << "Wrote " << options.out << " (" << options.seconds << " s, 48 kHz stereo 16-bit)\n";
    return 0;
}

} // namespace app

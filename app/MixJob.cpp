#include "MixJob.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>

#include "ExitCodes.h"
#include "GameTables.h"
#include "PendingFile.h"
#include "Terminal.h"
#include "foundation/assets/IGameAssets.h"
#include "game/skin/SkeletonSkinService.h"
#include "game/soundtrack/SoundTrackManagerFactory.h"
#include "game/state/GameDataState.h"
#include "platform/anim/skeleton/AnimationState.h"
#include "platform/anim/skeleton/SkeletonGraphicComponent.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Console.h"
#include "platform/di/DiContainer.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/GameObject.h"

namespace app {

namespace {

constexpr double kFrameStep = 1.0 / 60.0;
constexpr double kRate = platform::AudioMixer::SampleRate;

struct StageEvent {
    double time;
    bool add;
    std::string character;
    std::string text;  // as given, for messages
};

StageEvent ParseEvent(const std::string& text, bool add) {
    const char* option = add ? "--add" : "--remove";
    auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        throw UsageError(fmt::format("{} expects TIME:CHARACTER, got \"{}\"", option, text));
    std::string timeText = text.substr(0, colon);
    size_t used = 0;
    double time = 0;
    try {
        time = std::stod(timeText, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != timeText.size() || !std::isfinite(time) || time < 0)
        throw UsageError(fmt::format("{} {}: \"{}\" is not a time in seconds from 0 on", option, text, timeText));
    return {time, add, text.substr(colon + 1), text};
}

void CheckLength(double seconds) {
    if (!(seconds > 0) || !(seconds <= kMaxMixSeconds))
        throw UsageError(fmt::format("--seconds {}: the length must be more than 0 and at most {} seconds", seconds, kMaxMixSeconds));
}

double Seconds(int64_t samples) { return static_cast<double>(samples) / kRate; }

// One stay of a character on a slot, from its --add to its --remove (or to its next --add, which
// gives it a fresh start, or to the end of the mix).
struct Visit {
    game::CharacterRecord character;
    int slot = 0;
    game::SoundSourceRef source;
    platform::Ref<platform::anim::SkeletonGraphicComponent> figure;
    int64_t added = 0;                 // WAV sample at which it was put on the stage
    std::optional<int64_t> firstSound;  // WAV sample of its first start
    int starts = 0;
    std::optional<int64_t> left;
};

std::string Plural(int n, const char* word) { return fmt::format("{} {}{}", n, word, n == 1 ? "" : "s"); }

std::string SummaryLine(const Visit& v, size_t nameWidth) {
    std::string head = fmt::format("  {:<{}}  slot {}  ", v.character.CharacterId, nameWidth, v.slot);
    if (!v.firstSound) {
        std::string line = head + fmt::format("added at {:.3f} s, ", Seconds(v.added));
        if (v.left) return line + fmt::format("left at {:.3f} s before it started", Seconds(*v.left));
        return line + "still waiting for its first start at the end";
    }
    std::string line = head + fmt::format("joined at {:.3f} s, {}", Seconds(*v.firstSound), Plural(v.starts - 1, "restart"));
    if (v.left) return line + fmt::format(", left at {:.3f} s", Seconds(*v.left));
    return line + ", on stage at the end";
}

// Undoes the run's wiring on every way out of the job: the manager and its state refer to each
// other, the sub-container holds what it made, and the mixer keeps its output and capture.
struct RunCleanup {
    std::shared_ptr<platform::di::DiContainer> container;
    ~RunCleanup() {
        auto& mixer = platform::AudioMixer::Main();
        try {
            mixer.CloseWavOutput();
        } catch (const std::exception& e) {
            platform::Console::Error(e.what());
        }
        mixer.SetCapture(false);
        mixer.ClearCapture();
        // Disposes the manager and the skin service the container built.
        if (container) container->Dispose();
    }
};

} // namespace

int RunMixJob(const MixOptions& options, Terminal& terminal) {
    CheckLength(options.seconds);
    std::vector<StageEvent> events;
    for (auto& a : options.add) events.push_back(ParseEvent(a, true));
    for (auto& r : options.remove) events.push_back(ParseEvent(r, false));
    for (auto& e : events)
        if (e.time >= options.seconds)
            throw UsageError(fmt::format("{} {}: the time is not within the mix of {} seconds", e.add ? "--add" : "--remove", e.text, options.seconds));
    std::stable_sort(events.begin(), events.end(), [](const StageEvent& a, const StageEvent& b) { return a.time < b.time; });

    // A missing folder or a file that cannot be written shows now, not after the work.
    PendingFile output(options.out);

    GameTables tables;
    const game::LevelRecord& level = tables.RequireLevel(options.level);
    for (auto& e : events) tables.RequireCharacter(e.character);
    auto& project = tables.project();

    // Every clip is in the asset library before the first frame, so a restart never waits for a load.
    auto assets = project.Resolve<foundation::IGameAssets>();
    std::map<std::string, platform::AudioClipPtr> clips;
    for (auto& e : events) {
        if (!e.add) continue;
        const auto& key = tables.characters().GetDataById(e.character).CharacterSoundPath;
        if (clips.count(key)) continue;
        auto clip = assets->ForceLoadAsset<platform::AudioClip>(key);
        if (!clip) throw std::runtime_error("No audio clip under the key \"" + key + "\" of the character \"" + e.character + "\"");
        clips.emplace(key, std::move(clip));
    }

    // The scene's services are the container's own, so its Dispose disposes them.
    RunCleanup cleanup;
    cleanup.container = project.CreateSubContainer();
    auto& container = *cleanup.container;
    container.Bind<game::GameDataState>().AsSingle();
    container.Bind<game::SkeletonSkinService>().AsSingle();
    auto state = container.Resolve<game::GameDataState>();
    auto skins = container.Resolve<game::SkeletonSkinService>();

    state->CurrentLevelPrefabPath = level.PrefabId;
    state->SpeakerSkin = level.SpeakerSkin;
    state->UIViewType = level.UIView;
    state->BeatTime = level.BeatTime;
    for (auto& id : level.Character) state->CurrentCharacterList.push_back(tables.characters().GetDataById(id));
    state->ISoundTrackManager = game::SoundTrackManagerFactory::Create(level.SoundTrackLogicMode, container);
    auto manager = state->ISoundTrackManager;
    if (!manager)
        throw std::runtime_error("Level \"" + level.Level + "\" has the sound-track mode \"" + level.SoundTrackLogicMode +
                                 "\", which names no sound-track manager");
    manager->BindData();

    std::vector<Visit> visits;       // every stay, in the order they began
    std::vector<size_t> onStage;     // indexes into visits of the characters on the stage now
    std::vector<platform::Ref<platform::GameObject>> slots;
    manager->SetOnSoundTrackPlay([&](const game::SoundSourceRef& source) {
        for (size_t i : onStage) {
            Visit& v = visits[i];
            if (v.source.Get() != source.Get()) continue;
            if (auto* anim = v.figure ? v.figure->AnimationState() : nullptr)
                if (!v.character.AnimationName.empty()) anim->SetAnimation(0, v.character.AnimationName, true);
        }
    });

    auto newSlot = [&]() -> int {
        for (size_t i = 0; i < slots.size(); ++i)
            if (std::none_of(onStage.begin(), onStage.end(), [&](size_t v) { return visits[v].slot == static_cast<int>(i); }))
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

    auto& mixer = platform::AudioMixer::Main();
    int64_t wavStart = 0;
    auto leave = [&](size_t index) {
        Visit& v = visits[index];
        v.left = mixer.renderedFrames() - wavStart;
        v.source->SetMute(true);
        manager->RemoveSoundTrack(v.source);
        v.source->Core().ClearEvents();
        std::erase(onStage, index);
    };
    auto apply = [&](const StageEvent& e) {
        auto staying = std::find_if(onStage.begin(), onStage.end(), [&](size_t v) { return visits[v].character.CharacterId == e.character; });
        const bool onTheStage = staying != onStage.end();
        // A character already on the stage that is added again moves to a fresh start on a slot.
        if (onTheStage) leave(*staying);
        if (!e.add) {
            if (!onTheStage) terminal.Warning(fmt::format("--remove {}: {} is not on the stage then", e.text, e.character));
            return;
        }
        const auto& character = tables.characters().GetDataById(e.character);
        int slot = newSlot();
        auto& go = *slots[static_cast<size_t>(slot)];
        auto source = go.GetComponent<platform::AudioSource>();
        auto figure = go.GetComponent<platform::anim::SkeletonGraphicComponent>();
        source->SetMute(false);
        source->SetClip(clips.at(character.CharacterSoundPath));
        source->Core().ClearEvents();
        visits.push_back({character, slot, source, figure, mixer.renderedFrames() - wavStart, std::nullopt, 0, std::nullopt});
        onStage.push_back(visits.size() - 1);
        manager->AddSoundTrack(source);
        skins->SetupSkins(figure.Get(), {character.AssetPath});
    };

    // The starts the mixer rendered in the last frame, reported in the order they sound.
    auto reportStarts = [&] {
        struct Start {
            int64_t sample;
            int slot;
            size_t visit;
        };
        std::vector<Start> starts;
        for (size_t i : onStage) {
            auto& core = visits[i].source->Core();
            for (const auto& event : core.events())
                if (event.kind == platform::AudioSourceEventKind::Started) starts.push_back({event.outputSample - wavStart, visits[i].slot, i});
            core.ClearEvents();
        }
        std::sort(starts.begin(), starts.end(), [](const Start& a, const Start& b) { return std::tie(a.sample, a.slot) < std::tie(b.sample, b.slot); });
        for (const auto& s : starts) {
            Visit& v = visits[s.visit];
            if (!v.firstSound) v.firstSound = s.sample;
            ++v.starts;
            terminal.Report(fmt::format("{:9.3f} s  slot {}  {}", Seconds(s.sample), s.slot, v.character.CharacterId));
        }
    };

    float peak = 0;
    int64_t clipped = 0;
    auto measure = [&] {
        for (float v : mixer.captured()) {
            float a = std::fabs(v);
            peak = std::max(peak, a);
            // The mixer holds the mix to full scale; a sample there is one that was cut off.
            if (a >= 1.0f) ++clipped;
        }
        mixer.ClearCapture();
    };

    auto& loop = platform::FrameLoop::Main();
    loop.SetFixedStep(kFrameStep);
    platform::AudioEngine::Install();
    platform::ConsoleCapture kitErrors;
    try {
        mixer.OpenWavOutput(output.temporary().string());
    } catch (const std::exception& e) {
        throw std::runtime_error("Cannot write " + output.target().string() + ": " + e.what());
    }
    mixer.ClearCapture();
    mixer.SetCapture(true);
    wavStart = mixer.renderedFrames();
    const int64_t frames = std::max<int64_t>(1, std::llround(options.seconds / kFrameStep));
    size_t next = 0;
    for (int64_t f = 0; f < frames; ++f) {
        double now = static_cast<double>(f) * kFrameStep;
        while (next < events.size() && events[next].time <= now + 1e-9) apply(events[next++]);
        loop.RunFrame();
        reportStarts();
        measure();
        // The mixer drops a WAV output that fails to write and says why on the console.
        if (!mixer.wavOutputOpen()) break;
        terminal.Progress(static_cast<double>(f + 1) / static_cast<double>(frames));
    }
    terminal.EndProgress();
    if (!mixer.wavOutputOpen()) {
        auto errors = kitErrors.Texts(platform::LogType::Error);
        throw std::runtime_error("Writing " + output.target().string() + " failed" + (errors.empty() ? "" : ": " + errors.back()));
    }
    const int64_t length = mixer.renderedFrames() - wavStart;
    try {
        mixer.CloseWavOutput();
    } catch (const std::exception& e) {
        throw std::runtime_error("Cannot finish " + output.target().string() + ": " + e.what());
    }
    output.Commit();

    size_t nameWidth = 0;
    int restarts = 0;
    for (const auto& v : visits) {
        nameWidth = std::max(nameWidth, v.character.CharacterId.size());
        restarts += std::max(0, v.starts - 1);
    }
    terminal.Report(fmt::format("Summary of {:.3f} s of level {} ({}):", Seconds(length), level.Level, level.Description));
    for (const auto& v : visits) terminal.Report(SummaryLine(v, nameWidth));
    terminal.Report(fmt::format("  restarts: {}", restarts));
    if (peak > 0) {
        terminal.Report(fmt::format("  peak: {:.1f} dBFS", 20 * std::log10(static_cast<double>(peak))));
    } else {
        terminal.Report("  peak: silence");
    }
    if (clipped > 0)
        terminal.Warning(fmt::format("the mix clips: {} of its samples reached full scale and were cut off", clipped));
    terminal.Report(fmt::format("Wrote {} ({:.3f} s, 48 kHz stereo 16-bit)", output.target().string(), Seconds(length)));
    return ExitOk;
}

} // namespace app

// One frame of the whole game as `groovlin mix` plays it: the game started as a device starts it
// (the project installer with the ads facade and its preloader, the remote configuration, the
// analytics; the loading scene, then the main scene's level carousel), level 1's card tapped on
// the carousel, the stage opened over it and every character of its tray dragged onto the eight
// slots through the input dispatcher; then each frame the whole game runs while the mixer streams
// the song to a WAV file, and the mix's own look at the frame (the capture and the sources' events
// read and cleared). No ad fills, as in the mix. Reports time per frame and the heap allocations of
// a steady-state frame, and apart from those the frames in which the sound-track manager restarts
// the tracks and those in which the game writes to its SDK call logs.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <sstream>

#include "GameSession.h"
#include "GameTables.h"
#include "KitLog.h"
#include "PlayScript.h"
#include "ScriptRunner.h"
#include "Terminal.h"
#include "blueprint/RegisterTypes.h"
#include "features/RegisterTypes.h"
#include "foundation/RegisterTypes.h"
#include "game/RegisterTypes.h"
#include "platform/RegisterTypes.h"
#include "platform/core/TypeRegistry.h"
#include "services/RegisterTypes.h"
#include "ui/RegisterTypes.h"
#include "foundation/assets/IGameAssets.h"
#include "foundation/userdata/BaseHandleUserDataServices.h"
#include "game/progress/GameProgressData.h"
#include "game/soundtrack/ISoundTrackManager.h"
#include "game/stage/GameUIPresenter.h"
#include "game/stage/MelodyItem.h"
#include "game/state/GameDataState.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/context/SceneContext.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/sdk/ads/AdNetworkProfile.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"

#include "FrameAllocations.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr int kFramesPerSecond = 60;

struct TempFolder {
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "groovlin-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code error;
        if (!path.empty()) fs::remove_all(path, error);
    }
    fs::path path;
};

// Runs a few lines of play script; an empty text when they ran, else why not.
std::string RunLines(app::ScriptRunner& runner, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    try {
        runner.Run(app::ParseScript(text, "bench"));
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// The stage of level 1 with every tray character singing on a slot; an empty text when it sings.
std::string OpenSingingStage(app::ScriptRunner& runner, std::vector<Ref<GameObject>>& slots) {
    app::GameTables tables;
    const auto& level = tables.RequireLevel("1");
    auto card = app::ParseObjectPath("MainMenuItemView[0]/Button");
    if (!runner.RunFramesUntil([&] { return runner.Reaches(card); }, 60 * kFramesPerSecond)) return "the carousel did not come up";
    if (auto failure = RunLines(runner, {"tap MainMenuItemView[0]/Button"}); !failure.empty()) return failure;
    Ref<game::GameUIView> view;
    auto stageUp = [&] {
        auto views = FindObjectsOfType<game::GameUIView>();
        if (views.size() != 1 || !views.front()->adapter || views.front()->adapter->GetPresenters().size() < level.Character.size())
            return false;
        view = views.front();
        auto first = view->adapter->GetPresenters().front();
        return first && first->View() && runner.Reaches(app::ParseObjectPath(app::PathOf(first->View()->gameObject())));
    };
    if (!runner.RunFramesUntil(stageUp, 30 * kFramesPerSecond)) return "the stage did not open";
    auto assets = ProjectContext::Container().Resolve<foundation::IGameAssets>();
    for (const auto& [id, character] : tables.characters())
        if (std::find(level.Character.begin(), level.Character.end(), id) != level.Character.end())
            assets->ForceLoadAsset<AudioClip>(character.CharacterSoundPath);
    auto* slotRoot = view->transform().Find("Slots");
    if (!slotRoot) return "the stage has no slots";
    for (int i = 0; i < slotRoot->childCount(); ++i) {
        auto& slot = slotRoot->GetChild(i).gameObject();
        if (slot.CompareTag(game::AgentTag) && slot.GetComponent<AudioSource>()) slots.emplace_back(slot);
    }
    const auto presenters = view->adapter->GetPresenters();
    std::vector<std::string> drags;
    for (size_t i = 0; i < presenters.size() && i < slots.size(); ++i)
        drags.push_back("drag " + app::PathOf(presenters[i]->View()->gameObject()) + " onto " + app::PathOf(*slots[i]));
    drags.push_back("wait 15");  // every track has started, every animation has looped
    if (auto failure = RunLines(runner, drags); !failure.empty()) return failure;
    for (auto& slot : slots)
        if (!slot || !slot->GetComponent<AudioSource>()->isPlaying()) return "a slot does not sing";
    if (slots.size() < 8) return "fewer than eight slots sing";
    return {};
}

void BM_GameMixFrameWithEightSingers(benchmark::State& st) {
    TempFolder folder;
    // As the player starts: its kit log, the types registered, the data folder.
    std::ostringstream out, err;
    app::Terminal terminal(out, err, app::TerminalSettings{});
    app::KitLog log(folder.path, terminal, false);
    auto& registry = TypeRegistry::Instance();
    platform::RegisterTypes(registry);
    foundation::RegisterTypes(registry);
    blueprint::RegisterTypes(registry);
    ::ui::RegisterTypes(registry);
    services::RegisterTypes(registry);
    features::RegisterTypes(registry);
    game::RegisterTypes(registry);
    const auto dataPath = Application::persistentDataPath();
    Application::SetPersistentDataPath(folder.path);
    PlayerPrefs::SetDataFolder(folder.path);
    PlayerPrefs::OpenInMemory();
    {
        app::GameTables tables;
        nlohmann::json unlocks = nlohmann::json::object();
        for (const auto& [id, character] : tables.characters()) unlocks[id] = true;
        PlayerPrefs::SetString(foundation::BaseHandleUserDataServices::KeyOf<game::GameProgressData>(),
                               nlohmann::json{{"characterUnlockStatus", unlocks}}.dump());
    }
    {
        app::GameSessionOptions options;
        sdk::AdNetworkProfile profile;
        for (auto& format : profile.formats) format.fill = sdk::SdkOutcome::Never();
        options.adProfile = profile;
        app::GameSession session(options);
        session.LogSdkCalls(folder.path / "ads.jsonl", folder.path / sdk::AnalyticsLogFile);
        session.Start();
        app::ScriptRunner runner({}, app::SlotDropRule());
        std::vector<Ref<GameObject>> slots;
        auto failure = OpenSingingStage(runner, slots);
        if (!failure.empty()) {
            st.SkipWithError(failure.c_str());
            for (auto _ : st) {
            }
        } else {
            auto& mixer = AudioMixer::Main();
            mixer.OpenWavOutput((folder.path / "song.wav").string());
            mixer.SetCapture(true);
            bool restarted = false;
            auto manager = ProjectContext::Container().Resolve<game::GameDataState>()->ISoundTrackManager;
            if (manager)
                manager->SetOnSoundTrackPlay(
                    game::CombineHandlers(manager->OnSoundTrackPlay(), [&restarted](const game::SoundSourceRef&) { restarted = true; }));
            // As the mix does after each frame: the starts the frame rendered, the peak of its block.
            std::vector<AudioSourceCore*> cores;
            for (auto& slot : slots) cores.push_back(&slot->GetComponent<AudioSource>()->Core());
            auto afterFrame = [&] {
                float peak = 0;
                for (float value : mixer.captured()) peak = std::max(peak, std::fabs(value));
                benchmark::DoNotOptimize(peak);
                mixer.ClearCapture();
                for (auto* core : cores) {
                    for (const auto& event : core->events())
                        if (event.kind == AudioSourceEventKind::Started) restarted = true;
                    core->ClearEvents();
                }
            };
            // A frame in which the game wrote to its SDK call logs (the preloader's ad requests every
            // few seconds, analytics events, the session's heartbeat) builds those lines: reported apart.
            const fs::path logs[] = {folder.path / "ads.jsonl", folder.path / sdk::AnalyticsLogFile};
            auto logSize = [&] {
                uintmax_t total = 0;
                for (const auto& path : logs) {
                    std::error_code error;
                    auto size = fs::file_size(path, error);
                    if (!error) total += size;
                }
                return total;
            };
            uintmax_t logged = logSize();
            auto wroteLogs = [&] {
                auto now = logSize();
                bool wrote = now != logged;
                logged = now;
                return wrote;
            };
            groovlin::bench::RunFramesCountingAllocations(st, FrameLoop::Main(), restarted, afterFrame, wroteLogs);
            mixer.SetCapture(false);
            mixer.ClearCapture();
        }
    }
    PlayerPrefs::Close();
    Application::SetPersistentDataPath(dataPath);
}
BENCHMARK(BM_GameMixFrameWithEightSingers)->Unit(benchmark::kMicrosecond);

} // namespace

#include "PlayJob.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "ExitCodes.h"
#include "PlayScript.h"
#include "ScreenLog.h"
#include "ScriptRunner.h"
#include "Terminal.h"
#include "content/game/GameScenes.h"
#include "content/ui/ScreenFlowContent.h"
#include "foundation/userdata/BaseHandleUserDataServices.h"
#include "foundation/userdata/IHandleUserDataServices.h"
#include "foundation/userdata/ILocalData.h"
#include "game/audio/GeneratedClips.h"
#include "game/blueprints/CharacterBlueprint.h"
#include "game/blueprints/LevelBlueprint.h"
#include "game/project/GameInstallers.h"
#include "game/stage/MelodyItem.h"
#include "game/state/GameDataState.h"
#include "platform/core/TypeRegistry.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/assets/AssetSystem.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/context/SceneContext.h"
#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SceneManager.h"
#include "platform/sdk/ads/AdMediationSdk.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"
#include "ui/screenflow/SceneDirector.h"
#include "ui/screenflow/ScreenManager.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr double kFrameStep = 1.0 / 60.0;
constexpr const char* kSongFile = "song.wav";
constexpr const char* kAdsFile = "ads.jsonl";

// Undoes the run's wiring on every way out: the song is finished (so a failed run keeps a whole
// file), the SDK logs go back to the data folder, and the project and scenes are disposed.
struct PlayCleanup {
    std::shared_ptr<ui::ScreenManager> manager;
    ~PlayCleanup() {
        auto& mixer = platform::AudioMixer::Main();
        try {
            mixer.CloseWavOutput();
        } catch (const std::exception& e) {
            platform::Console::Error(e.what());
        }
        // A run stopped by a line leaves short routines waiting (a dragged item flying back, a
        // transition's guard); the engine's reset would drop them unfinished, so they run out first.
        try {
            if (platform::ProjectContext::HasContainer()) platform::FrameLoop::Main().RunFrames(90);
        } catch (const std::exception& e) {
            platform::Console::Error(e.what());
        }
        manager.reset();
        platform::ProjectContext::Reset();
        platform::Engine::Reset();
        platform::AssetSystem::Reset();
        ui::SceneDirector::CurrentSceneName.clear();
        platform::sdk::AdMediationSdk::Instance().SetLogPath({});
        platform::sdk::RemoteConfigSdk::Instance().SetLogPath({});
        platform::sdk::AnalyticsSdk::Instance().SetLogPath({});
        platform::sdk::AttributionSdk::Instance().SetLogPath({});
    }
};

fs::path Absolute(const fs::path& path) {
    std::error_code error;
    auto absolute = fs::absolute(path, error);
    return error ? path : absolute;
}

void EmptyFile(const fs::path& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("Cannot write " + file.string());
}

// Events the analytics and attribution stand-ins received, from the log they wrote.
int64_t EventsSent(const fs::path& log) {
    std::ifstream in(log, std::ios::binary);
    int64_t events = 0;
    for (std::string line; std::getline(in, line);) {
        auto json = nlohmann::json::parse(line, nullptr, false);
        if (!json.is_object()) continue;
        auto call = json.value("call", std::string());
        if (call == "LogEvent" || call == "SendEvent") ++events;
    }
    return events;
}

// The characters' loops as the mixer starts them: after every frame, each audio source of the
// loaded scenes that plays a character's clip and started it audibly is reported, with the WAV time
// of its first sample, in the order they sound.
class SingerLog {
public:
    SingerLog(Terminal& terminal, int64_t songStart) : terminal_(terminal), songStart_(songStart) {}

    void AfterFrame() {
        if (clipToCharacter_.empty()) ReadCharacters();
        struct Start {
            int64_t sample;
            std::string slot, character;
        };
        std::vector<Start> starts;
        for (auto& source : platform::FindObjectsOfType<platform::AudioSource>()) {
            auto& core = source->Core();
            if (core.events().empty()) continue;
            const auto& clip = source->clip();
            auto character = clip ? clipToCharacter_.find(clip->name()) : clipToCharacter_.end();
            if (character != clipToCharacter_.end() && !source->mute())
                for (const auto& event : core.events())
                    if (event.kind == platform::AudioSourceEventKind::Started)
                        starts.push_back({event.outputSample - songStart_, source->gameObject().name(), character->second});
            core.ClearEvents();
        }
        std::sort(starts.begin(), starts.end(), [](const Start& a, const Start& b) { return std::tie(a.sample, a.slot) < std::tie(b.sample, b.slot); });
        for (const auto& start : starts) {
            sung_.insert(start.character);
            terminal_.Report(fmt::format("{:9.3f} s  {}  {} sings", static_cast<double>(start.sample) / platform::AudioMixer::SampleRate,
                                         start.slot, start.character));
        }
        // The level last opened, by the level-template key the carousel leaves in the data state.
        auto& project = platform::ProjectContext::Container();
        if (auto state = project.TryResolve<game::GameDataState>(); state && !state->CurrentLevelPrefabPath.empty() &&
                                                                      state->CurrentLevelPrefabPath != levelPrefab_) {
            levelPrefab_ = state->CurrentLevelPrefabPath;
            if (auto levels = project.TryResolve<game::LevelBlueprint>())
                for (const auto& [id, level] : *levels)
                    if (level.PrefabId == levelPrefab_) level_ = level.Level;
        }
    }

    size_t CharactersSung() const { return sung_.size(); }
    const std::string& Level() const { return level_; }

private:
    void ReadCharacters() {
        auto characters = platform::ProjectContext::Container().TryResolve<game::CharacterBlueprint>();
        if (!characters) return;
        for (const auto& [id, character] : *characters) clipToCharacter_[character.CharacterSoundPath] = id;
    }

    Terminal& terminal_;
    int64_t songStart_;
    std::map<std::string, std::string> clipToCharacter_;
    std::set<std::string> sung_;
    std::string levelPrefab_, level_;
};

// A drop counts where the stage takes it: on a slot that is the topmost object under the finger.
DropRule SlotDropRule() {
    DropRule rule;
    rule.name = "slot";
    rule.target = [](platform::GameObject* landed) {
        return landed && landed->CompareTag(game::AgentTag) ? platform::Ref<platform::GameObject>(*landed) : platform::Ref<platform::GameObject>();
    };
    return rule;
}

// Saves every player record and counts those the store now holds.
int64_t SaveRecords() {
    if (!platform::ProjectContext::HasContainer()) return 0;
    auto store = platform::ProjectContext::Container().TryResolve<foundation::IHandleUserDataServices>();
    if (!store) return 0;
    auto& loop = platform::FrameLoop::Main();
    platform::Task<> save;
    loop.Post([&] { save = store->SaveAll(); });
    if (!loop.RunUntil([&] { return save.IsCompleted(); }, 600)) throw std::runtime_error("Saving the player records did not finish");
    save.Result();
    int64_t stored = 0;
    for (auto* type : platform::TypeRegistry::Instance().ConcreteTypesAssignableTo(typeid(foundation::ILocalData)))
        if (platform::PlayerPrefs::HasKey(foundation::BaseHandleUserDataServices::KeyOf(type))) ++stored;
    return stored;
}

} // namespace

fs::path DefaultScriptPath() { return fs::path(GROOVLIN_CONTENT_DIR) / "play" / "Default.play"; }

int RunPlayJob(const PlayOptions& options, Terminal& terminal) {
    Script script;
    try {
        script = LoadScript(options.script.empty() ? DefaultScriptPath() : options.script);
    } catch (const ScriptError& e) {
        throw UsageError(e.what());
    }

    // The SDKs draw their chances from the engine's random source when they read their settings.
    platform::Random::InitState(options.seed);
    auto& ads = platform::sdk::AdMediationSdk::Instance();
    auto& remote = platform::sdk::RemoteConfigSdk::Instance();
    auto& analytics = platform::sdk::AnalyticsSdk::Instance();
    auto& attribution = platform::sdk::AttributionSdk::Instance();
    PlayCleanup cleanup;
    if (!options.ads.empty()) {
        ads.SetProfilePath(Absolute(options.ads));
        try {
            ads.LoadProfile();
        } catch (const std::invalid_argument& e) {
            throw UsageError(std::string("--ads: ") + e.what());
        }
    }
    if (!options.remoteConfig.empty()) {
        remote.SetValuesPath(Absolute(options.remoteConfig));
        try {
            remote.LoadValues();
        } catch (const std::invalid_argument& e) {
            throw UsageError(std::string("--remote-config: ") + e.what());
        }
    }

    const fs::path out = options.out;
    std::error_code error;
    fs::create_directories(out, error);
    if (error || !fs::is_directory(out))
        throw std::runtime_error("Cannot use the output folder " + out.string() + (error ? ": " + error.message() : ": it is not a folder"));
    // Each run's folder holds that run's logs only.
    EmptyFile(out / kAdsFile);
    EmptyFile(out / platform::sdk::AnalyticsLogFile);
    ads.SetLogPath(out / kAdsFile);
    remote.SetLogPath(out / kAdsFile);
    analytics.SetLogPath(out / platform::sdk::AnalyticsLogFile);
    attribution.SetLogPath(out / platform::sdk::AnalyticsLogFile);
    ScreenLog screens(out / ScreenLog::FileName);

    auto& loop = platform::FrameLoop::Main();
    loop.SetFixedStep(kFrameStep);
    auto& mixer = platform::AudioMixer::Main();
    platform::AudioEngine::Install();
    const fs::path song = out / kSongFile;
    try {
        mixer.OpenWavOutput(song.string());
    } catch (const std::exception& e) {
        throw std::runtime_error("Cannot write " + song.string() + ": " + e.what());
    }
    const int64_t songStart = mixer.renderedFrames();

    int64_t adsShown = 0;
    std::vector<platform::Subscription> adWatch;
    for (auto* format : {&ads.Interstitial, &ads.Rewarded, &ads.AppOpen})
        adWatch.push_back(format->OnAdDisplayedEvent.Subscribe([&](const std::string&, const platform::sdk::SdkAdInfo&) { ++adsShown; }));

    // The game, as a device starts it: the project context runs the game's project installer, then
    // the loading scene loads the tables and the player records and replaces itself by the main scene.
    content::RegisterGameContent(platform::AssetSystem::Catalog());
    game::RegisterGeneratedClips();
    platform::Screen::SetResolution(1080, 1920);
    auto toast = content::BuildProjectToast();
    platform::ProjectContext::AddInstallStep([toast](platform::di::DiContainer& project) {
        game::GameProjectInstaller installer(toast);
        project.Install(installer);
    });
    auto& project = platform::ProjectContext::Container();
    screens.Listen(*project.Resolve<platform::di::SignalBus>());
    cleanup.manager = project.Resolve<ui::ScreenManager>();
    SingerLog singers(terminal, songStart);
    platform::SceneManager::LoadScene(content::LoadingSceneName);
    ui::SceneDirector::CurrentSceneName = content::LoadingSceneName;

    double scriptSeconds = 0;
    for (const auto& line : script.lines) scriptSeconds += line.action == ScriptAction::Wait ? line.seconds : 0;
    const double begin = platform::Time::unscaledTimeAsDouble();
    ScriptRunner runner([&] {
        // The mixer drops an output that fails to write and says why on the console.
        if (!mixer.wavOutputOpen()) throw std::runtime_error("Writing " + song.string() + " failed");
        singers.AfterFrame();
        if (scriptSeconds > 0) terminal.Progress(std::min(1.0, (platform::Time::unscaledTimeAsDouble() - begin) / scriptSeconds));
    }, SlotDropRule());

    auto summary = [&] {
        const double seconds = static_cast<double>(mixer.renderedFrames() - songStart) / platform::AudioMixer::SampleRate;
        terminal.Report(fmt::format("Wrote {}: {} ({:.3f} s), {} ({} lines), {}, {}", out.string(), kSongFile, seconds, ScreenLog::FileName,
                                    screens.Events().size(), kAdsFile, platform::sdk::AnalyticsLogFile));
        int64_t records = 0;
        try {
            records = SaveRecords();
        } catch (const std::exception& e) {
            terminal.Warning(std::string("the player records were not saved at the end: ") + e.what());
        }
        terminal.Report(fmt::format("Summary: level {}, characters sung {}, ads shown {}, events sent {}, records saved {}",
                                    singers.Level().empty() ? "-" : singers.Level(), singers.CharactersSung(), adsShown,
                                    EventsSent(out / platform::sdk::AnalyticsLogFile), records));
    };
    ScriptOutcome outcome;
    try {
        outcome = runner.Run(script);
    } catch (const ScriptError&) {
        terminal.EndProgress();
        mixer.CloseWavOutput();
        summary();
        throw;
    }
    terminal.EndProgress();
    mixer.CloseWavOutput();
    if (outcome.quitLine && outcome.quitLine != script.lines.back().number)
        terminal.Warning(fmt::format("{}:{}: the game quit here; the lines after it were not run", script.source, outcome.quitLine));
    summary();
    return ExitOk;
}

} // namespace app

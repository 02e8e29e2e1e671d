#include "PlayJob.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "ExitCodes.h"
#include "GameSession.h"
#include "PendingFile.h"
#include "PlayScript.h"
#include "ScreenLog.h"
#include "ScriptRunner.h"
#include "Terminal.h"
#include "foundation/userdata/BaseHandleUserDataServices.h"
#include "foundation/userdata/IHandleUserDataServices.h"
#include "foundation/userdata/ILocalData.h"
#include "game/blueprints/CharacterBlueprint.h"
#include "game/blueprints/LevelBlueprint.h"
#include "game/state/GameDataState.h"
#include "platform/core/TypeRegistry.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/context/SceneContext.h"
#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Time.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr double kFrameStep = 1.0 / 60.0;
constexpr const char* kSongFile = "song.wav";
constexpr const char* kAdsFile = "ads.jsonl";

// The run's files, each written beside its name and moved onto it only once complete, so a run that
// fails or is interrupted leaves an earlier run's files as they were.
struct PlayOutputs {
    explicit PlayOutputs(const fs::path& folder)
        : song(folder / kSongFile), screens(folder / ScreenLog::FileName), ads(folder / kAdsFile),
          analytics(folder / platform::sdk::AnalyticsLogFile) {}

    void Commit() {
        for (auto* file : {&song, &screens, &ads, &analytics}) file->Commit();
    }

    PendingFile song, screens, ads, analytics;
};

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

    const fs::path out = options.out;
    // Made before the session and so undone after it: the game's last frames may still log.
    std::optional<PlayOutputs> outputs;
    GameSessionOptions sessionOptions;
    sessionOptions.seed = options.seed;
    sessionOptions.adsFile = options.ads;
    sessionOptions.remoteConfigFile = options.remoteConfig;
    sessionOptions.terminal = &terminal;
    GameSession session(sessionOptions);

    std::error_code error;
    fs::create_directories(out, error);
    if (error || !fs::is_directory(out))
        throw std::runtime_error("Cannot use the output folder " + out.string() + (error ? ": " + error.message() : ": it is not a folder"));
    outputs.emplace(out);
    session.LogSdkCalls(outputs->ads.temporary(), outputs->analytics.temporary());
    ScreenLog screens(outputs->screens.temporary());
    platform::ConsoleCapture kitErrors;

    auto& mixer = platform::AudioMixer::Main();
    try {
        mixer.OpenWavOutput(outputs->song.temporary().string());
    } catch (const std::exception& e) {
        throw std::runtime_error("Cannot write " + outputs->song.target().string() + ": " + e.what());
    }
    const int64_t songStart = mixer.renderedFrames();

    // The game, as a device starts it.
    SingerLog singers(terminal, songStart);
    session.Start([&](platform::di::DiContainer& project) { screens.Listen(*project.Resolve<platform::di::SignalBus>()); });

    double scriptSeconds = 0;
    for (const auto& line : script.lines) scriptSeconds += line.action == ScriptAction::Wait ? line.seconds : 0;
    const double begin = platform::Time::unscaledTimeAsDouble();
    ScriptRunner runner([&] {
        // The mixer drops an output that fails to write and says why on the console.
        if (!mixer.wavOutputOpen()) throw std::runtime_error(WavWriteFailure(outputs->song.target(), kitErrors));
        if (!screens.Failure().empty())
            throw std::runtime_error("Writing " + outputs->screens.target().string() + " failed: " + screens.Failure());
        singers.AfterFrame();
        if (scriptSeconds > 0) terminal.Progress(std::min(1.0, (platform::Time::unscaledTimeAsDouble() - begin) / scriptSeconds));
    }, SlotDropRule());

    // What ended the run early: a line that could not be carried out keeps the outputs written
    // until then; any other failure (an output that cannot be written) keeps the earlier ones.
    std::exception_ptr failure;
    bool keepOutputs = true;
    ScriptOutcome outcome;
    try {
        outcome = runner.Run(script);
    } catch (const ScriptError&) {
        failure = std::current_exception();
    } catch (const std::exception&) {
        failure = std::current_exception();
        keepOutputs = false;
    }
    terminal.EndProgress();
    // The song ends here; the closing save below runs frames of its own.
    const double songSeconds = static_cast<double>(mixer.renderedFrames() - songStart) / platform::AudioMixer::SampleRate;
    std::string outputFailure;
    try {
        const bool wasOpen = mixer.wavOutputOpen();
        mixer.CloseWavOutput();
        if (!wasOpen && keepOutputs) throw std::runtime_error(WavWriteFailure(outputs->song.target(), kitErrors));
        screens.Close();
        if (!screens.Failure().empty())
            throw std::runtime_error("Writing " + outputs->screens.target().string() + " failed: " + screens.Failure());
    } catch (const std::exception& e) {
        outputFailure = e.what();
        keepOutputs = false;
    }
    if (!failure && outcome.quitLine && outcome.quitLine != script.lines.back().number)
        terminal.Warning(fmt::format("{}:{}: the game quit here; the lines after it were not run", script.source, outcome.quitLine));

    // The records are saved however the run ended: an output that failed never costs them.
    int64_t records = 0;
    bool saved = true;
    try {
        records = SaveRecords();
    } catch (const std::exception& e) {
        saved = false;
        terminal.Warning(std::string("the player records were not saved at the end: ") + e.what());
    }
    const int64_t events = EventsSent(outputs->analytics.temporary());
    if (keepOutputs) {
        try {
            outputs->Commit();
            // The game's last frames log on into the files under their own names.
            session.LogSdkCalls(outputs->ads.target(), outputs->analytics.target());
            terminal.Report(fmt::format("Wrote {}: {} ({:.3f} s), {} ({} lines), {}, {}", out.string(), kSongFile, songSeconds,
                                        ScreenLog::FileName, screens.Events().size(), kAdsFile, platform::sdk::AnalyticsLogFile));
        } catch (const std::exception& e) {
            if (outputFailure.empty()) outputFailure = e.what();
        }
    }
    terminal.Report(fmt::format("Summary: level {}, characters sung {}, ads shown {}, events sent {}, records saved {}",
                                singers.Level().empty() ? "-" : singers.Level(), singers.CharactersSung(), session.AdsShown(), events,
                                records));
    if (failure) {
        if (!outputFailure.empty()) terminal.Diagnostic("groovlin: " + outputFailure);
        std::rethrow_exception(failure);
    }
    if (!outputFailure.empty()) throw std::runtime_error(outputFailure);
    return saved ? ExitOk : ExitFailed;
}

} // namespace app

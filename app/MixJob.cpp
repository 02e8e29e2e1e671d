#include "MixJob.h"

#include <fmt/format.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "ExitCodes.h"
#include "GameSession.h"
#include "GameTables.h"
#include "Interrupt.h"
#include "MixScript.h"
#include "PendingFile.h"
#include "ScriptRunner.h"
#include "Terminal.h"
#include "features/userdata/FeatureLocalData.h"
#include "foundation/userdata/BaseHandleUserDataServices.h"
#include "foundation/assets/IGameAssets.h"
#include "game/menu/MainMenuItem.h"
#include "platform/context/SceneContext.h"
#include "game/progress/GameProgressData.h"
#include "game/soundtrack/SoundTrackManagerFactory.h"
#include "game/stage/GameUIPresenter.h"
#include "game/stage/MelodyItem.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Console.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr double kRate = platform::AudioMixer::SampleRate;
// Limits of the way to the stage, in game seconds: the loading scene and the carousel, then the
// carousel's outro and the stage's opening.
constexpr double kCarouselSeconds = 60;
constexpr double kStageSeconds = 30;

MixEvent ParseEvent(const std::string& text, bool add) {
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

std::string Plural(int n, const char* word) { return fmt::format("{} {}{}", n, word, n == 1 ? "" : "s"); }

// What the mix needs of the tables, read before the game starts.
struct MixLevel {
    std::string id, description;
    int card = 0;  // its card on the carousel, in table order
    std::vector<std::string> characters;
    std::map<std::string, std::string> clipToCharacter;
    // The player records a fresh game starts from, with every character unlocked and the level's
    // unlock conditions met: key to the record's JSON.
    std::vector<std::pair<std::string, std::string>> records;
};

MixLevel ReadLevel(const std::string& levelId, const std::vector<MixEvent>& events, Terminal& terminal) {
    GameTables tables(terminal);
    const game::LevelRecord& level = tables.RequireLevel(levelId);
    for (auto& e : events) tables.RequireCharacter(e.character);
    MixLevel mix;
    mix.id = level.Level;
    mix.description = level.Description;
    mix.characters = level.Character;
    std::string trayList;
    for (auto& id : level.Character) trayList += (trayList.empty() ? "" : ", ") + id;
    for (auto& e : events)
        if (e.add && std::find(level.Character.begin(), level.Character.end(), e.character) == level.Character.end())
            throw UsageError(fmt::format("--add {}: {} is not in the tray of level {}; its characters are {}", e.text, e.character, level.Level,
                                         trayList));
    if (!game::SoundTrackManagerFactory::NamesManager(level.SoundTrackLogicMode))
        throw std::runtime_error("Level \"" + level.Level + "\" has the sound-track mode \"" + level.SoundTrackLogicMode +
                                 "\", which names no sound-track manager");
    for (const auto& other : tables.levels().GetLevels()) {
        if (other.Level == level.Level) break;
        ++mix.card;
    }
    nlohmann::json unlocks = nlohmann::json::object();
    for (const auto& [id, character] : tables.characters()) {
        unlocks[id] = true;
        if (std::find(level.Character.begin(), level.Character.end(), id) != level.Character.end())
            mix.clipToCharacter[character.CharacterSoundPath] = id;
    }
    mix.records.emplace_back(foundation::BaseHandleUserDataServices::KeyOf<game::GameProgressData>(),
                             nlohmann::json{{"characterUnlockStatus", unlocks}}.dump());
    // The carousel's conditions read these records ("Level": the level reached; "Ads_reach": ads watched).
    int reached = 0, watched = 0;
    for (const auto& condition : level.Conditions) {
        int param = 0;
        try {
            param = std::stoi(condition.ConditionParam);
        } catch (const std::exception&) {
            param = 0;
        }
        if (condition.ConditionId == "Level") reached = std::max(reached, param);
        else if (condition.ConditionId == "Ads_reach") watched = std::max(watched, param);
    }
    if (reached > 0)
        mix.records.emplace_back(foundation::BaseHandleUserDataServices::KeyOf<features::FeatureUserLevelData>(),
                                 nlohmann::json{{"CurrentLevel", reached}}.dump());
    if (watched > 0)
        mix.records.emplace_back(foundation::BaseHandleUserDataServices::KeyOf<features::FeatureAdsData>(),
                                 nlohmann::json{{"WatchedRewardedAds", watched}}.dump());
    return mix;
}

// A quick render has no ads in it: nothing fills, so neither the stage's own interstitials nor any
// other ad comes up.
platform::sdk::AdNetworkProfile NoFillProfile() {
    platform::sdk::AdNetworkProfile profile;
    for (auto& format : profile.formats) format.fill = platform::sdk::SdkOutcome::Never();
    return profile;
}

// The mix plays a fresh game of its own: its records live in memory, seeded so that the level and
// every character are open, and its SDK logs in a temporary folder; the player's own records and
// data folder are left as they were.
class MixRecords {
public:
    explicit MixRecords(const MixLevel& level)
        : playerStore_(platform::PlayerPrefs::Path()), playerData_(platform::Application::persistentDataPath()) {
        std::string pattern = (fs::temp_directory_path() / "groovlin-mix-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("Cannot make a temporary folder for the mix's game under " + fs::temp_directory_path().string());
        folder_ = pattern;
        try {
            interrupt_.emplace(folder_, RemovedOnInterrupt::Kind::Folder);
        } catch (...) {
            fs::remove(folder_);
            throw;
        }
        platform::Application::SetPersistentDataPath(folder_);
        platform::PlayerPrefs::OpenInMemory();
        for (const auto& [key, json] : level.records) platform::PlayerPrefs::SetString(key, json);
    }
    ~MixRecords() {
        try {
            if (!playerStore_.empty()) platform::PlayerPrefs::Open(playerStore_);
            else platform::PlayerPrefs::Close();
        } catch (const std::exception& e) {
            platform::Console::Error(e.what());
        }
        platform::Application::SetPersistentDataPath(playerData_);
        std::error_code error;
        fs::remove_all(folder_, error);
        interrupt_.reset();
    }
    MixRecords(const MixRecords&) = delete;
    MixRecords& operator=(const MixRecords&) = delete;

    const fs::path& folder() const { return folder_; }

private:
    fs::path playerStore_, playerData_, folder_;
    std::optional<RemovedOnInterrupt> interrupt_;
};

// One stay of a character on a slot, from the frame it sounds there to the frame it is taken off.
struct Visit {
    std::string character;
    int slot = 0;
    int64_t added = 0;                  // WAV sample at which it was put on the stage
    std::optional<int64_t> firstSound;  // WAV sample of its first start
    int starts = 0;
    std::optional<int64_t> left;
};

std::string SummaryLine(const Visit& v, size_t nameWidth) {
    std::string head = fmt::format("  {:<{}}  slot {}  ", v.character, nameWidth, v.slot);
    if (!v.firstSound) {
        std::string line = head + fmt::format("added at {:.3f} s, ", Seconds(v.added));
        if (v.left) return line + fmt::format("left at {:.3f} s before it started", Seconds(*v.left));
        return line + "still waiting for its first start at the end";
    }
    std::string line = head + fmt::format("joined at {:.3f} s, {}", Seconds(*v.firstSound), Plural(v.starts - 1, "restart"));
    if (v.left) return line + fmt::format(", left at {:.3f} s", Seconds(*v.left));
    return line + ", on stage at the end";
}

// The stage once it is up: its slots, numbered as the stage names them, and the name path of each
// character's tray item.
struct StageView {
    std::vector<platform::Ref<platform::GameObject>> slots;
    // Each slot's audio source, found once: the mix looks at them every frame.
    std::vector<platform::Ref<platform::AudioSource>> sources;
    std::map<std::string, std::string> items;
};

std::optional<StageView> FindStage(const MixLevel& level) {
    auto views = platform::FindObjectsOfType<game::GameUIView>();
    if (views.size() != 1 || !views.front()->adapter) return std::nullopt;
    auto& view = *views.front();
    StageView stage;
    for (const auto& presenter : view.adapter->GetPresenters())
        if (presenter && presenter->Model() && presenter->View())
            stage.items[presenter->Model()->CharacterId] = PathOf(presenter->View()->gameObject());
    for (const auto& id : level.characters)
        if (!stage.items.count(id)) return std::nullopt;
    auto* slots = view.transform().Find("Slots");
    if (!slots) return std::nullopt;
    for (int i = 0; i < slots->childCount(); ++i) {
        auto& slot = slots->GetChild(i).gameObject();
        if (!slot.CompareTag(game::AgentTag)) continue;
        if (auto source = slot.GetComponent<platform::AudioSource>()) {
            stage.slots.emplace_back(slot);
            stage.sources.push_back(source);
        }
    }
    if (stage.slots.empty()) return std::nullopt;
    return stage;
}

} // namespace

int RunMixJob(const MixOptions& options, Terminal& terminal) {
    CheckLength(options.seconds);
    std::vector<MixEvent> events;
    for (auto& a : options.add) events.push_back(ParseEvent(a, true));
    for (auto& r : options.remove) events.push_back(ParseEvent(r, false));
    for (auto& e : events)
        if (e.time >= options.seconds)
            throw UsageError(fmt::format("{} {}: the time is not within the mix of {} seconds", e.add ? "--add" : "--remove", e.text, options.seconds));
    std::stable_sort(events.begin(), events.end(), [](const MixEvent& a, const MixEvent& b) { return a.time < b.time; });

    // A missing folder or a file that cannot be written shows now, not after the work.
    PendingFile output(options.out);
    const MixLevel level = ReadLevel(options.level, events, terminal);

    MixRecords records(level);
    GameSessionOptions sessionOptions;
    sessionOptions.adProfile = NoFillProfile();
    sessionOptions.terminal = &terminal;
    GameSession session(sessionOptions);
    session.LogSdkCalls(records.folder() / "ads.jsonl", records.folder() / platform::sdk::AnalyticsLogFile);
    platform::ConsoleCapture kitErrors;
    auto& mixer = platform::AudioMixer::Main();
    struct CaptureOff {
        ~CaptureOff() {
            platform::AudioMixer::Main().SetCapture(false);
            platform::AudioMixer::Main().ClearCapture();
        }
    } captureOff;
    session.Start();

    // What the frames show once the mix's time 0 has come.
    bool mixing = false, finished = false;
    int64_t wavStart = 0, frameStart = 0, mixFrame = 0, mixFrames = 0, framesToTimeZero = -1;
    StageView stage;
    std::vector<Visit> visits;                       // every stay, in the order they began
    std::vector<std::optional<size_t>> onSlot;       // the visit on each slot now
    float peak = 0;
    int64_t clipped = 0;

    auto beginMix = [&] {
        try {
            mixer.OpenWavOutput(output.temporary().string());
        } catch (const std::exception& e) {
            throw std::runtime_error("Cannot write " + output.target().string() + ": " + e.what());
        }
        mixer.ClearCapture();
        mixer.SetCapture(true);
        wavStart = frameStart = mixer.renderedFrames();
        mixing = true;
    };
    auto followStage = [&] {
        // Who sings on each slot: a character's clip on a source that is not muted.
        const int64_t at = frameStart - wavStart;
        for (size_t s = 0; s < stage.slots.size(); ++s) {
            std::string who;
            if (stage.slots[s]) {
                const auto& source = stage.sources[s];
                if (source && !source->mute() && source->clip())
                    if (auto it = level.clipToCharacter.find(source->clip()->name()); it != level.clipToCharacter.end()) who = it->second;
            }
            auto& current = onSlot[s];
            if (current && visits[*current].character != who) {
                visits[*current].left = at;
                current.reset();
            }
            if (!current && !who.empty()) {
                visits.push_back({who, static_cast<int>(s) + 1, at, std::nullopt, 0, std::nullopt});
                current = visits.size() - 1;
            }
        }
        // The starts the mixer rendered in the frame, reported in the order they sound.
        struct Start {
            int64_t sample;
            int slot;
            size_t visit;
        };
        std::vector<Start> starts;
        for (size_t s = 0; s < stage.slots.size(); ++s) {
            if (!stage.slots[s]) continue;
            const auto& source = stage.sources[s];
            if (!source) continue;
            auto& core = source->Core();
            if (onSlot[s])
                for (const auto& event : core.events())
                    if (event.kind == platform::AudioSourceEventKind::Started)
                        starts.push_back({event.outputSample - wavStart, static_cast<int>(s) + 1, *onSlot[s]});
            core.ClearEvents();
        }
        std::sort(starts.begin(), starts.end(), [](const Start& a, const Start& b) { return std::tie(a.sample, a.slot) < std::tie(b.sample, b.slot); });
        for (const auto& s : starts) {
            Visit& v = visits[s.visit];
            if (!v.firstSound) v.firstSound = s.sample;
            ++v.starts;
            terminal.Report(fmt::format("{:9.3f} s  slot {}  {}", Seconds(s.sample), s.slot, v.character));
        }
        for (float value : mixer.captured()) {
            float a = std::fabs(value);
            peak = std::max(peak, a);
            // The mixer holds the mix to full scale; a sample there is one that was cut off.
            if (a >= 1.0f) ++clipped;
        }
        mixer.ClearCapture();
    };
    auto afterFrame = [&] {
        if (mixing) {
            // The mixer drops a WAV output that fails to write and says why on the console.
            if (!mixer.wavOutputOpen()) throw std::runtime_error(WavWriteFailure(output.target(), kitErrors));
            followStage();
            frameStart = mixer.renderedFrames();
            ++mixFrame;
            terminal.Progress(static_cast<double>(mixFrame) / static_cast<double>(mixFrames));
            if (mixFrame == mixFrames) {
                mixing = false;
                finished = true;
                try {
                    mixer.CloseWavOutput();
                } catch (const std::exception& e) {
                    throw std::runtime_error("Cannot finish " + output.target().string() + ": " + e.what());
                }
            }
        } else if (framesToTimeZero > 0 && --framesToTimeZero == 0) {
            beginMix();
        }
    };
    ScriptRunner runner(afterFrame, SlotDropRule());
    auto run = [&](const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& line : lines) text += line + "\n";
        runner.Run(ParseScript(text, "mix"));
    };
    auto frames = [](double seconds) { return std::llround(seconds / kGameFrameStep); };

    // The way to the stage, as a player goes: the carousel stepped on until the level's card shows,
    // a tap on it, and the stage's opening.
    const ObjectPath card = ParseObjectPath(fmt::format("{}/Button", game::MainMenuAdapter::CardName(level.card)));
    const ObjectPath right = ParseObjectPath("Right");
    if (!runner.RunFramesUntil([&] { return runner.Reaches(card) || runner.Reaches(right); }, frames(kCarouselSeconds)))
        throw std::runtime_error(fmt::format("The game did not come to the level carousel within {} s", kCarouselSeconds));
    for (int step = 0; step <= level.card && !runner.Reaches(card); ++step) run({"tap Right", "wait 0.5"});
    if (!runner.Reaches(card)) throw std::runtime_error(fmt::format("The card of level {} does not come into view on the carousel", level.id));
    run({"tap " + card.text});
    std::optional<StageView> found;
    auto stageUp = [&] {
        found = FindStage(level);
        if (!found) return false;
        // The stage is up once the player could touch it: the tray's first item, or a slot.
        return runner.Reaches(ParseObjectPath(level.characters.empty() ? PathOf(*found->slots.front())
                                                                       : found->items.at(level.characters.front())));
    };
    if (!runner.RunFramesUntil(stageUp, frames(kStageSeconds)))
        throw std::runtime_error(fmt::format("The stage of level {} did not open within {} s of a tap on its card", level.id, kStageSeconds));
    stage = *found;
    {
        auto assets = platform::ProjectContext::Container().Resolve<foundation::IGameAssets>();
        // Every clip is in the asset library before time 0, so the stage takes a drop in its frame
        // rather than after a load.
        for (const auto& [clip, character] : level.clipToCharacter)
            if (!assets->ForceLoadAsset<platform::AudioClip>(clip))
                throw std::runtime_error("No audio clip under the key \"" + clip + "\" of the character \"" + character + "\"");
    }
    onSlot.assign(stage.slots.size(), std::nullopt);

    MixStage reach;
    reach.slots = static_cast<int>(stage.slots.size());
    reach.itemPath = [&](const std::string& character) { return stage.items.at(character); };
    reach.slotPath = [&](int slot) { return PathOf(*stage.slots.at(static_cast<size_t>(slot - 1))); };
    MixScript mix = GenerateMixScript(events, reach, options.seconds, kGameFrameStep);
    for (const auto& warning : mix.warnings) terminal.Warning(warning);
    mixFrames = mix.mixFrames;
    framesToTimeZero = mix.leadFrames;
    if (framesToTimeZero == 0) beginMix();
    runner.Run(mix.script);
    terminal.EndProgress();
    if (!finished) throw std::runtime_error("The mix's script ended before the end of the mix");
    const int64_t length = frameStart - wavStart;
    output.Commit();

    size_t nameWidth = 0;
    int restarts = 0;
    for (const auto& v : visits) {
        nameWidth = std::max(nameWidth, v.character.size());
        restarts += std::max(0, v.starts - 1);
    }
    terminal.Report(fmt::format("Summary of {:.3f} s of level {} ({}):", Seconds(length), level.id, level.description));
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

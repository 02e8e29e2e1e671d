#include "PlayJob.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "ExitCodes.h"
#include "PlayScript.h"
#include "ScreenLog.h"
#include "ScriptRunner.h"
#include "Terminal.h"
#include "content/ui/ScreenFlowContent.h"
#include "game/project/HeadlessProject.h"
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

} // namespace

fs::path DefaultScriptPath() { return fs::path(GROOVLIN_CONTENT_DIR) / "play" / "Showcase.play"; }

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

    // The game: for now the headless project with the screen-flow showcase, opening its list screen.
    content::RegisterScreenFlowTypes(platform::TypeRegistry::Instance());
    content::RegisterScreenFlowContent(platform::AssetSystem::Catalog());
    platform::Screen::SetResolution(1080, 1920);
    platform::ProjectContext::AddInstallStep([](platform::di::DiContainer& project) {
        game::InstallHeadlessProject(project);
        content::InstallScreenFlowServices(project);
    });
    auto& project = platform::ProjectContext::Container();
    screens.Listen(*project.Resolve<platform::di::SignalBus>());
    game::LoadDesignTables(project);
    platform::SceneManager::LoadScene(content::ShowcaseSceneName);
    ui::SceneDirector::CurrentSceneName = content::ShowcaseSceneName;
    cleanup.manager = project.Resolve<ui::ScreenManager>();
    cleanup.manager->EnableBackToClose(true);
    auto firstScreen = cleanup.manager->OpenScreen<content::ShowcaseListScreen>();

    double scriptSeconds = 0;
    for (const auto& line : script.lines) scriptSeconds += line.action == ScriptAction::Wait ? line.seconds : 0;
    const double begin = platform::Time::unscaledTimeAsDouble();
    ScriptRunner runner([&] {
        // The mixer drops an output that fails to write and says why on the console.
        if (!mixer.wavOutputOpen()) throw std::runtime_error("Writing " + song.string() + " failed");
        if (scriptSeconds > 0) terminal.Progress(std::min(1.0, (platform::Time::unscaledTimeAsDouble() - begin) / scriptSeconds));
    });

    auto summary = [&] {
        const double seconds = static_cast<double>(mixer.renderedFrames() - songStart) / platform::AudioMixer::SampleRate;
        terminal.Report(fmt::format("Wrote {}: {} ({:.3f} s), {} ({} lines), {}, {}", out.string(), kSongFile, seconds, ScreenLog::FileName,
                                    screens.Events().size(), kAdsFile, platform::sdk::AnalyticsLogFile));
        // The stage, its singers and the player records come with the game's own screens.
        terminal.Report(fmt::format("Summary: level -, characters sung -, ads shown {}, events sent {}, records saved -", adsShown,
                                    EventsSent(out / platform::sdk::AnalyticsLogFile)));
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

/*
 * Brings the process-wide engine, SDK and asset state to the point where the game can run, and
 * resets it afterwards. The constructor applies the settings, Start registers content and creates
 * the project before loading the first scene, and Cleanup tears it all down in a fixed order. As
 * that state is shared by the whole process, two sessions alive at once would disturb each other.
 * The two free functions at the end serve callers that run scripts on a session: one words a
 * failed WAV output, the other decides which drops count.
 */
#include "GameSession.h"

#include <stdexcept>
#include <string>

#include "ExitCodes.h"
#include "GameTables.h"
#include "content/game/GameScenes.h"
#include "content/ui/ScreenFlowContent.h"
#include "game/audio/GeneratedClips.h"
#include "game/project/GameInstallers.h"
#include "game/stage/MelodyItem.h"
#include "platform/assets/AssetSystem.h"
#include "platform/audio/AudioMixer.h"
#include "platform/context/SceneContext.h"
#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Random.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/sdk/ads/AdMediationSdk.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"
#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"
#include "ui/screenflow/SceneDirector.h"
#include "ui/screenflow/ScreenManager.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// Falls back to the path as given when the system cannot resolve it, so this step does not fail on
// a resolution error.
fs::path Absolute(const fs::path& path) {
    std::error_code error;
    auto absolute = fs::absolute(path, error);
    return error ? path : absolute;
}

} // namespace

GameSession::GameSession(const GameSessionOptions& options) : terminal_(options.terminal) {
    // A constructor that throws never gets its destructor run, so the catch below has to call
    // Cleanup itself before passing the error on.
    try {
        // The SDKs draw their chances from the engine's random source when they read their settings.
        platform::Random::InitState(options.seed);
        auto& ads = platform::sdk::AdMediationSdk::Instance();
        auto& remote = platform::sdk::RemoteConfigSdk::Instance();
        // A profile file wins over `adProfile`: when both are given, the second is ignored.
        if (!options.adsFile.empty()) {
            ads.SetProfilePath(Absolute(options.adsFile));
            // Only std::invalid_argument turns into a usage error; another exception keeps its
            // type on its way through the outer catch.
            try {
                ads.LoadProfile();
            } catch (const std::invalid_argument& e) {
                throw UsageError(std::string("--ads: ") + e.what());
            }
        } else if (options.adProfile) {
            ads.SetProfile(*options.adProfile);
        }
        if (!options.remoteConfigFile.empty()) {
            remote.SetValuesPath(Absolute(options.remoteConfigFile));
            try {
                remote.LoadValues();
            } catch (const std::invalid_argument& e) {
                throw UsageError(std::string("--remote-config: ") + e.what());
            }
        }
        platform::FrameLoop::Main().SetFixedStep(kGameFrameStep);
        platform::AudioEngine::Install();
        // The handlers capture `this`, so their subscriptions must not outlive the session; all
        // three formats add to one counter.
        for (auto* format : {&ads.Interstitial, &ads.Rewarded, &ads.AppOpen})
            adWatch_.push_back(format->OnAdDisplayedEvent.Subscribe([this](const std::string&, const platform::sdk::SdkAdInfo&) { ++adsShown_; }));
    } catch (...) {
        Cleanup();
        throw;
    }
}

GameSession::~GameSession() { Cleanup(); }

void GameSession::Cleanup() {
    // Both kinds of subscription go first, so the frames run further down neither count ads nor
    // report table faults to the terminal.
    adWatch_.clear();
    tableFaults_ = {};
    auto& mixer = platform::AudioMixer::Main();
    // Cleanup also runs from the destructor, where an escaping exception would end the process, so
    // failures go to the console. Closing the WAV before the extra frames keeps their sound out of
    // it.
    try {
        mixer.CloseWavOutput();
    } catch (const std::exception& e) {
        platform::Console::Error(e.what());
    }
    // A run stopped by a line leaves short routines waiting (a dragged item flying back, a
    // transition's guard); the engine's reset would drop them unfinished, so they run out first.
    try {
        // 90 frames at the 1/60 s step are 1.5 s of game time; without a project container, as
        // when Start was not reached, there is nothing to run out.
        if (platform::ProjectContext::HasContainer()) platform::FrameLoop::Main().RunFrames(90);
    } catch (const std::exception& e) {
        platform::Console::Error(e.what());
    }
    // The session's own reference to the manager is dropped before the project it was resolved
    // from is reset.
    manager_.reset();
    platform::ProjectContext::Reset();
    platform::Engine::Reset();
    platform::AssetSystem::Reset();
    ui::SceneDirector::CurrentSceneName.clear();
    platform::sdk::AdMediationSdk::Instance().SetLogPath({});
    platform::sdk::RemoteConfigSdk::Instance().SetLogPath({});
    platform::sdk::AnalyticsSdk::Instance().SetLogPath({});
    platform::sdk::AttributionSdk::Instance().SetLogPath({});
}

// Remote config shares the ads file, and attribution shares the analytics file. Cleanup sets all
// four paths back to empty.
void GameSession::LogSdkCalls(const fs::path& adsLog, const fs::path& analyticsLog) {
    platform::sdk::AdMediationSdk::Instance().SetLogPath(adsLog);
    platform::sdk::RemoteConfigSdk::Instance().SetLogPath(adsLog);
    platform::sdk::AnalyticsSdk::Instance().SetLogPath(analyticsLog);
    platform::sdk::AttributionSdk::Instance().SetLogPath(analyticsLog);
}

platform::di::DiContainer& GameSession::Start(const std::function<void(platform::di::DiContainer&)>& beforeScene) {
    content::RegisterGameContent(platform::AssetSystem::Catalog());
    game::RegisterGeneratedClips();
    platform::Screen::SetResolution(1080, 1920);
    auto toast = content::BuildProjectToast();
    // The step has to be added before the container is asked for below, since the installers run
    // when the project starts. It holds its own copy of `toast`, as it outlives this statement.
    platform::ProjectContext::AddInstallStep([toast](platform::di::DiContainer& project) {
        game::GameProjectInstaller installer(toast);
        project.Install(installer);
    });
    auto& project = platform::ProjectContext::Container();
    // Subscribing before the loading scene is loaded lets faults in that scene's table reads be
    // heard; without a terminal they are not reported here.
    if (terminal_) tableFaults_ = ReportTableFaults(*project.Resolve<platform::di::SignalBus>(), *terminal_);
    if (beforeScene) beforeScene(project);
    manager_ = project.Resolve<ui::ScreenManager>();
    platform::SceneManager::LoadScene(content::LoadingSceneName);
    ui::SceneDirector::CurrentSceneName = content::LoadingSceneName;
    return project;
}

std::string WavWriteFailure(const fs::path& target, const platform::ConsoleCapture& kitErrors) {
    auto errors = kitErrors.Texts(platform::LogType::Error);
    // Takes the latest captured error. The 9 skipped below is the length of " failed: ", so
    // "Writing a.tmp failed: disk full" for target a.wav becomes "Writing a.wav failed: disk
    // full". With no captured error, the message ends after "failed".
    std::string why = errors.empty() ? "" : errors.back();
    // The writer's own words name its temporary file; the system's reason follows them.
    if (auto at = why.rfind(" failed: "); at != std::string::npos) why = why.substr(at + 9);
    return "Writing " + target.string() + " failed" + (why.empty() ? "" : ": " + why);
}

DropRule SlotDropRule() {
    DropRule rule;
    rule.name = "slot";
    // Returns the landed object itself when it carries the agent tag, and an empty reference for
    // another object or for null.
    rule.target = [](platform::GameObject* landed) {
        return landed && landed->CompareTag(game::AgentTag) ? platform::Ref<platform::GameObject>(*landed) : platform::Ref<platform::GameObject>();
    };
    return rule;
}

} // namespace app

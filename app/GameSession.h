// The game as a device starts it, headless on the engine's frame loop: the SDK stand-ins set up, the
// project context running the game's project installer, then the loading scene, which loads the
// tables and the player records and replaces itself by the main scene. `groovlin play` and
// `groovlin mix` run their scripts on it; its end undoes the run's wiring on every way out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "ScriptRunner.h"
#include "platform/core/Console.h"
#include "platform/core/Subscription.h"
#include "platform/di/DiContainer.h"
#include "platform/sdk/ads/AdNetworkProfile.h"

namespace ui {
class ScreenManager;
}

namespace app {

class Terminal;

// Frames run at 60 a second of game time, as on a device.
constexpr double kGameFrameStep = 1.0 / 60.0;

struct GameSessionOptions {
    // Seed of the engine's random source, which the SDK stand-ins draw from.
    uint64_t seed = 1;
    // Ad-network profile file; empty: the packaged one, or `adProfile` when given.
    std::filesystem::path adsFile;
    std::optional<platform::sdk::AdNetworkProfile> adProfile;
    // Remote values file; empty: the packaged ones.
    std::filesystem::path remoteConfigFile;
    // Where a design table that the game could not read whole is said; none: nowhere.
    Terminal* terminal = nullptr;
};

class GameSession {
public:
    // Seeds the random source, gives the SDK stand-ins their settings, sets the frame step and
    // installs the audio engine. Throws UsageError ("--ads: ...", "--remote-config: ...") for a
    // profile or values file that does not read.
    explicit GameSession(const GameSessionOptions& options);
    // Finishes the song the mixer writes, lets the short routines a stopped script leaves run out,
    // and resets the project, the engine and the SDK logs.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The SDK stand-ins append their call logs to these files from now on.
    void LogSdkCalls(const std::filesystem::path& adsLog, const std::filesystem::path& analyticsLog);
    // Starts the project (its installers run) and loads the loading scene; the game goes on as the
    // frame loop runs. `beforeScene` sees the started project before any scene loads.
    platform::di::DiContainer& Start(const std::function<void(platform::di::DiContainer&)>& beforeScene = {});

    // Full-screen ads the SDK displayed since the session began.
    int64_t AdsShown() const { return adsShown_; }

private:
    void Cleanup();

    std::shared_ptr<ui::ScreenManager> manager_;
    Terminal* terminal_ = nullptr;
    std::vector<platform::Subscription> adWatch_;
    platform::Subscription tableFaults_;
    int64_t adsShown_ = 0;
};

// "Writing TARGET failed: " and why, for a WAV output that the mixer dropped: it says why on the
// console, which `kitErrors` has taken in since before the output was opened.
std::string WavWriteFailure(const std::filesystem::path& target, const platform::ConsoleCapture& kitErrors);

// A drop counts where the stage takes it: on a slot that is the topmost object under the finger.
DropRule SlotDropRule();

} // namespace app

// The remote-configuration SDK of the headless engine: a dependency check, a fetch of remote values
// with its last-fetch information, activation of the fetched values, and reading keys and values
// with their sources. What the "server" answers is read from a remote-values file (JSON):
//
// {"dependencyStatus": "Available",            // or another DependencyStatus name
//  "latency": 0.5,                              // seconds of real time for every operation
//  "fetch": "success",                          // "success", "error", "throttled", "canceled", "pending"
//  "failureRate": 0.0,                          // chance that a fetch meant to succeed fails with "error"
//  "throttleSeconds": 3600,                     // how long a throttled fetch keeps the SDK throttled
//  "lastFetch": {"status": "Success", "time": "2026-01-01T00:00:00Z"},  // left by an earlier run
//  "values": {"interval_load_ads": "10", "enable_banner_ad": true}}     // texts, numbers or booleans
//
// Contracts: every operation completes on the main thread at the start of a later frame, never
// inside the call. A fetch that fails faults its task (a canceled one cancels it); "error" and
// "throttled" also record the failure in the last-fetch information, "canceled" leaves it as it
// was. Fetched values are seen only after activation. Calls and completions are appended to the
// call log (the same "ads.jsonl" as the ad SDK unless a path is set); reads are not logged.
// The failure draw uses a generator seeded from the engine's random source.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "platform/core/DateTime.h"
#include "platform/sdk/SdkCallLog.h"
#include "platform/sdk/SdkEventQueue.h"
#include "platform/sdk/SdkOutcome.h"

namespace platform::sdk {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavilableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther
};
const char* ToString(DependencyStatus status);

enum class LastFetchStatus { Success, Failure, Pending };
const char* ToString(LastFetchStatus status);

enum class FetchFailureReason { Invalid, Throttled, Error };
const char* ToString(FetchFailureReason reason);

struct ConfigInfo {
    sdk::LastFetchStatus LastFetchStatus = sdk::LastFetchStatus::Pending;
    sdk::FetchFailureReason LastFetchFailureReason = sdk::FetchFailureReason::Invalid;
    DateTime ThrottledEndTime;
    DateTime FetchTime;
};

enum class ValueSource { StaticValue, RemoteValue, DefaultValue };
const char* ToString(ValueSource source);

struct ConfigValue {
    std::string StringValue;
    ValueSource Source = ValueSource::StaticValue;
};

// The server's side, as the remote-values file gives it.
struct RemoteValuesProfile {
    enum class Fetch { Success, Error, Throttled, Canceled, Pending };

    DependencyStatus dependencyStatus = DependencyStatus::Available;
    double latency = 0.5;
    Fetch fetch = Fetch::Success;
    double failureRate = 0.0;
    double throttleSeconds = 3600.0;
    std::optional<ConfigInfo> lastFetch;
    std::map<std::string, std::string> values;

    // Throws std::invalid_argument naming the fault.
    static RemoteValuesProfile FromText(std::string_view text);
};

class RemoteConfigSdk {
public:
    static RemoteConfigSdk& Instance();

    // ---- settings ----
    // The remote-values file; empty means the packaged default resource "Sdk/RemoteValues".
    void SetValuesPath(std::filesystem::path path);
    // Reads the file now and seeds the generator; throws std::invalid_argument for a bad file.
    void LoadValues();
    void SetProfile(RemoteValuesProfile profile);
    void SetLogPath(std::filesystem::path path);
    SdkCallLog& Log() { return log_; }
    void Reset();

    // ---- the SDK ----
    Task<DependencyStatus> CheckAndFixDependenciesAsync();
    Task<> FetchAsync(double cacheExpirationSeconds);
    ConfigInfo Info();
    // True when fetched values were activated (false when there was nothing new).
    Task<bool> ActivateAsync();
    // Defaults apply to keys that the active values do not hold.
    void SetDefaults(const std::map<std::string, std::string>& defaults);
    // The keys of the active values (remote and default).
    std::vector<std::string> Keys();
    // Whether Keys() holds `key`, without listing them.
    bool HasKey(const std::string& key);
    ConfigValue GetValue(const std::string& key);

private:
    RemoteConfigSdk();
    void EnsureProfile();
    void Call(const std::string& name, nlohmann::json fields = nlohmann::json::object());

    std::filesystem::path valuesPath_;
    RemoteValuesProfile profile_;
    bool profileReady_ = false;
    SdkRandom random_;
    SdkCallLog log_;
    SdkEventQueue queue_;
    ConfigInfo info_;
    std::optional<std::map<std::string, std::string>> fetched_;
    std::map<std::string, std::string> active_;
    std::map<std::string, std::string> defaults_;
};

} // namespace platform::sdk

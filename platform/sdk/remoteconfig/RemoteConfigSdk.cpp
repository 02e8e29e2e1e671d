/*
 * Simulates a remote-config service from a JSON profile that is loaded on first need. Asynchronous
 * calls are logged, then post their completion to a queue with the profile's latency. Values move
 * in stages: a successful fetch copies the profile's values into fetched_, and activation moves
 * them into active_, where the getters see them ahead of defaults_. A caller therefore has to let
 * a fetch complete before activating, or the getters keep serving the earlier values.
 */
#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/core/Console.h"
#include "platform/core/Random.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/Resources.h"

namespace platform::sdk {

namespace {

constexpr const char* DefaultValuesResource = "Sdk/RemoteValues";

// Why a fetch failed, carried by its faulted task.
class RemoteConfigFetchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Tries the values 0 to N-1 against ToString, case-sensitively, so the enum must be contiguous
// from 0 and N must equal its number of values. A smaller N rejects the last names; a larger one
// would accept the "?" that ToString gives for unknown values.
template <class E, int N>
E EnumFromName(const std::string& name, const char* what) {
    for (int i = 0; i < N; ++i)
        if (name == ToString(static_cast<E>(i))) return static_cast<E>(i);
    throw std::invalid_argument(std::string(what) + ": unknown value \"" + name + "\"");
}

} // namespace

// These texts are also the names a profile must use, so "UnavilableMissing" has to be spelled
// there exactly as here.
const char* ToString(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavilableMissing: return "UnavilableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "?";
}

const char* ToString(LastFetchStatus status) {
    switch (status) {
    case LastFetchStatus::Success: return "Success";
    case LastFetchStatus::Failure: return "Failure";
    case LastFetchStatus::Pending: return "Pending";
    }
    return "?";
}

const char* ToString(FetchFailureReason reason) {
    switch (reason) {
    case FetchFailureReason::Invalid: return "Invalid";
    case FetchFailureReason::Throttled: return "Throttled";
    case FetchFailureReason::Error: return "Error";
    }
    return "?";
}

const char* ToString(ValueSource source) {
    switch (source) {
    case ValueSource::StaticValue: return "StaticValue";
    case ValueSource::RemoteValue: return "RemoteValue";
    case ValueSource::DefaultValue: return "DefaultValue";
    }
    return "?";
}

// Starts from a default profile and overwrites only the keys present. The first bad entry throws,
// so a half-read profile is never returned.
RemoteValuesProfile RemoteValuesProfile::FromText(std::string_view text) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Rethrown as invalid_argument, the type LoadValues catches to add the name of the source.
        throw std::invalid_argument(std::string("not JSON: ") + e.what());
    }
    if (!json.is_object()) throw std::invalid_argument("expected an object");
    RemoteValuesProfile p;
    auto seconds = [](const nlohmann::json& v, const std::string& key) {
        if (!v.is_number() || v.get<double>() < 0) throw std::invalid_argument(key + ": expected seconds, 0 or more");
        return v.get<double>();
    };
    for (auto& [key, value] : json.items()) {
        if (key == "dependencyStatus") {
            if (!value.is_string()) throw std::invalid_argument(key + ": expected a text");
            p.dependencyStatus = EnumFromName<DependencyStatus, 8>(value.get<std::string>(), "dependencyStatus");
        } else if (key == "latency") {
            p.latency = seconds(value, key);
        } else if (key == "fetch") {
            static const std::pair<const char*, Fetch> names[] = {{"success", Fetch::Success}, {"error", Fetch::Error},
                                                                  {"throttled", Fetch::Throttled}, {"canceled", Fetch::Canceled},
                                                                  {"pending", Fetch::Pending}};
            bool known = false;
            // A value that is not a string matches no name, so it ends in the same error, which
            // prints it as JSON.
            for (auto& [name, fetch] : names)
                if (value.is_string() && value.get<std::string>() == name) {
                    p.fetch = fetch;
                    known = true;
                }
            if (!known)
                throw std::invalid_argument("fetch: expected \"success\", \"error\", \"throttled\", \"canceled\" or \"pending\", got " +
                                            value.dump());
        } else if (key == "failureRate") {
            if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 1)
                throw std::invalid_argument("failureRate: expected a chance from 0 to 1");
            p.failureRate = value.get<double>();
        } else if (key == "throttleSeconds") {
            p.throttleSeconds = seconds(value, key);
        } else if (key == "lastFetch") {
            if (!value.is_object()) throw std::invalid_argument("lastFetch: expected an object");
            // Keys missing from lastFetch keep the defaults of ConfigInfo.
            ConfigInfo info;
            for (auto& [k, v] : value.items()) {
                if (!v.is_string()) throw std::invalid_argument("lastFetch." + k + ": expected a text");
                auto t = v.get<std::string>();
                if (k == "status") {
                    info.LastFetchStatus = EnumFromName<LastFetchStatus, 3>(t, "lastFetch.status");
                } else if (k == "failureReason") {
                    info.LastFetchFailureReason = EnumFromName<FetchFailureReason, 3>(t, "lastFetch.failureReason");
                } else if (k == "time") {
                    auto time = DateTime::TryParse(t);
                    if (!time) throw std::invalid_argument("lastFetch.time: not a date and time: " + t);
                    info.FetchTime = *time;
                } else {
                    throw std::invalid_argument("unknown key lastFetch." + k);
                }
            }
            p.lastFetch = info;
        } else if (key == "values") {
            if (!value.is_object()) throw std::invalid_argument("values: expected an object");
            for (auto& [k, v] : value.items()) {
                // Text is stored as it is, because dump() would put quotes around it. Numbers and
                // booleans become their JSON text, so true is stored as "true" and 3 as "3"; null,
                // arrays and objects are refused.
                if (v.is_string()) p.values[k] = v.get<std::string>();
                else if (v.is_boolean() || v.is_number()) p.values[k] = v.dump();
                else throw std::invalid_argument("values." + k + ": expected a text, a number or a boolean");
            }
        } else {
            throw std::invalid_argument("unknown key " + key);
        }
    }
    return p;
}

RemoteConfigSdk& RemoteConfigSdk::Instance() {
    static RemoteConfigSdk sdk;
    return sdk;
}

RemoteConfigSdk::RemoteConfigSdk() : log_("remote_config", "ads.jsonl") {
    FrameLoop::Main().AddResetListener([this] { Reset(); });
}

// Only marks the profile as stale. The file is read at the next call that needs the profile, so a
// bad path is reported then and not here.
void RemoteConfigSdk::SetValuesPath(std::filesystem::path path) {
    valuesPath_ = std::move(path);
    profileReady_ = false;
}

// An empty path selects the built-in resource. Any failure throws before SetProfile has run,
// leaving the current profile in place.
void RemoteConfigSdk::LoadValues() {
    std::string text;
    std::string name = valuesPath_.empty() ? std::string(DefaultValuesResource) : valuesPath_.string();
    if (valuesPath_.empty()) {
        auto asset = Resources::LoadText(DefaultValuesResource);
        if (!asset) throw std::invalid_argument("the default remote-values resource " + name + " is missing");
        text = asset->text;
    } else {
        std::ifstream in(valuesPath_, std::ios::binary);
        if (!in) throw std::invalid_argument("cannot read the remote-values file " + name);
        std::ostringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    try {
        SetProfile(RemoteValuesProfile::FromText(text));
    } catch (const std::invalid_argument& e) {
        // Adds the source to parse errors, for example "remote values Sdk/RemoteValues: unknown
        // key foo". The errors thrown above already name it and lie outside this try.
        throw std::invalid_argument("remote values " + name + ": " + e.what());
    }
}

// Replaces the fetch information and reseeds the failure draws, but leaves fetched and active
// values alone. Setting profileReady_ keeps EnsureProfile from loading the file or resource over a
// profile given directly.
void RemoteConfigSdk::SetProfile(RemoteValuesProfile profile) {
    profile_ = std::move(profile);
    random_.Seed(Random::NextU64());
    info_ = profile_.lastFetch.value_or(ConfigInfo{});
    profileReady_ = true;
}

void RemoteConfigSdk::EnsureProfile() {
    if (profileReady_) return;
    try {
        LoadValues();
    } catch (const std::exception& e) {
        Console::Error(std::string(e.what()) + "; no remote values are served");
        // Installing an empty profile also marks it ready, so the error is printed once and not at
        // every call. Defaults set by the game are still served.
        SetProfile(RemoteValuesProfile{});
    }
}

void RemoteConfigSdk::SetLogPath(std::filesystem::path path) { log_.SetPath(std::move(path)); }

// Waiting completions are cleared first, since they would write into the state reset below.
// random_ needs no reset, because the next SetProfile seeds it before a fetch can draw.
void RemoteConfigSdk::Reset() {
    queue_.Clear();
    valuesPath_.clear();
    profile_ = RemoteValuesProfile{};
    profileReady_ = false;
    log_.SetPath({});
    info_ = ConfigInfo{};
    fetched_.reset();
    active_.clear();
    defaults_.clear();
}

// Loads the profile before logging. The asynchronous methods rely on this and read profile_ only
// after calling it; reading earlier could pick up a stale latency or outcome.
void RemoteConfigSdk::Call(const std::string& name, nlohmann::json fields) {
    EnsureProfile();
    log_.Write("call", name, fields);
}

Task<DependencyStatus> RemoteConfigSdk::CheckAndFixDependenciesAsync() {
    Call("CheckAndFixDependenciesAsync");
    TaskCompletionSource<DependencyStatus> source;
    // Taken now, so a profile set while the check is waiting does not change its answer.
    auto status = profile_.dependencyStatus;
    queue_.Post(profile_.latency, [this, source, status]() mutable {
        log_.Write("event", "DependencyCheckCompleted", {{"status", ToString(status)}});
        source.TrySetResult(status);
    });
    return source.GetTask();
}

// The outcome is settled at the call, while its effects on info_ and fetched_ wait for the
// completion. The cache expiration is logged but has no part in the outcome.
Task<> RemoteConfigSdk::FetchAsync(double cacheExpirationSeconds) {
    Call("FetchAsync", {{"cacheExpirationSeconds", cacheExpirationSeconds}});
    TaskCompletionSource<> source;
    auto outcome = profile_.fetch;
    // Only a fetch that would succeed can be turned into an error. With a failureRate of 0.25, a
    // draw of 0.1 fails and a draw of 0.25 still succeeds; a rate of 0 draws nothing.
    if (outcome == RemoteValuesProfile::Fetch::Success && profile_.failureRate > 0 && random_.Next() < profile_.failureRate)
        outcome = RemoteValuesProfile::Fetch::Error;
    // A fetch while the server still throttles this client is throttled again.
    if (info_.LastFetchStatus == LastFetchStatus::Failure && info_.LastFetchFailureReason == FetchFailureReason::Throttled &&
        DateTime::UtcNow() < info_.ThrottledEndTime)
        outcome = RemoteValuesProfile::Fetch::Throttled;
    queue_.Post(profile_.latency, [this, source, outcome]() mutable {
        using Fetch = RemoteValuesProfile::Fetch;
        // Times are taken at completion, so the latency is not part of the throttle period.
        auto now = DateTime::UtcNow();
        switch (outcome) {
        case Fetch::Success:
            // Copies the values of the profile in force now, which may have been replaced since
            // the call.
            fetched_ = profile_.values;
            info_.LastFetchStatus = LastFetchStatus::Success;
            info_.FetchTime = now;
            log_.Write("event", "FetchCompleted", {{"outcome", "success"}, {"keys", profile_.values.size()}});
            source.TrySetResult();
            break;
        // The task succeeds although nothing was fetched; a caller learns this from the status in
        // Info().
        case Fetch::Pending:
            info_.LastFetchStatus = LastFetchStatus::Pending;
            log_.Write("event", "FetchCompleted", {{"outcome", "pending"}});
            source.TrySetResult();
            break;
        // Values from an earlier successful fetch stay in fetched_ and can still be activated.
        case Fetch::Error:
            info_.LastFetchStatus = LastFetchStatus::Failure;
            info_.LastFetchFailureReason = FetchFailureReason::Error;
            log_.Write("event", "FetchCompleted", {{"outcome", "error"}});
            source.TrySetException(std::make_exception_ptr(RemoteConfigFetchError("Fetch failed")));
            break;
        case Fetch::Throttled:
            // Keeps a running throttle period from being extended by retries. With 60 seconds, a
            // fetch throttled at 0 sets the end to 60, and a retry at 20 leaves it there. The test
            // needs the previous fetch's status, so it comes before the assignments below.
            if (!(info_.LastFetchStatus == LastFetchStatus::Failure &&
                  info_.LastFetchFailureReason == FetchFailureReason::Throttled && now < info_.ThrottledEndTime))
                info_.ThrottledEndTime = now.AddSeconds(profile_.throttleSeconds);
            info_.LastFetchStatus = LastFetchStatus::Failure;
            info_.LastFetchFailureReason = FetchFailureReason::Throttled;
            log_.Write("event", "FetchCompleted", {{"outcome", "throttled"}});
            source.TrySetException(std::make_exception_ptr(RemoteConfigFetchError("Fetch throttled")));
            break;
        // Leaves info_ as the previous fetch set it.
        case Fetch::Canceled:
            log_.Write("event", "FetchCompleted", {{"outcome", "canceled"}});
            source.TrySetCanceled();
            break;
        }
    });
    return source.GetTask();
}

// Returns a snapshot; before any fetch it shows the profile's lastFetch, if one is given.
ConfigInfo RemoteConfigSdk::Info() {
    EnsureProfile();
    return info_;
}

Task<bool> RemoteConfigSdk::ActivateAsync() {
    Call("ActivateAsync");
    TaskCompletionSource<bool> source;
    queue_.Post(profile_.latency, [this, source]() mutable {
        // Checked at completion, so a fetch that finishes while the activation waits is included.
        bool activated = fetched_.has_value();
        if (activated) {
            // Replaces the whole set: a key missing from the new values falls back to its default.
            // Clearing fetched_ makes a second activation without a new fetch answer false.
            active_ = *fetched_;
            fetched_.reset();
        }
        log_.Write("event", "ActivateCompleted", {{"activated", activated}});
        source.TrySetResult(activated);
    });
    return source.GetTask();
}

// Replaces all earlier defaults and takes effect at once, without the queue. Only the number of
// keys is logged.
void RemoteConfigSdk::SetDefaults(const std::map<std::string, std::string>& defaults) {
    Call("SetDefaults", {{"keys", defaults.size()}});
    defaults_ = defaults;
}

// Lists active keys first, then the defaults they do not cover: active {b} with defaults {a, b}
// gives b, a.
std::vector<std::string> RemoteConfigSdk::Keys() {
    EnsureProfile();
    std::vector<std::string> keys;
    for (auto& [k, v] : active_) keys.push_back(k);
    for (auto& [k, v] : defaults_)
        if (!active_.count(k)) keys.push_back(k);
    return keys;
}

bool RemoteConfigSdk::HasKey(const std::string& key) {
    EnsureProfile();
    return active_.count(key) || defaults_.count(key);
}

// An active value hides the default of the same key. The source StaticValue marks a key found in
// neither map, for which HasKey is false.
ConfigValue RemoteConfigSdk::GetValue(const std::string& key) {
    EnsureProfile();
    if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::RemoteValue};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, ValueSource::DefaultValue};
    return {"", ValueSource::StaticValue};
}

} // namespace platform::sdk

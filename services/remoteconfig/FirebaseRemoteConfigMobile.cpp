/*
 * Brings remote values in through a chain of SDK tasks and then answers typed reads from them.
 * Start runs InitFirebase, whose completion starts the fetch; FetchComplete then decides whether
 * Activate runs. Activate sets isConfigFetchedSucceed, which HasKey tests, and so opens the reads.
 * The values are read as text, which the RemoteValueParsing functions turn into numbers and
 * booleans. Construct must run before Start, because the chain uses the logger and the signal bus.
 */
#include "services/remoteconfig/FirebaseRemoteConfigMobile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "blueprint/converters/NumberText.h"
#include "platform/context/EngineProviders.h"
#include "platform/engine/Object.h"
#include "platform/sdk/remoteconfig/RemoteConfigSdk.h"

namespace services {

namespace sdk = platform::sdk;

// ---- parsing ----

namespace {

std::string Trim(const std::string& text) { return std::string(blueprint::TrimWhiteSpace(text)); }

} // namespace

bool RemoteValueParsing::TryParseLong(const std::string& text, int64_t& value) {
    auto t = Trim(text);
    // from_chars takes a leading minus but no plus, so "+5" has its sign removed here.
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    if (t.empty()) return false;
    int64_t v = 0;
    auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    // The parse must end at the last character: "12abc" stops after 12 and is refused. A number
    // beyond 64 bits is reported through ec. On false, value is left untouched.
    if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return false;
    value = v;
    return true;
}

bool RemoteValueParsing::TryParseInt(const std::string& text, int32_t& value) {
    int64_t v = 0;
    // Parses in 64 bits and then narrows: "3000000000" is a good long but exceeds 2147483647, so
    // it fails here instead of wrapping.
    if (!TryParseLong(text, v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool RemoteValueParsing::TryParseDouble(const std::string& text, double& value) {
    auto t = Trim(text);
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    if (t.empty()) return false;
    double v = 0;
    // from_chars ignores the locale: "1e3" gives 1000, while "1,5" stops at the comma and is
    // refused below.
    auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return false;
    value = v;
    return true;
}

bool RemoteValueParsing::TryParseFloat(const std::string& text, float& value) {
    double v = 0;
    if (!TryParseDouble(text, v)) return false;
    // A finite number too large for a float, such as "1e39", is refused, because converting it is
    // undefined in C++. An infinity passes this test and stays infinite.
    if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()) return false;
    value = static_cast<float>(v);
    return true;
}

bool RemoteValueParsing::TryParseBool(const std::string& text, bool& value) {
    auto t = Trim(text);
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (t == "true") value = true;
    else if (t == "false") value = false;
    else return false;
    return true;
}

// ---- the service ----

void FirebaseRemoteConfigMobile::Construct(std::shared_ptr<foundation::ILogService> logService,
                                           std::shared_ptr<platform::di::SignalBus> bus) {
    logger = std::move(logService);
    signalBus = std::move(bus);
}

void FirebaseRemoteConfigMobile::Start() { InitFirebase(); }

void FirebaseRemoteConfigMobile::InitFirebase() {
    logger->Log("FirebaseRemoteConfig InitFirebase");
    auto check = sdk::RemoteConfigSdk::Instance().CheckAndFixDependenciesAsync();
    platform::Ref<FirebaseRemoteConfigMobile> self(this);
    // The task may finish after the component is gone, so the callback holds a Ref and tests it
    // before touching the object.
    check.OnCompleted([self, check] {
        if (!self) return;
        if (!check.IsCompletedSuccessfully()) {
            self->logger->Error("Could not resolve all Firebase dependencies: Faulted");
            return;
        }
        auto status = check.Result();
        self->logger->Log(std::string("FirebaseRemoteConfig CheckAndFixDependenciesAsync ") + sdk::ToString(status));
        // Any other status stops here: no fetch starts, no signal is raised, and reads keep
        // answering the caller's defaults.
        if (status == sdk::DependencyStatus::Available) {
            self->FetchDataAsync();
        } else {
            self->logger->Error(std::string("Could not resolve all Firebase dependencies: ") + sdk::ToString(status));
        }
    });
}

void FirebaseRemoteConfigMobile::FetchDataAsync() {
    auto fetch = sdk::RemoteConfigSdk::Instance().FetchAsync(0.0);
    platform::Ref<FirebaseRemoteConfigMobile> self(this);
    fetch.OnCompleted([self, fetch] {
        if (self) self->FetchComplete(fetch);
    });
}

void FirebaseRemoteConfigMobile::FetchComplete(const platform::Task<>& fetchTask) {
    if (fetchTask.IsCanceled()) logger->Log("FirebaseRemoteConfig Fetch canceled.");
    else if (fetchTask.IsFaulted()) logger->Log("FirebaseRemoteConfig Fetch encountered an error.");
    else logger->Log("FirebaseRemoteConfig Fetch completed successfully!");
    // The task's outcome above is only logged; the branch below is chosen by the SDK's last-fetch
    // record, and the two can disagree.
    auto info = sdk::RemoteConfigSdk::Instance().Info();
    logger->Log(std::string("FirebaseRemoteConfig FetchComplete ") + sdk::ToString(info.LastFetchStatus));
    switch (info.LastFetchStatus) {
    case sdk::LastFetchStatus::Success:
        // The information may still describe an earlier fetch: only this fetch's own success counts.
        if (!fetchTask.IsCompletedSuccessfully()) return;
        Activate(info.FetchTime.ToString());
        return;
    case sdk::LastFetchStatus::Failure:
        switch (info.LastFetchFailureReason) {
        case sdk::FetchFailureReason::Invalid: return;
        case sdk::FetchFailureReason::Throttled:
            logger->Log("FirebaseRemoteConfig Fetch throttled until " + info.ThrottledEndTime.ToString());
            return;
        case sdk::FetchFailureReason::Error: logger->Log("FirebaseRemoteConfig Fetch failed for unknown reason"); return;
        }
        // Reached only by a reason outside the three cases, since each of them returns.
        throw std::out_of_range("LastFetchFailureReason");
    case sdk::LastFetchStatus::Pending: logger->Log("FirebaseRemoteConfig Latest Fetch call still pending."); return;
    }
    throw std::out_of_range("LastFetchStatus");
}

void FirebaseRemoteConfigMobile::Activate(std::string fetchTime) {
    auto activation = sdk::RemoteConfigSdk::Instance().ActivateAsync();
    platform::Ref<FirebaseRemoteConfigMobile> self(this);
    activation.OnCompleted([self, fetchTime] {
        if (!self) return;
        self->logger->Log("FirebaseRemoteConfig Remote data loaded and ready (last fetch time " + fetchTime + ").");
        // Must be set before the raise: listeners such as AdServicesConfig read back during Fire,
        // and with the flag still false HasKey would leave them with defaults.
        self->isConfigFetchedSucceed = true;
        self->signalBus->Fire(RemoteConfigFetchedSucceededSignal(&*self));
    });
}

bool FirebaseRemoteConfigMobile::HasKey(const std::string& key) const {
    // Until activation a key counts as missing, whatever the SDK may already hold.
    if (!isConfigFetchedSucceed) return false;
    return sdk::RemoteConfigSdk::Instance().HasKey(key);
}

std::string FirebaseRemoteConfigMobile::GetRemoteConfigStringValue(const std::string& key, const std::string& defaultValue) {
    if (!HasKey(key)) return defaultValue;
    // A present key is answered as it stands, so an empty remote text comes back empty and does
    // not fall back to the default.
    return sdk::RemoteConfigSdk::Instance().GetValue(key).StringValue;
}

// With a default of true, a remote "1" or "yes" still gives false, as TryParseBool knows just two
// words; the default serves while the key is missing.
bool FirebaseRemoteConfigMobile::GetRemoteConfigBoolValue(const std::string& key, bool defaultValue) {
    if (!HasKey(key) || !isConfigFetchedSucceed) return defaultValue;
    bool value = false;
    // A present text that is not a boolean reads as false, not as the default.
    return RemoteValueParsing::TryParseBool(sdk::RemoteConfigSdk::Instance().GetValue(key).StringValue, value) && value;
}

int64_t FirebaseRemoteConfigMobile::GetRemoteConfigLongValue(const std::string& key, int64_t defaultValue) {
    if (!HasKey(key) || !isConfigFetchedSucceed) return defaultValue;
    int64_t value = 0;
    // Unlike the boolean read, a text that does not parse gives the default here, and in the
    // numeric reads below as well.
    return RemoteValueParsing::TryParseLong(sdk::RemoteConfigSdk::Instance().GetValue(key).StringValue, value) ? value
                                                                                                          : defaultValue;
}

double FirebaseRemoteConfigMobile::GetRemoteConfigDoubleValue(const std::string& key, double defaultValue) {
    if (!HasKey(key) || !isConfigFetchedSucceed) return defaultValue;
    double value = 0;
    return RemoteValueParsing::TryParseDouble(sdk::RemoteConfigSdk::Instance().GetValue(key).StringValue, value) ? value
                                                                                                            : defaultValue;
}

int32_t FirebaseRemoteConfigMobile::GetRemoteConfigIntValue(const std::string& key, int32_t defaultValue) {
    if (!HasKey(key) || !isConfigFetchedSucceed) return defaultValue;
    int32_t value = 0;
    // A remote "2.5" or "3000000000" gives the default: there is no rounding and no clamping.
    return RemoteValueParsing::TryParseInt(sdk::RemoteConfigSdk::Instance().GetValue(key).StringValue, value) ? value
                                                                                                         : defaultValue;
}

float FirebaseRemoteConfigMobile::GetRemoteConfigFloatValue(const std::string& key, float defaultValue) {
    if (!HasKey(key) || !isConfigFetchedSucceed) return defaultValue;
    float value = 0;
    return RemoteValueParsing::TryParseFloat(sdk::RemoteConfigSdk::Instance().GetValue(key).StringValue, value) ? value
                                                                                                           : defaultValue;
}

// One cached component serves both IRemoteConfig and the concrete class, so readers see the flag
// the fetch chain sets. NonLazy matters because the fetch begins in Start: the component must
// exist even if nobody asks for it.
void RemoteConfigInstaller::InstallBindings() {
    Container()
        .BindInterfacesAndSelfTo<FirebaseRemoteConfigMobile>()
        .FromProvider<FirebaseRemoteConfigMobile>(platform::NewComponentOnNewGameObject<FirebaseRemoteConfigMobile>())
        .AsCached()
        .NonLazy();
}

} // namespace services

/*
 * Sends events, user properties and the user id to the analytics SDK, holding them until the
 * remote configuration has been fetched. The tracker reports ready at once, so the base passes
 * events straight on and the waiting happens here, in waitingCalls. WhenFetched runs a call
 * directly or queues it, and a single SendWhenFetched coroutine later runs the queue in order.
 * Event names are checked on arrival, parameters just before sending; a breach of the naming rules
 * is logged and the event dropped.
 */
#include "services/analytics/FirebaseAnalyticTracker.h"

#include <cctype>

#include "platform/async/Awaitables.h"
#include "platform/sdk/analytics/AnalyticsSdk.h"

namespace services {

namespace sdk = platform::sdk;

// ---- naming rules ----

namespace {
// Counts characters of UTF-8 text by skipping continuation bytes, whose top bits are 10. "é" is
// the bytes C3 A9: C3 counts, A9 does not, so the result is 1.
size_t CharCount(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
bool StartsWithLetter(const std::string& name) {
    // The cast to unsigned matters: isalpha is undefined for a negative char.
    unsigned char c = static_cast<unsigned char>(name[0]);
    if (c < 0x80) return std::isalpha(c) != 0;
    // A letter of another script; the ASCII rule below still rejects it.
    return true;
}
bool AsciiWord(const std::string& name) {
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_') || c >= 0x80) return false;
    return !name.empty();
}
} // namespace

// Returns the first broken rule as text, or exactly "Valid", which callers compare against. The
// empty test must precede the look at the first character.
std::string FirebaseExtension::IsNameValid(const std::optional<std::string>& name) {
    if (!name) return "Name is null";
    if (name->empty()) return "Name is empty";
    // The limit is inclusive: 40 characters pass, 41 fail.
    if (CharCount(*name) > 40) return "Name is too long";
    if (!StartsWithLetter(*name)) return "Name does not start with letter";
    if (!AsciiWord(*name)) return "Name contains special characters";
    // A match counts at the start only and is case-sensitive, so "ga_level" is refused and
    // "game_start" passes.
    for (const char* prefix : {"firebase_", "google_", "ga_"})
        if (name->rfind(prefix, 0) == 0) return "Name is reserved from google";
    return "Valid";
}

// Measures the value as text, so 12.5 counts as 4 characters. Exactly 100 still pass.
std::string FirebaseExtension::IsParameterValueValid(const AnalyticsValue& value) {
    if (value.is_null()) return "Valid";
    return CharCount(ValueText(value)) > 100 ? "Parameter too long" : "Valid";
}

// ---- the SDK wrapper ----

void FirebaseAnalytics::SetUserId(const std::string& userId) { sdk::AnalyticsSdk::Instance().SetUserId(userId); }

void FirebaseAnalytics::SetUserProperty(const std::optional<AnalyticsMap>& changedProps) {
    if (!changedProps) return;
    for (auto& [key, value] : changedProps->items()) sdk::AnalyticsSdk::Instance().SetUserProperty(key, value.dump());
}

void FirebaseAnalytics::LogEvent(const std::string& eventName) { sdk::AnalyticsSdk::Instance().LogEvent(eventName); }

// Numbers and texts keep their type. Whatever remains, such as a bool or null, goes as its JSON
// text, so true becomes "true".
void FirebaseAnalytics::LogEvent(const std::string& eventName, const AnalyticsMap& paramenter) {
    std::vector<sdk::AnalyticsParameter> list;
    for (auto& [key, value] : paramenter.items()) {
        if (value.is_number_integer())
            list.push_back({key, value.get<int64_t>()});
        else if (value.is_string())
            list.push_back({key, value.get<std::string>()});
        else if (value.is_number_float())
            list.push_back({key, value.get<double>()});
        else
            list.push_back({key, value.dump()});
    }
    sdk::AnalyticsSdk::Instance().LogEvent(eventName, list);
}

void FirebaseAnalytics::LogEvent(const std::string& eventName, const std::string& parameter, int64_t value) {
    sdk::AnalyticsSdk::Instance().LogEvent(eventName, parameter, value);
}
void FirebaseAnalytics::LogEvent(const std::string& eventName, const std::string& parameter, int32_t value) {
    // Widened so that both integer overloads reach the SDK as the same 64-bit type.
    sdk::AnalyticsSdk::Instance().LogEvent(eventName, parameter, static_cast<int64_t>(value));
}
void FirebaseAnalytics::LogEvent(const std::string& eventName, const std::string& parameter, const std::string& value) {
    sdk::AnalyticsSdk::Instance().LogEvent(eventName, parameter, value);
}
void FirebaseAnalytics::LogEvent(const std::string& eventName, const std::string& parameter, double value) {
    sdk::AnalyticsSdk::Instance().LogEvent(eventName, parameter, value);
}
void FirebaseAnalytics::LogEvent(const std::string& eventName, const std::string& parameter, float value) {
    sdk::AnalyticsSdk::Instance().LogEvent(eventName, parameter, static_cast<double>(value));
}

// ---- the tracker ----

FirebaseAnalyticTracker::FirebaseAnalyticTracker(std::shared_ptr<platform::di::SignalBus> signalBus,
                                                 std::shared_ptr<IRemoteConfig> remote, std::shared_ptr<foundation::ILogService> log,
                                                 std::shared_ptr<services::AnalyticConfig> config,
                                                 std::shared_ptr<AnalyticsEventCustomizationConfig> customization)
    : BaseTracker(std::move(signalBus), std::move(config)),
      remoteConfig(std::move(remote)),
      logger(std::move(log)),
      customizationConfig(customization ? std::move(customization) : std::make_shared<AnalyticsEventCustomizationConfig>()) {
    // Last in the constructor, because the setup it starts is virtual and uses the members
    // initialised above.
    Init();
}

// Ends a pending wait for the remote configuration, whose condition reads remoteConfig through
// this.
FirebaseAnalyticTracker::~FirebaseAnalyticTracker() { lifetime.Cancel(); }

platform::Task<bool> FirebaseAnalyticTracker::TrackerSetup() {
    trackerReady.TrySetResult(true);
    return trackerReady.GetTask();
}

// User ids, properties and events share one queue, so a property set before an event also reaches
// the SDK before it. The direct route is open only when nothing is waiting.
void FirebaseAnalyticTracker::WhenFetched(std::function<void()> call) {
    if (waitingCalls.empty() && remoteConfig->IsConfigFetchedSucceed()) {
        call();
        return;
    }
    waitingCalls.push_back(std::move(call));
    if (!pumping) {
        // Set before the coroutine starts, since the coroutine clears it when done; the other way
        // round, one that finished at once would leave it set and later calls would never be sent.
        pumping = true;
        SendWhenFetched(lifetime.Token()).Forget();
    }
}

platform::Task<> FirebaseAnalyticTracker::SendWhenFetched(platform::CancellationToken token) {
    try {
        co_await platform::WaitUntil([this] { return remoteConfig->IsConfigFetchedSucceed(); }, token);
    } catch (const platform::OperationCanceledException&) {
        // Leaves without touching a member, because cancellation comes from the destructor.
        co_return;
    }
    // A call made while these go out queues behind them.
    while (!waitingCalls.empty()) {
        // Moved out and removed before it runs, so a call that queues another one does not disturb
        // the entry in use.
        auto call = std::move(waitingCalls.front());
        waitingCalls.pop_front();
        call();
    }
    // Cleared once the queue is empty, which lets a later call start a new wait if one is needed.
    pumping = false;
}

void FirebaseAnalyticTracker::SetUserId(const std::string& userId) {
    // The id is captured by value, as the call may run long after the caller's text is gone.
    WhenFetched([userId] { FirebaseAnalytics::SetUserId(userId); });
}

void FirebaseAnalyticTracker::OnChangedProps(const AnalyticsMap& changedProps) {
    WhenFetched([changedProps] { FirebaseAnalytics::SetUserProperty(changedProps); });
}

// Stops at the first bad name or value and logs it; one bad parameter discards the whole event. An
// empty map passes.
bool FirebaseAnalyticTracker::CheckConventions(const AnalyticsMap& data) {
    for (auto& [key, value] : data.items()) {
        auto nameCheck = FirebaseExtension::IsNameValid(key);
        if (nameCheck != "Valid") {
            logger->Error("Parameter name error: [" + key + ", " + ValueText(value) + "] " + nameCheck);
            return false;
        }
        auto valueCheck = FirebaseExtension::IsParameterValueValid(value);
        if (valueCheck != "Valid") {
            logger->Error("Parameter value error: " + ValueText(value) + " " + valueCheck);
            return false;
        }
    }
    return true;
}

void FirebaseAnalyticTracker::OnEvent(const std::string& name, const std::optional<AnalyticsMap>& data) {
    auto check = FirebaseExtension::IsNameValid(name);
    if (check != "Valid") {
        logger->Error("Firebase: Event name error: " + name + " " + check);
        return;
    }
    // Name and data are copied for a possibly late run. The parameter check is part of Send, so
    // its errors may be logged well after the event was tracked.
    WhenFetched([this, name, data] { Send(name, data); });
}

void FirebaseAnalyticTracker::Send(const std::string& name, const std::optional<AnalyticsMap>& data) {
    if (!data) {
        FirebaseAnalytics::LogEvent(name);
        logger->Log("Firebase: OnEvent - " + name);
        return;
    }
    if (!CheckConventions(*data)) return;
    logger->Log("Firebase: OnEvent - " + name + " - " + data->dump());
    // Picks the SDK form by size: two or more parameters go as a list, one through the overload of
    // its type, none as the bare name. {"level": 3} takes the integer overload.
    if (data->size() >= 2) {
        FirebaseAnalytics::LogEvent(name, *data);
    } else if (data->size() == 1) {
        auto it = data->begin();
        const std::string& key = it.key();
        const AnalyticsValue& value = it.value();
        if (value.is_number_integer())
            FirebaseAnalytics::LogEvent(name, key, value.get<int64_t>());
        else if (value.is_number_float())
            FirebaseAnalytics::LogEvent(name, key, value.get<double>());
        else if (value.is_string())
            FirebaseAnalytics::LogEvent(name, key, value.get<std::string>());
        else
            FirebaseAnalytics::LogEvent(name, key, value.dump());
    } else {
        // Reached by records without fields, such as Heartbeat, whose parameters are an empty map
        // and not absent.
        FirebaseAnalytics::LogEvent(name);
    }
}

} // namespace services

/*
 * Carries each tracked event from the signal bus to a concrete tracker. EventTracked either
 * processes it at once or queues it until TrackerReady completes, and SendWaiting then empties the
 * queue in arrival order. Process applies changed user properties first, then tries the tracker's
 * own handler for the type, then the type filter, naming, and the name filter, and ends in
 * OnEvent. Names and parameters come from the type registry and the rename table. The concrete
 * tracker must call Init from its own constructor to begin the setup.
 */
#include "services/analytics/BaseTracker.h"

#include <boost/core/demangle.hpp>

#include "foundation/text/StringExtension.h"
#include "platform/core/Console.h"
#include "platform/core/TypeRegistry.h"

namespace services {

BaseTracker::BaseTracker(std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<services::AnalyticConfig> config)
    : analyticConfig(std::move(config)), subscriptions(signalBus) {
    // The handlers capture this. subscriptions is the last data member, so it is destroyed first
    // and the handlers end before the queue they use.
    subscriptions.Subscribe<EventTrackedSignal>([this](const EventTrackedSignal& s) { EventTracked(s); });
    // User ids bypass the queue and reach the tracker even while it is not ready.
    subscriptions.Subscribe<SetUserIdSignal>([this](const SetUserIdSignal& s) { SetUserId(s.UserId); });
}

void BaseTracker::Init() {
    InitAsync().Forget();
}

platform::Task<> BaseTracker::InitAsync() {
    // A tracker that cannot start (its keys missing from the configuration) says why and stays
    // not ready: its events wait, and the rest of the game goes on.
    try {
        // The call sits inside the try as well as the await, so a setup that throws before
        // returning a task is caught too.
        co_await TrackerSetup();
    } catch (const std::exception& e) {
        platform::Console::Error(e.what());
    }
}

// Uses the registered name, or else the demangled one without its namespace: "services::LevelUp"
// gives "LevelUp".
std::string BaseTracker::ClassName(const IEvent& trackedEvent) {
    if (auto* type = platform::TypeRegistry::Instance().Find(typeid(trackedEvent))) return type->name;
    auto name = boost::core::demangle(typeid(trackedEvent).name());
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string EventExtension::ToSnakeCase(const IEvent& trackedEvent) {
    return foundation::StringExtension::ToSnakeCase(BaseTracker::ClassName(trackedEvent));
}

// One table serves events and fields alike, looked up by the raw, case-sensitive name. With the
// entry LevelUp = "lvl" the result is "lvl", without it "level_up".
std::string BaseTracker::GetCorrectName(const std::string& rawName) const {
    if (auto* keys = CustomEventKeys()) {
        auto it = keys->find(rawName);
        if (it != keys->end()) return it->second;
    }
    return foundation::StringExtension::ToSnakeCase(rawName);
}

namespace {
AnalyticsValue FieldValue(const platform::FieldInfo& field, void* object) {
    void* at = field.address(object);
    const std::type_index t = field.type;
    if (t == typeid(std::string)) return *static_cast<std::string*>(at);
    if (t == typeid(bool)) return *static_cast<bool*>(at);
    if (t == typeid(int32_t)) return *static_cast<int32_t*>(at);
    if (t == typeid(int64_t)) return *static_cast<int64_t*>(at);
    if (t == typeid(float)) return static_cast<double>(*static_cast<float*>(at));
    if (t == typeid(double)) return *static_cast<double*>(at);
    if (t == typeid(AnalyticsValue)) return *static_cast<AnalyticsValue*>(at);
    if (t == typeid(std::optional<std::string>)) {
        auto& v = *static_cast<std::optional<std::string>*>(at);
        return v ? AnalyticsValue(*v) : AnalyticsValue(nullptr);
    }
    // A field of a type not handled above is still sent, with null as its value.
    return nullptr;
}
} // namespace

// An unregistered type gives an empty map, not an error, so the event still goes out without
// parameters.
AnalyticsMap BaseTracker::ConvertObjectToDic(const IEvent& obj) const {
    AnalyticsMap out = AnalyticsMap::object();
    const platform::TypeInfo* type = platform::TypeRegistry::Instance().Find(typeid(obj));
    if (!type) return out;
    // Casting to void* yields the start of the most derived object, which the field addresses of
    // the concrete type are based on. The object is only read.
    void* self = dynamic_cast<void*>(const_cast<IEvent*>(&obj));
    for (auto& field : type->fields) {
        auto name = GetCorrectName(field.name);
        // Two members under one name: the first one is sent.
        if (out.contains(name)) continue;
        out[name] = FieldValue(field, self);
    }
    return out;
}

// All three texts must be present and non-empty: {"Store":"s","TransactionID":"1","Payload":"p"}
// gives "p", but without TransactionID the whole receipt comes back.
std::string BaseTracker::CheckReceiptFormat(const std::string& receipt) {
    try {
        auto j = nlohmann::json::parse(receipt);
        if (!j.is_object()) return receipt;
        auto text = [&](const char* key) {
            auto it = j.find(key);
            return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        StoreReceipt r{text("Store"), text("TransactionID"), text("Payload")};
        if (r.Payload.empty() || r.Store.empty() || r.TransactionID.empty()) return receipt;
        platform::Console::Warning("[AnalyticService BaseTracker] Wrong receipt parameter detected. Replacing it with Receipt.Payload");
        return r.Payload;
    } catch (const std::exception&) {
        // A receipt that is not JSON makes the parser throw; that is an ordinary case here.
        return receipt;
    }
}

void BaseTracker::EventTracked(const EventTrackedSignal& trackedData) {
    auto trackedEvent = trackedData.TrackedEvent;
    auto changedProps = trackedData.ChangedProps;
    auto ready = TrackerReady().GetTask();
    // After a failed setup there is nothing to wait for, so the event is dropped.
    if (ready.IsFaulted() || ready.IsCanceled()) return;
    // Readiness alone is not enough: while older events are still queued, a new one has to line up
    // behind them.
    if (ready.IsCompleted() && waiting.empty()) {
        Process(trackedEvent, changedProps);
        return;
    }
    waiting.emplace_back(std::move(trackedEvent), std::move(changedProps));
    // One continuation is enough, as it drains the whole queue, including events added meanwhile.
    if (!flushHooked) {
        flushHooked = true;
        // The tracker may be gone when the task completes. alive dies with it, so the lock fails
        // and this is not touched.
        std::weak_ptr<bool> alive_ = alive;
        ready.OnCompleted([this, alive_] {
            if (alive_.lock()) SendWaiting();
        });
    }
}

void BaseTracker::SendWaiting() {
    if (!TrackerReady().GetTask().IsCompletedSuccessfully()) {
        waiting.clear();
        return;
    }
    while (!waiting.empty()) {
        // Taken out before processing, because a handler may track another event and change the
        // queue.
        auto [trackedEvent, changedProps] = std::move(waiting.front());
        waiting.pop_front();
        Process(trackedEvent, changedProps);
    }
}

void BaseTracker::Process(const std::shared_ptr<IEvent>& trackedEvent, const std::optional<AnalyticsMap>& changedProps) {
    // Runs ahead of all filters: an ignored event, or a signal without an event, still updates the
    // properties.
    if (changedProps) OnChangedProps(*changedProps);
    if (!trackedEvent) return;
    const std::type_index type = typeid(*trackedEvent);
    if (auto delegates = CustomEventDelegates()) {
        auto it = delegates->find(type);
        if (it != delegates->end()) {
            if (auto* iap = dynamic_cast<IapTransactionDidSucceed*>(trackedEvent.get());
                iap && type == typeid(IapTransactionDidSucceed))
                iap->Receipt = CheckReceiptFormat(iap->Receipt);
            // A handler skips both filters and OnEvent. An entry with an empty function continues
            // on the ordinary route, with the receipt already unwrapped.
            if (it->second) {
                it->second(trackedEvent, changedProps);
                return;
            }
        }
    }
    if (auto* ignored = IgnoreEvents(); ignored && ignored->count(type)) return;

    std::string name;
    std::optional<AnalyticsMap> parameters;
    if (auto* custom = dynamic_cast<const CustomEvent*>(trackedEvent.get())) {
        name = custom->EventName;
        if (!custom->EventProperties.is_null()) parameters = custom->EventProperties;
    } else {
        name = GetCorrectName(ClassName(*trackedEvent));
        parameters = ConvertObjectToDic(*trackedEvent);
    }
    if (name.empty()) return;
    // Compares the outgoing name, after renaming, whereas IgnoreEvents compares the type. An empty
    // set lets all names through.
    if (auto* include = IncludeEvents(); include && !include->empty() && !include->count(name)) return;
    OnEvent(name, parameters);
}

} // namespace services

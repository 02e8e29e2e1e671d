/*
 * Turns calls made to the analytics and attribution trackers into log records. Two independent
 * singletons work the same way: a public method packs its arguments into a JSON object and hands
 * it to the class's own Write, which counts the call and passes it to that tracker's log. Each
 * singleton hooks its Reset to the main frame loop when it is first used. The attribution side
 * also holds a callback handle and an event queue, through which a validation answer is delivered
 * later instead of inside the call.
 */
#include "platform/sdk/analytics/AnalyticsSdk.h"

#include "platform/core/FrameLoop.h"

namespace platform::sdk {

namespace {
// An array of [key, value] pairs keeps the order the caller gave.
nlohmann::json ToJson(const TextMap& map) {
    // Pairs also keep a repeated key, which an object could hold only once. For example, a = "1"
    // followed by b without a value becomes [["a","1"],["b",null]].
    nlohmann::json pairs = nlohmann::json::array();
    for (auto& [key, value] : map)
        pairs.push_back(nlohmann::json::array({key, value ? nlohmann::json(*value) : nlohmann::json(nullptr)}));
    return pairs;
}
} // namespace

AnalyticsSdk& AnalyticsSdk::Instance() {
    static AnalyticsSdk sdk;
    return sdk;
}

// The listener captures this, so the instance must outlive the frame loop's use of it; the static
// in Instance() provides that.
AnalyticsSdk::AnalyticsSdk() : log_("analytics", AnalyticsLogFile) {
    FrameLoop::Main().AddResetListener([this] { Reset(); });
}

void AnalyticsSdk::Reset() {
    log_.SetPath({});
    calls_ = 0;
}

// The count rises before the record is handed on, so it does not depend on a log path being set.
void AnalyticsSdk::Write(const std::string& call, nlohmann::json fields) {
    ++calls_;
    log_.Write("call", call, fields);
}

void AnalyticsSdk::LogEvent(const std::string& name) { Write("LogEvent", {{"name", name}}); }

void AnalyticsSdk::LogEvent(const std::string& name, const std::string& parameterName, int64_t value) {
    // The outer array() forces a list: nlohmann would read a braced list of [text, value] pairs as
    // an object, giving {"level":3} where [["level",3]] is wanted.
    Write("LogEvent", {{"name", name}, {"parameters", nlohmann::json::array({nlohmann::json::array({parameterName, value})})}});
}

void AnalyticsSdk::LogEvent(const std::string& name, const std::string& parameterName, double value) {
    Write("LogEvent", {{"name", name}, {"parameters", nlohmann::json::array({nlohmann::json::array({parameterName, value})})}});
}

void AnalyticsSdk::LogEvent(const std::string& name, const std::string& parameterName, const std::string& value) {
    Write("LogEvent", {{"name", name}, {"parameters", nlohmann::json::array({nlohmann::json::array({parameterName, value})})}});
}

// The visit writes each value with its own JSON type, in the caller's order. An empty vector still
// gives "parameters": [], while the overload with only a name leaves that key out.
void AnalyticsSdk::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::json list = nlohmann::json::array();
    for (auto& p : parameters)
        std::visit([&](auto& v) { list.push_back(nlohmann::json::array({p.Name, v})); }, p.Value);
    Write("LogEvent", {{"name", name}, {"parameters", std::move(list)}});
}

void AnalyticsSdk::SetUserProperty(const std::string& name, const std::string& value) {
    Write("SetUserProperty", {{"name", name}, {"value", value}});
}

void AnalyticsSdk::SetUserId(const std::string& userId) { Write("SetUserId", {{"userId", userId}}); }

const char* ToString(MediationNetwork network) {
    switch (network) {
    case MediationNetwork::GoogleAdMob: return "GoogleAdMob";
    case MediationNetwork::IronSource: return "IronSource";
    case MediationNetwork::ApplovinMax: return "ApplovinMax";
    case MediationNetwork::Fyber: return "Fyber";
    case MediationNetwork::Appodeal: return "Appodeal";
    case MediationNetwork::Admost: return "Admost";
    case MediationNetwork::Topon: return "Topon";
    case MediationNetwork::Tradplus: return "Tradplus";
    case MediationNetwork::Yandex: return "Yandex";
    case MediationNetwork::ChartBoost: return "ChartBoost";
    case MediationNetwork::Unity: return "Unity";
    case MediationNetwork::Custom: return "Custom";
    case MediationNetwork::DirectMonetization: return "DirectMonetization";
    }
    // Reached only by a value outside the enum, such as one cast from a number.
    return "Custom";
}

AttributionSdk& AttributionSdk::Instance() {
    static AttributionSdk sdk;
    return sdk;
}

AttributionSdk::AttributionSdk() : log_("attribution", AnalyticsLogFile) {
    FrameLoop::Main().AddResetListener([this] { Reset(); });
}

// Queued answers are cleared along with the handle; one left over would be logged as undelivered
// after the reset.
void AttributionSdk::Reset() {
    log_.SetPath({});
    devKey_.clear();
    callbackObject_.Reset();
    events_.Clear();
    initialized_ = false;
    started_ = false;
    calls_ = 0;
}

void AttributionSdk::Write(const std::string& call, nlohmann::json fields) {
    ++calls_;
    log_.Write("call", call, fields);
}

// A repeated call replaces the key and the handle. Answers already queued then go to the new
// object, because they read the member when they run.
void AttributionSdk::InitSDK(const std::string& devKey, const std::string& appId,
                             Ref<IAttributionCallbackObject> callbackObject) {
    devKey_ = devKey;
    callbackObject_ = std::move(callbackObject);
    initialized_ = true;
    // Tests the member, since the parameter has been moved from.
    Write("InitSDK", {{"appId", appId}, {"devKeySet", !devKey.empty()}, {"callbackObject", !callbackObject_.IsNone()}});
}

void AttributionSdk::ReceivePurchaseRevenueValidation(const std::string& validationInfo) {
    // Liveness is checked when the event runs, so an object destroyed after the post gives
    // delivered = false and no callback. The text is captured by value because the caller's string
    // may be gone by then. This is logged as an event and leaves calls_ alone.
    events_.Post(0.0, [this, validationInfo] {
        bool delivered = !callbackObject_.IsNone();
        log_.Write("event", "didReceivePurchaseRevenueValidationInfo", {{"delivered", delivered}});
        if (delivered) callbackObject_->didReceivePurchaseRevenueValidationInfo(validationInfo);
    });
}

void AttributionSdk::StartSDK() {
    started_ = true;
    Write("StartSDK", nlohmann::json::object());
}

void AttributionSdk::SetCustomerUserId(const std::string& id) { Write("SetCustomerUserId", {{"id", id}}); }

void AttributionSdk::SetAdditionalData(const TextMap& data) { Write("SetAdditionalData", {{"data", ToJson(data)}}); }

void AttributionSdk::SendEvent(const std::string& name, const TextMap& values) {
    Write("SendEvent", {{"name", name}, {"values", ToJson(values)}});
}

void AttributionSdk::LogAdRevenue(const AdRevenueData& data, const TextMap& additionalParameters) {
    Write("LogAdRevenue", {{"monetizationNetwork", data.MonetizationNetwork},
                           {"mediationNetwork", ToString(data.MediationNetwork)},
                           {"currency", data.CurrencyIso4217Code},
                           {"revenue", data.EventRevenue},
                           {"parameters", ToJson(additionalParameters)}});
}

void AttributionSdk::Log(const std::string& title, const std::string& text) { Write("Log", {{"title", title}, {"text", text}}); }

} // namespace platform::sdk

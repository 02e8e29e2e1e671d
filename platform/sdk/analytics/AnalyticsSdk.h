// The analytics and attribution SDKs of the headless engine. They cannot send anything from this
// machine, so each appends what it receives, one JSON object a line with the game time and the
// tracker ("analytics" or "attribution"), to "analytics.jsonl" in the player's data folder: that
// file is what the game would have reported. Calls are made on the main thread and return nothing.
// The attribution SDK's developer key is taken but never written anywhere.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/sdk/SdkCallLog.h"
#include "platform/sdk/SdkEventQueue.h"

namespace platform::sdk {

inline constexpr const char* AnalyticsLogFile = "analytics.jsonl";

// One typed event parameter of the analytics SDK.
struct AnalyticsParameter {
    std::string Name;
    std::variant<int64_t, double, std::string> Value;
};

class AnalyticsSdk {
public:
    static AnalyticsSdk& Instance();

    void SetLogPath(std::filesystem::path path) { log_.SetPath(std::move(path)); }
    SdkCallLog& Log() { return log_; }
    // Settings back to the defaults and the file closed (tests).
    void Reset();

    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, const std::string& parameterName, int64_t value);
    void LogEvent(const std::string& name, const std::string& parameterName, double value);
    void LogEvent(const std::string& name, const std::string& parameterName, const std::string& value);
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters);
    void SetUserProperty(const std::string& name, const std::string& value);
    void SetUserId(const std::string& userId);

    // How many calls it received since the last reset.
    int64_t CallCount() const { return calls_; }

private:
    AnalyticsSdk();
    void Write(const std::string& call, nlohmann::json fields);
    SdkCallLog log_;
    int64_t calls_ = 0;
};

// The attribution SDK's mediation networks of an ad-revenue report.
enum class MediationNetwork { GoogleAdMob, IronSource, ApplovinMax, Fyber, Appodeal, Admost, Topon, Tradplus, Yandex, ChartBoost, Unity, Custom, DirectMonetization };
const char* ToString(MediationNetwork network);

struct AdRevenueData {
    std::string MonetizationNetwork;
    sdk::MediationNetwork MediationNetwork = sdk::MediationNetwork::Custom;
    std::string CurrencyIso4217Code;
    double EventRevenue = 0.0;
};

// A text map whose values may be absent (sent as null).
using TextMap = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The object the attribution SDK reports purchase-revenue validations to (a scene component).
class IAttributionCallbackObject {
public:
    virtual ~IAttributionCallbackObject() = default;
    virtual void didReceivePurchaseRevenueValidationInfo(const std::string& validationInfo) = 0;
};

class AttributionSdk {
public:
    static AttributionSdk& Instance();

    void SetLogPath(std::filesystem::path path) { log_.SetPath(std::move(path)); }
    SdkCallLog& Log() { return log_; }
    void Reset();

    // The developer key is kept for the "server" only; the log notes whether one was given. The
    // callback object is held by handle: once it is destroyed, nothing is delivered to it.
    void InitSDK(const std::string& devKey, const std::string& appId,
                 Ref<IAttributionCallbackObject> callbackObject = {});
    void StartSDK();
    void SetCustomerUserId(const std::string& id);
    void SetAdditionalData(const TextMap& data);
    void SendEvent(const std::string& name, const TextMap& values);
    void LogAdRevenue(const AdRevenueData& data, const TextMap& additionalParameters);
    void Log(const std::string& title, const std::string& text);

    // Control surface: the "server" answers a purchase-revenue validation. It reaches the callback
    // object on the main thread at a later frame; without a live callback object it is only logged.
    void ReceivePurchaseRevenueValidation(const std::string& validationInfo);

    bool IsInitialized() const { return initialized_; }
    bool IsStarted() const { return started_; }
    int64_t CallCount() const { return calls_; }

private:
    AttributionSdk();
    void Write(const std::string& call, nlohmann::json fields);
    SdkCallLog log_;
    std::string devKey_;
    Ref<IAttributionCallbackObject> callbackObject_;
    SdkEventQueue events_;
    bool initialized_ = false;
    bool started_ = false;
    int64_t calls_ = 0;
};

} // namespace platform::sdk

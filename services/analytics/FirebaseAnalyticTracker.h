// The tracker of the analytics SDK: applies the SDK's naming rules (dropping what breaks them with
// an error line) and sends nothing until the remote configuration has been fetched in the run.
// Until then every call waits in one queue, in call order, checked once per frame; once the fetch
// succeeds they go out in that order, and later calls go out at once.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "foundation/log/ILogService.h"
#include "platform/async/Cancellation.h"
#include "services/analytics/BaseTracker.h"
#include "services/remoteconfig/IRemoteConfig.h"

namespace services {

// Validity texts of names and parameter values.
class FirebaseExtension {
public:
    static std::string IsNameValid(const std::optional<std::string>& name);
    static std::string IsParameterValueValid(const AnalyticsValue& value);
};

// Converts maps of values into the SDK's typed parameters.
class FirebaseAnalytics {
public:
    static void SetUserId(const std::string& userId);
    static void SetUserProperty(const std::optional<AnalyticsMap>& changedProps);
    static void LogEvent(const std::string& eventName);
    static void LogEvent(const std::string& eventName, const AnalyticsMap& paramenter);
    static void LogEvent(const std::string& eventName, const std::string& parameter, int64_t value);
    static void LogEvent(const std::string& eventName, const std::string& parameter, int32_t value);
    static void LogEvent(const std::string& eventName, const std::string& parameter, const std::string& value);
    static void LogEvent(const std::string& eventName, const std::string& parameter, double value);
    static void LogEvent(const std::string& eventName, const std::string& parameter, float value);
};

class FirebaseAnalyticTracker : public BaseTracker {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus, IRemoteConfig, foundation::ILogService, services::AnalyticConfig,
                                      AnalyticsEventCustomizationConfig>;
    FirebaseAnalyticTracker(std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<IRemoteConfig> remoteConfig,
                            std::shared_ptr<foundation::ILogService> logger, std::shared_ptr<services::AnalyticConfig> analyticConfig,
                            std::shared_ptr<AnalyticsEventCustomizationConfig> customizationConfig);
    ~FirebaseAnalyticTracker() override;

    platform::TaskCompletionSource<bool>& TrackerReady() override { return trackerReady; }
    const std::set<std::type_index>* IgnoreEvents() const override { return &customizationConfig->IgnoreEvents; }
    const std::set<std::string>* IncludeEvents() const override { return &customizationConfig->IncludeEvents; }
    const std::map<std::string, std::string>* CustomEventKeys() const override { return &customizationConfig->CustomEventKeys; }
    std::optional<std::map<std::type_index, EventDelegate>> CustomEventDelegates() override { return std::nullopt; }
    void OnChangedProps(const AnalyticsMap& changedProps) override;
    void OnEvent(const std::string& name, const std::optional<AnalyticsMap>& data) override;
    platform::Task<bool> TrackerSetup() override;
    void SetUserId(const std::string& userId) override;

    bool CheckConventions(const AnalyticsMap& data);
    // Calls waiting for the remote configuration.
    size_t WaitingCount() const { return waitingCalls.size(); }

private:
    void WhenFetched(std::function<void()> call);
    platform::Task<> SendWhenFetched(platform::CancellationToken token);
    void Send(const std::string& name, const std::optional<AnalyticsMap>& data);

    platform::TaskCompletionSource<bool> trackerReady;
    std::shared_ptr<IRemoteConfig> remoteConfig;
    std::shared_ptr<foundation::ILogService> logger;
    std::shared_ptr<AnalyticsEventCustomizationConfig> customizationConfig;
    std::deque<std::function<void()>> waitingCalls;
    bool pumping = false;
    platform::CancellationTokenSource lifetime;

public:
    BOOST_DESCRIBE_CLASS(FirebaseAnalyticTracker, (BaseTracker), (), (), ())
};

} // namespace services

// Play sessions for analytics: a session opens when the component starts and again when focus
// returns after more than ten minutes away (or after the clock went back); each opening tracks a
// SessionStarted and starts one more heartbeat routine, none is stopped, so after a renewal
// heartbeats come from two routines. Heartbeats run on real time, whatever the time scale.
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/di/Deps.h"
#include "platform/engine/Component.h"
#include "services/analytics/AnalyticServices.h"

namespace services {

class SessionController : public platform::Component {
public:
    static constexpr float HeartbeatInterval = 30.0f;
    static constexpr double SessionTimeout = 600000.0;

    using InjectMethod = platform::di::Deps<IAnalyticServices, DeviceInfo>;
    void Construct(std::shared_ptr<IAnalyticServices> analyticServicesParam, std::shared_ptr<DeviceInfo> deviceInfoParam) {
        Init(std::move(analyticServicesParam), std::move(deviceInfoParam));
    }
    void Init(std::shared_ptr<IAnalyticServices> analyticServicesParam, std::shared_ptr<DeviceInfo> deviceInfoParam);

    const std::string& SessionId() const { return sessionId; }
    int HeartbeatRoutines() const { return routines; }

    void Start() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

private:
    void OpenSession();
    platform::Task<> Heartbeat(platform::CancellationToken token);

    std::shared_ptr<IAnalyticServices> analyticServices;
    std::shared_ptr<DeviceInfo> deviceInfo;
    std::string sessionId;
    double focusOutTime = std::numeric_limits<double>::quiet_NaN();
    int routines = 0;
    platform::CancellationTokenSource lifetime;
};

} // namespace services

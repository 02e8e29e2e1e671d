/*
 * Turns the component's start and focus changes into analytics events. Init must supply both
 * services before Start, because opening a session uses them unchecked. The heartbeat routines
 * share one cancellation source, which OnDestroy cancels.
 */
#include "services/analytics/SessionController.h"

#include <algorithm>

#include "foundation/time/TimeUtils.h"
#include "platform/async/Awaitables.h"
#include "platform/core/Random.h"

namespace services {

void SessionController::Init(std::shared_ptr<IAnalyticServices> services, std::shared_ptr<DeviceInfo> info) {
    analyticServices = std::move(services);
    deviceInfo = std::move(info);
}

void SessionController::Start() { OpenSession(); }

void SessionController::OnDestroy() { lifetime.Cancel(); }

void SessionController::OpenSession() {
    auto id = platform::Guid::NewGuid().ToString();
    // std::remove moves the kept characters forward and erase cuts the leftover tail, so "ab-cd"
    // becomes "abcd".
    id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
    sessionId = id;
    auto started = std::make_shared<SessionStarted>();
    started->InstallId = deviceInfo->InstallId();
    started->FirstLaunch = deviceInfo->IsFirstLaunch();
    analyticServices->Track(started);
    ++routines;
    Heartbeat(lifetime.Token()).Forget();
}

platform::Task<> SessionController::Heartbeat(platform::CancellationToken token) {
    // Cancelling the delay throws, which is the normal way out of the endless loop. The first
    // heartbeat comes one full interval after the opening.
    try {
        for (;;) {
            co_await platform::Delay(HeartbeatInterval, platform::DelayType::Realtime, token);
            analyticServices->Track(std::make_shared<services::Heartbeat>());
        }
    } catch (const platform::OperationCanceledException&) {
    }
}

void SessionController::OnApplicationFocus(bool hasFocus) {
    double now = foundation::TimeUtils::LocalMilliSeconds();
    if (!hasFocus) {
        focusOutTime = now;
        analyticServices->Track(std::make_shared<FocusOut>());
        return;
    }
    // NaN means no focus loss is pending, so a gain without one sends nothing.
    if (std::isnan(focusOutTime)) return;
    double away = now - focusOutTime;
    focusOutTime = std::numeric_limits<double>::quiet_NaN();
    // An absence of exactly 600000 ms still tracks FocusIn; 600001 ms opens a new session instead.
    if (away > SessionTimeout || away < 0) {
        OpenSession();
        return;
    }
    analyticServices->Track(std::make_shared<FocusIn>());
}

} // namespace services

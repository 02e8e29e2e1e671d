// Asking for permission to track for advertising shortly after start, when the advertising
// settings say so; the platform's request completes at once. A logging consent-information
// service sits beside it.
#pragma once

#include <memory>

#include "foundation/log/ILogService.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "platform/di/Installer.h"
#include "services/ads/AdSettings.h"

namespace services {

class AppTrackingServices : public platform::di::IInitializable {
public:
    using Inject = platform::di::Deps<ThirdPartiesConfig>;
    // The config may be null; the start-up request is then skipped.
    explicit AppTrackingServices(std::shared_ptr<ThirdPartiesConfig> thirdPartiesConfig);
    ~AppTrackingServices() override;

    void Initialize() override;
    // Asks regardless of autoRequestATT, which only the start-up path checks, and does not look at
    // earlier requests, so each call asks again.
    platform::Task<> RequestTracking();
    // The start-up wait and request (tests).
    const platform::Task<>& Initialization() const { return initialization; }
    // Counts requests begun, not finished: the counter rises before the platform call is awaited.
    int RequestCount() const { return requests; }

protected:
    // Read once, when the start-up wait begins, so an override here changes the delay, while a
    // value set after that point has no effect on it.
    virtual int32_t DelayRequestTrackingMillisecond() const { return delayRequestTrackingMillisecond; }
    virtual void SetDelayRequestTrackingMillisecond(int32_t value) { delayRequestTrackingMillisecond = value; }

private:
    // Cancelling the token ends the wait quietly, with no request made; the token is not passed on
    // to the request itself.
    platform::Task<> InitializeAsync(platform::CancellationToken token);

    int32_t delayRequestTrackingMillisecond = 100;
    std::shared_ptr<ThirdPartiesConfig> thirdPartiesConfig;
    // Kept as a member so that Initialization() can still expose the task after Initialize has
    // returned.
    platform::Task<> initialization;
    int requests = 0;
    platform::CancellationTokenSource lifetime;

public:
    BOOST_DESCRIBE_CLASS(AppTrackingServices, (platform::di::IInitializable), (), (), ())
};

class AttHelper {
public:
    // A constant answer, tied neither to RequestCount nor to the start-up task: it is true even
    // before a request has been made.
    static bool IsRequestTrackingComplete() { return true; }
};

class IConsentInformation {
public:
    virtual ~IConsentInformation() = default;
    virtual void Request() = 0;
};
BOOST_DESCRIBE_STRUCT(IConsentInformation, (), ())

class DummyConsentInformation : public IConsentInformation {
public:
    using Inject = platform::di::Deps<foundation::ILogService>;
    explicit DummyConsentInformation(std::shared_ptr<foundation::ILogService> logService) : logService(std::move(logService)) {}
    // Writes a log line only; no consent state is kept and no form is shown.
    void Request() override { logService->Log("Request consent information"); }

private:
    std::shared_ptr<foundation::ILogService> logService;

public:
    BOOST_DESCRIBE_CLASS(DummyConsentInformation, (IConsentInformation), (), (), ())
};

class ConsentInformationInstaller : public platform::di::Installer {
public:
    void InstallBindings() override;
};

} // namespace services

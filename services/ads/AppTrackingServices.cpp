/*
 * Waits a short delay after start and then asks for tracking permission if the advertising
 * settings allow it. Initialize starts the wait and returns without blocking, and the destructor
 * cancels a wait still pending.
 */
#include "services/ads/AppTrackingServices.h"

#include "platform/async/Awaitables.h"
#include "platform/di/Binder.h"
#include "platform/sdk/analytics/TrackingConsent.h"

namespace services {

AppTrackingServices::AppTrackingServices(std::shared_ptr<ThirdPartiesConfig> config) : thirdPartiesConfig(std::move(config)) {
    // A virtual call in a constructor runs this class's own setter, never a derived override.
    SetDelayRequestTrackingMillisecond(100);
}

AppTrackingServices::~AppTrackingServices() { lifetime.Cancel(); }

void AppTrackingServices::Initialize() {
    initialization = InitializeAsync(lifetime.Token());
    initialization.Forget();
}

platform::Task<> AppTrackingServices::InitializeAsync(platform::CancellationToken token) {
    try {
        // Dividing by 1000.0 keeps the fraction: 100 ms becomes 0.1 s, where integer division
        // would give 0.
        co_await platform::Delay(DelayRequestTrackingMillisecond() / 1000.0, platform::DelayType::DeltaTime, token);
    } catch (const platform::OperationCanceledException&) {
        co_return;
    }
    // Settings are read after the wait; a missing config or missing settings means no request.
    auto settings = thirdPartiesConfig ? thirdPartiesConfig->AdSettings() : nullptr;
    if (settings && settings->autoRequestATT) co_await RequestTracking();
}

platform::Task<> AppTrackingServices::RequestTracking() {
    ++requests;
    co_await platform::sdk::TrackingConsent::Request();
}

void ConsentInformationInstaller::InstallBindings() {
    Container().BindInterfacesAndSelfTo<AppTrackingServices>().AsCached().NonLazy();
    Container().BindInterfacesAndSelfTo<DummyConsentInformation>().AsCached().NonLazy();
}

} // namespace services

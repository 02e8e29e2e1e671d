// The writer of the debug-device list: after each successful remote fetch it prints this device's
// identifier to the console (on every device, so a tester can read it off) and stores the fetched
// "DebugDevices" text, unchanged, in the preference store. The list is read once at start, so a
// list fetched during a run takes effect at the next start. It holds its bus subscription and
// stops listening when it goes away.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <boost/describe.hpp>

#include "platform/core/Subscription.h"
#include "platform/di/Deps.h"
#include "platform/di/Hooks.h"
#include "platform/di/SignalBus.h"
#include "services/remoteconfig/IRemoteConfig.h"

namespace features {

class FeatureListDebugDevicesFromRemoteConfig : public platform::di::IInitializable {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus>;
    explicit FeatureListDebugDevicesFromRemoteConfig(std::shared_ptr<platform::di::SignalBus> signalBus);

    void Initialize() override;
    void OnRemoteConfigFetchedSucceeded(const services::RemoteConfigFetchedSucceededSignal& signal);

    // The start-up gate's test: the stored list split at every "," (entries neither trimmed nor
    // dropped when empty) holds `deviceId` exactly; an absent list reads as the empty text.
    static bool IsDebugDevice(std::string_view deviceId);

private:
    std::shared_ptr<platform::di::SignalBus> signalBus;
    platform::Subscription fetched;

public:
    BOOST_DESCRIBE_CLASS(FeatureListDebugDevicesFromRemoteConfig, (platform::di::IInitializable), (), (), ())
};

} // namespace features

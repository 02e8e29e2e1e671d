/*
 * Carries the debug-device list from the remote configuration to the preference store and tests a
 * device against the stored copy. Initialize must run before a fetch succeeds, since it is what
 * subscribes to that signal. The test is static and reads only the preference store, so it needs
 * neither an instance nor the bus.
 */
#include "features/debug/FeatureListDebugDevicesFromRemoteConfig.h"

#include "features/debug/FeatureStaticValue.h"
#include "platform/core/Console.h"
#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"

namespace features {

FeatureListDebugDevicesFromRemoteConfig::FeatureListDebugDevicesFromRemoteConfig(
    std::shared_ptr<platform::di::SignalBus> bus)
    : signalBus(std::move(bus)) {}

void FeatureListDebugDevicesFromRemoteConfig::Initialize() {
    fetched = signalBus->Subscribe<services::RemoteConfigFetchedSucceededSignal>(
        [this](const services::RemoteConfigFetchedSucceededSignal& signal) { OnRemoteConfigFetchedSucceeded(signal); });
}

void FeatureListDebugDevicesFromRemoteConfig::OnRemoteConfigFetchedSucceeded(
    const services::RemoteConfigFetchedSucceededSignal& signal) {
    platform::Console::Info("Device Id: " + platform::SystemInfo::deviceUniqueIdentifier());
    platform::PlayerPrefs::SetString(FeatureStaticValue::DebugDevices,
                                     signal.RemoteConfig->GetRemoteConfigStringValue(FeatureStaticValue::DebugDevices, ""));
    // Saved at once: the list is meant for the next start, whether or not this run ends cleanly.
    platform::PlayerPrefs::Save();
}

bool FeatureListDebugDevicesFromRemoteConfig::IsDebugDevice(std::string_view deviceId) {
    std::string list = platform::PlayerPrefs::GetString(FeatureStaticValue::DebugDevices, "");
    // This view points into the local text above, which must stay unchanged while the loop runs.
    std::string_view rest = list;
    for (;;) {
        auto comma = rest.find(',');
        // When no comma is left, the whole remainder is compared, so the last entry is tested
        // before the loop gives up. With "a1,b2" the rounds compare "a1", then "b2".
        if (rest.substr(0, comma) == deviceId) return true;
        if (comma == std::string_view::npos) return false;
        rest.remove_prefix(comma + 1);
    }
}

} // namespace features

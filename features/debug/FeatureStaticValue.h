// Keys the feature template shares between the remote configuration and the preference store.
#pragma once

namespace features {

struct FeatureStaticValue {
    // The remote key and the preference key of the debug-device list.
    static constexpr const char* DebugDevices = "DebugDevices";
};

} // namespace features

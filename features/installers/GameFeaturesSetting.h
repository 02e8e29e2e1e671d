// The feature template's build switches, a configuration asset ("GameConfigs/GameFeaturesSetting")
// edited in the inspector. The installers only load and bind it; nothing reads it at run time yet.
#pragma once

#include <boost/describe.hpp>

namespace features {

class GameFeaturesSetting {
public:
    static constexpr const char* IAPSymbol = "IAP";
    static constexpr const char* ResourcePath = "GameConfigs/GameFeaturesSetting";

    bool enableIAP = false;
    // Inspector tooltip: "Auto Request App Tracking Transparent for iOS".
    bool autoRequestATT = true;

    // The inspector's hook for a change of enableIAP; the build symbol is set by hand for now.
    void OnChangeIAP() {}

    BOOST_DESCRIBE_CLASS(GameFeaturesSetting, (), (enableIAP, autoRequestATT), (), ())
};

} // namespace features

// Whether the design tables and the player's data are in. The loading screen sets each flag once;
// code that must wait for both polls IsBlueprintAndLocalDataLoaded once a frame.
#pragma once

#include <boost/describe.hpp>

namespace features {

class FeatureDataState {
public:
    bool IsBlueprintLoaded = false;
    bool IsLocalDataLoaded = false;

    bool IsBlueprintAndLocalDataLoaded() const { return IsBlueprintLoaded && IsLocalDataLoaded; }

    BOOST_DESCRIBE_CLASS(FeatureDataState, (), (IsBlueprintLoaded, IsLocalDataLoaded), (), ())
};

} // namespace features

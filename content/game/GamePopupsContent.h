// The game's popup templates, built in code and registered under the keys their presenters name:
// "CheckInternetView" (the no-internet message), "RatePopupView" (five stars, later and rate) and
// "SettingView" (music, sound, vibration and close).
#pragma once

#include "platform/assets/AssetCatalog.h"

namespace content {

// Seconds of each popup's open and close transition.
inline constexpr double GamePopupTransitionSeconds = 0.25;

void RegisterGamePopupContent(platform::AssetCatalog& catalog);

} // namespace content

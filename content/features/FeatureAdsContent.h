// The feature template's packaged templates around ads, built in code: the break-ads notice
// "FeatureBreakAdsPopupView" that the facade opens just before an interstitial, and the toast
// "FeatureToast" (its bottom, top and centre anchors with the toast text) that a scene places
// over its UI and hands to the feature installers.
#pragma once

#include "platform/assets/AssetCatalog.h"

namespace content {

inline constexpr const char* FeatureToastKey = "FeatureToast";
// Seconds of the notice's open and close transition: short, the ad follows half a second later.
inline constexpr double BreakAdsTransitionSeconds = 0.1;

void RegisterFeatureAdsContent(platform::AssetCatalog& catalog);

} // namespace content

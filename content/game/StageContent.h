// The stage's packaged content: the stage views "GameUIView" and "GameUIViewPosition2" (eight
// slots, two speakers, the loop circle, the tray and the three buttons), the tray item
// "MelodyItemView", the warning popup "WarningAdsPopupView", and the sprites the packaged level
// and character tables name (thumbnails, backgrounds, foregrounds, character icons), all built in
// code and registered under the keys the presenters and tables use.
#pragma once

#include <string>
#include <vector>

#include "platform/assets/AssetCatalog.h"

namespace content {

inline constexpr int StageSlotCount = 8;
// Seconds of the stage's outro timeline.
inline constexpr double StageOutroSeconds = 0.25;

// The sprite keys of the packaged tables, plus the carousel's last card.
const std::vector<std::string>& StageSpriteKeys();

void RegisterStageContent(platform::AssetCatalog& catalog);

} // namespace content

// The level carousel's packaged content: the item template "MainMenuItemView" (a card: its
// button, thumbnail and name) and the carousel's object tree, which stands in the main scene under
// the UI root's screen layer (also registered as the template "MainMenuView", for a screen manager
// that opens the carousel by key). The thumbnails and the "coming soon!" sprite are registered
// with the stage content.
//
// Object names a player script taps (from the screen layer):
//   MainMenuView/Carousel/Content/MainMenuItemView[N]/Button   card N (table order, "coming soon!" last)
//   MainMenuView/Left, MainMenuView/Right                      the arrows (hidden at either end)
//   MainMenuView/Setting                                       the settings popup
#pragma once

#include "platform/assets/AssetCatalog.h"
#include "platform/engine/Transform.h"
#include "ui/root/RootUICanvas.h"

namespace game {
class MainMenuView;
}

namespace content {

inline constexpr const char* MainMenuViewName = "MainMenuView";
// Width of a card; two fit the reference screen's width.
inline constexpr float MainMenuCardWidth = 540;
// Seconds of the carousel's outro, played before a stage opens.
inline constexpr double MainMenuOutroSeconds = 0.25;

void RegisterMainMenuContent(platform::AssetCatalog& catalog);

// Builds the carousel's objects as "MainMenuView" under `screenLayer`, or under the screen layer
// of `root`. The scene's installer then initialises its presenter by hand.
platform::Ref<game::MainMenuView> BuildMainMenuView(platform::Transform& screenLayer);
platform::Ref<game::MainMenuView> BuildMainMenuView(const ui::RootUICanvas& root);

} // namespace content

// The game's two scenes, built in code: "0.LoadingScene" (the loading screen) and "1.MainScene"
// (the carousel and the stage), each a UI root with its three layers and a scene context running
// the scene's installer; and the packaged "EventSystem" template the project binds.
#pragma once

#include "features/components/FeatureToastController.h"
#include "platform/assets/AssetCatalog.h"

namespace content {

inline constexpr const char* LoadingSceneName = "0.LoadingScene";
inline constexpr const char* MainSceneName = "1.MainScene";

// Registers both scenes in the catalog and the event-system template with the packaged resources.
void RegisterGameScenes(platform::AssetCatalog& catalog);

// Everything the game loads by key: the scenes, the kit's notice, the stage, the game's popups and
// the feature template's ad notice and toast.
void RegisterGameContent(platform::AssetCatalog& catalog);

// The project's toast, on a canvas of its own above every scene's UI, kept across scene loads: what
// the project context holds and hands to the game's project installer.
platform::Ref<features::FeatureToastController> BuildProjectToast();

} // namespace content

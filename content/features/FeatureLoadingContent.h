// The feature template's loading screen view "FeatureLoadingScreenView", built in code: the view
// root with a bar and a percentage text. A loading scene builds it straight under its UI root's
// screen layer (where the screen manager looks for a standing view by its key); the same tree is
// registered as a template under the key.
#pragma once

#include "features/loading/FeatureLoadingScreenView.h"
#include "platform/assets/AssetCatalog.h"
#include "platform/engine/Transform.h"

namespace content {

// Builds the view as a child of `parent`, named by the view key.
platform::Ref<features::FeatureLoadingScreenView> BuildFeatureLoadingScreenView(platform::Transform& parent);

void RegisterFeatureLoadingContent(platform::AssetCatalog& catalog);

} // namespace content

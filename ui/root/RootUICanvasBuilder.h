// A scene's UI root as the game's scenes have it: an object "RootUICanvas" with a canvas and its
// screen, closed and overlay layers ("ScreenLayer", "ClosedLayer", "OverlayLayer") stretched over
// it, the closed one out of sight and out of reach of input.
#pragma once

#include "platform/engine/Component.h"
#include "ui/root/RootUICanvas.h"

namespace ui {

platform::Ref<RootUICanvas> BuildRootUICanvas();

} // namespace ui

// LayerMask: the 32 layers an object can be on (GameObject::layer) and a camera can see
// (Camera::cullingMask), one bit a layer. Layers 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
// 4 "Water" and 5 "UI" are the engine's own; a project names more of them. Main thread only.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct LayerMask {
    static constexpr int LayerCount = 32;

    // The layer of that name; -1 when no layer has it.
    static int NameToLayer(std::string_view name);

    // Names a project layer (6..31, or 3): throws std::out_of_range for an engine layer or one
    // outside 0..31. An empty name leaves the layer undefined.
    static void DefineLayer(int layer, std::string name);
    // Back to the engine's layers only (also done when the main frame loop resets).
    static void Reset();
};

} // namespace platform

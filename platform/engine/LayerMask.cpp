/*
 * Keeps the process's table of layer names, in which an empty string marks a layer without a name.
 * Every method reaches it through S(), whose first call fills in the engine's names and registers
 * the reset listener.
 */
#include "platform/engine/LayerMask.h"

#include <array>
#include <stdexcept>

#include "platform/core/FrameLoop.h"

namespace platform {
namespace {

using Names = std::array<std::string, LayerMask::LayerCount>;

Names EngineLayers() {
    Names names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

Names& S() {
    static Names names = EngineLayers();
    static bool listening = [] {
        FrameLoop::Main().AddResetListener([] { LayerMask::Reset(); });
        return true;
    }();
    (void)listening;
    return names;
}

} // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this test an empty name would match layer 3 of
    // the starting table.
    if (name.empty()) return -1;
    const Names& names = S();
    for (int i = 0; i < LayerCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    // Names may repeat; the lowest layer wins.
    return -1;
}

void LayerMask::DefineLayer(int layer, std::string name) {
    static const Names engine = EngineLayers();
    if (layer < 0 || layer >= LayerCount || !engine[static_cast<size_t>(layer)].empty())
        throw std::out_of_range("Layer " + std::to_string(layer) + " cannot be named by a project");
    S()[static_cast<size_t>(layer)] = std::move(name);
}

void LayerMask::Reset() { S() = EngineLayers(); }

} // namespace platform

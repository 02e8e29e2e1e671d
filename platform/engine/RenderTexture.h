// RenderTexture: a target a camera renders into instead of the screen: width x height colour pixels
// (8-bit RGBA, rows from the top) and the bits of its depth buffer. The active render target is the
// one Texture2D::ReadPixels reads from. Headless: a camera's render leaves its clear colour over the
// whole target, since nothing is drawn. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Color.h"

namespace platform {

class RenderTexture {
public:
    // Throws std::invalid_argument for a width or height that is not positive, or a depth other
    // than 0, 16, 24 or 32 bits.
    RenderTexture(int width, int height, int depth);

    int width() const { return width_; }
    int height() const { return height_; }
    int depth() const { return depth_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // Sets every colour pixel (what a render of an empty scene leaves).
    void Clear(Color color);

    // The target reads go to; none when reads would go to the screen. Holding it here keeps it
    // alive until it is cleared (also done when the main frame loop resets).
    static const std::shared_ptr<RenderTexture>& active();
    static void SetActive(std::shared_ptr<RenderTexture> target);

private:
    int width_;
    int height_;
    int depth_;
    std::vector<uint8_t> pixels_;
};

} // namespace platform

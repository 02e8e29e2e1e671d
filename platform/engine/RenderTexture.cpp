/*
 * Keeps each render target's pixels as RGBA bytes in main memory, next to one process-wide pointer
 * to the active target. Construction checks the sizes and zero-fills the buffer; Clear fills it
 * with one colour. Reading and changing the active target both go through one function-local
 * static.
 */
#include "platform/engine/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/FrameLoop.h"

namespace platform {
namespace {

std::shared_ptr<RenderTexture>& Active() {
    static std::shared_ptr<RenderTexture> active;
    // Initialized once, on the first access, so the reset listener is not added again by later
    // calls.
    static bool listening = [] {
        FrameLoop::Main().AddResetListener([] { RenderTexture::SetActive(nullptr); });
        return true;
    }();
    (void)listening;
    return active;
}

// Clamping first keeps the cast in range: 0.5 gives 127.5, rounded to 128, and 1.7 gives 255.
uint8_t Channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

} // namespace

RenderTexture::RenderTexture(int width, int height, int depth) : width_(width), height_(height), depth_(depth) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("A render texture needs a positive width and height");
    if (depth != 0 && depth != 16 && depth != 24 && depth != 32)
        throw std::invalid_argument("A render texture's depth buffer has 0, 16, 24 or 32 bits");
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
}

void RenderTexture::Clear(Color color) {
    const uint8_t rgba[4] = {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
    for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(rgba, rgba + 4, pixels_.begin() + static_cast<std::ptrdiff_t>(i));
}

const std::shared_ptr<RenderTexture>& RenderTexture::active() { return Active(); }

void RenderTexture::SetActive(std::shared_ptr<RenderTexture> target) { Active() = std::move(target); }

} // namespace platform

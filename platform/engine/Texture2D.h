// Texture2D: a picture's decoded pixels, 8-bit RGBA, rows from the top. Sprite: a rectangle of a
// texture with its pivot and the pixels that make one world unit. Headless: nothing uploads them
// anywhere; images hold them and tests read them back.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector.h"

namespace platform {

class Texture2D {
public:
    // `rgba` holds width x height x 4 bytes; throws std::invalid_argument otherwise.
    Texture2D(int width, int height, std::vector<uint8_t> rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& GetRawTextureData() const { return pixels_; }
    // The pixel at column x, row y counted from the top; throws std::out_of_range outside.
    Color GetPixel(int x, int y) const;

    std::string name;

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

struct Sprite {
    static constexpr float DefaultPixelsPerUnit = 100.0f;

    std::string name;
    // The rectangle's size in pixels.
    Vector2 size;
    std::shared_ptr<Texture2D> texture;
    // Within the texture, in pixels.
    Rect rect;
    // In pixels from the rectangle's lower-left corner.
    Vector2 pivot;
    float pixelsPerUnit = DefaultPixelsPerUnit;

    // A sprite over `rect` of `texture`; throws std::invalid_argument when the rectangle leaves the
    // texture or the pixels per unit are not positive.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = DefaultPixelsPerUnit);
};

} // namespace platform

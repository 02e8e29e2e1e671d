// Texture2D: a picture's pixels, 8 bits a channel (RGBA, or RGB without alpha), rows from the top.
// Sprite: a rectangle of a texture with its pivot and the pixels that make one world unit.
// Headless: nothing uploads them anywhere; images hold them and tests read them back.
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

// The layout of a texture's pixels; the value is the engine's format number.
enum class TextureFormat { RGB24 = 3, RGBA32 = 4 };

class Texture2D {
public:
    // An RGBA32 texture without mipmaps; `rgba` holds width x height x 4 bytes; throws
    // std::invalid_argument otherwise.
    Texture2D(int width, int height, std::vector<uint8_t> rgba);
    // A black (and, with alpha, transparent) texture to fill with ReadPixels. Throws
    // std::invalid_argument for a width or height that is not positive.
    Texture2D(int width, int height, TextureFormat format, bool mipChain);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    // 1 without a mip chain; with one, a level for each halving down to one pixel.
    int mipmapCount() const;
    // Width x height pixels of the format's bytes.
    const std::vector<uint8_t>& GetRawTextureData() const { return pixels_; }
    // The pixel at column x, row y counted from the top; throws std::out_of_range outside. A
    // texture without alpha reads as opaque.
    Color GetPixel(int x, int y) const;

    // Copies the `source` rectangle of the active render target to column destX, row destY of this
    // texture (rows from the top on both). Throws std::logic_error when no render target is active
    // and std::out_of_range when either rectangle leaves its picture.
    void ReadPixels(Rect source, int destX, int destY);
    // Hands the pixels to the renderer; headless there is none, so the pixels stay as they are.
    void Apply() {}

    std::string name;

private:
    int width_;
    int height_;
    TextureFormat format_ = TextureFormat::RGBA32;
    bool mipChain_ = false;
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

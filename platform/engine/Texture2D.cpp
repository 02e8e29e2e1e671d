/*
 * Stores a texture as one flat byte array, row after row, and copies rectangles into it from the
 * active render texture. Reads and writes turn a column and row into a byte offset using the
 * format's pixel size, so the array must hold exactly width x height pixels; both constructors
 * ensure this and nothing here resizes it later. A sprite is checked against its texture on
 * creation and shares ownership of it.
 */
#include "platform/engine/Texture2D.h"

#include <algorithm>
#include <bit>

#include "platform/engine/RenderTexture.h"

namespace platform {
namespace {

size_t BytesPerPixel(TextureFormat format) { return format == TextureFormat::RGB24 ? 3 : 4; }

} // namespace

Texture2D::Texture2D(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("A texture needs a positive width and height");
    // The sides are widened before multiplying, so large ones do not overflow int. The sign check
    // has to come first, since a negative side would turn into a huge size_t. A 2 x 3 texture
    // needs 24 bytes.
    if (pixels_.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        throw std::invalid_argument("A texture's pixels must hold width x height x 4 bytes");
}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : width_(width), height_(height), format_(format), mipChain_(mipChain) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("A texture needs a positive width and height");
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * BytesPerPixel(format), 0);
}

int Texture2D::mipmapCount() const {
    if (!mipChain_) return 1;
    // The bit width of the longer side counts the halvings down to 1 plus the full size: 1080 x
    // 1920 gives 11, as 1920 needs 11 bits.
    return std::bit_width(static_cast<unsigned>(std::max(width_, height_)));
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("The pixel lies outside the texture");
    size_t bpp = BytesPerPixel(format_);
    // In an RGB24 texture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * bpp];
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, bpp == 4 ? p[3] / 255.0f : 1.0f};
}

void Texture2D::ReadPixels(Rect source, int destX, int destY) {
    const auto& target = RenderTexture::active();
    if (!target) throw std::logic_error("ReadPixels needs an active render texture");
    // The casts drop fractions, so x 2.9 with width 3.9 reads 3 columns starting at 2.
    int sx = static_cast<int>(source.x), sy = static_cast<int>(source.y);
    int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
    // Both rectangles are checked before any byte is written, so a call that throws leaves the
    // texture as it was. An empty rectangle passes and copies nothing.
    if (sx < 0 || sy < 0 || w < 0 || h < 0 || sx + w > target->width() || sy + h > target->height())
        throw std::out_of_range("ReadPixels: the rectangle leaves the render texture");
    if (destX < 0 || destY < 0 || destX + w > width_ || destY + h > height_)
        throw std::out_of_range("ReadPixels: the rectangle leaves the texture");
    size_t bpp = BytesPerPixel(format_);
    const auto& from = target->pixels();
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            const uint8_t* src =
                &from[(static_cast<size_t>(sy + row) * static_cast<size_t>(target->width()) + static_cast<size_t>(sx + col)) * 4];
            uint8_t* dst =
                &pixels_[(static_cast<size_t>(destY + row) * static_cast<size_t>(width_) + static_cast<size_t>(destX + col)) * bpp];
            // The source has 4 bytes a pixel. For RGB24 just the first 3 are copied, which drops
            // alpha.
            std::copy(src, src + bpp, dst);
        }
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
    if (!texture) throw std::invalid_argument("A sprite needs a texture");
    // Written as a negation so that NaN is refused too.
    if (!(pixelsPerUnit > 0)) throw std::invalid_argument("A sprite's pixels per unit must be positive");
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
        rect.x + rect.width > static_cast<float>(texture->width()) ||
        rect.y + rect.height > static_cast<float>(texture->height()))
        throw std::invalid_argument("A sprite's rectangle must lie within its texture");
    auto sprite = std::make_shared<Sprite>();
    sprite->name = texture->name;
    sprite->size = Vector2{rect.width, rect.height};
    // Moved only after the checks and the name have read from it.
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

} // namespace platform

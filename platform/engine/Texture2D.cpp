#include "platform/engine/Texture2D.h"

namespace platform {

Texture2D::Texture2D(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("A texture needs a positive width and height");
    if (pixels_.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        throw std::invalid_argument("A texture's pixels must hold width x height x 4 bytes");
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) throw std::out_of_range("The pixel lies outside the texture");
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
    if (!texture) throw std::invalid_argument("A sprite needs a texture");
    if (!(pixelsPerUnit > 0)) throw std::invalid_argument("A sprite's pixels per unit must be positive");
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
        rect.x + rect.width > static_cast<float>(texture->width()) ||
        rect.y + rect.height > static_cast<float>(texture->height()))
        throw std::invalid_argument("A sprite's rectangle must lie within its texture");
    auto sprite = std::make_shared<Sprite>();
    sprite->name = texture->name;
    sprite->size = Vector2{rect.width, rect.height};
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

} // namespace platform

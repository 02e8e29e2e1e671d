// Graphic: what a canvas draws for an object (colour, whether it catches pointer input); Image
// holds the sprite it would show, RawImage a texture. Headless: nothing is painted, tests read
// what would be.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/Vector.h"

namespace platform::ui {

class Graphic : public platform::Cloneable<Graphic> {
public:
    platform::Color color() const { return color_; }
    void SetColor(platform::Color color) { color_ = color; }
    // Whether pointer rays stop at this graphic.
    bool raycastTarget = true;

private:
    platform::Color color_{1.0f, 1.0f, 1.0f, 1.0f};
};

using Sprite = platform::Sprite;

class Image : public platform::Cloneable<Image, Graphic> {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    Type type = Type::Simple;
    float fillAmount = 1.0f;
    bool preserveAspect = false;

private:
    std::shared_ptr<Sprite> sprite_;
};

// A graphic that shows a texture as it is, without a sprite.
class RawImage : public platform::Cloneable<RawImage, Graphic> {
public:
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture2D> texture) { texture_ = std::move(texture); }

private:
    std::shared_ptr<Texture2D> texture_;
};

} // namespace platform::ui

// A text drawn in the world (not on a canvas): the text it shows, its colour and font.
#pragma once

#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace platform {

class WorldText : public Cloneable<WorldText> {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }

    std::string font;
    int fontSize = 36;

private:
    std::string text_;
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace platform

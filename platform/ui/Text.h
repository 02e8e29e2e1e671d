// Text: the canvas UI's text label (content, colour, font). Headless, so it only keeps what a
// renderer would draw; tests and the player read it back.
#pragma once

#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace platform::ui {

class Text : public platform::Cloneable<Text> {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    platform::Color color() const { return color_; }
    void SetColor(platform::Color color) { color_ = color; }

    std::string font;
    int fontSize = 14;

private:
    std::string text_;
    platform::Color color_{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace platform::ui

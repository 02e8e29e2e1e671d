// Text: the canvas UI's text label (content, colour, font). Headless, so it only keeps what a
// renderer would draw; tests and the player read it back.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"

namespace platform::ui {

class Text : public platform::Cloneable<Text, Graphic> {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    std::string font;
    int fontSize = 14;

private:
    std::string text_;
};

} // namespace platform::ui

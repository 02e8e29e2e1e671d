// Text: the canvas UI's text label (content, colour, font). Headless, so it only keeps what a
// renderer would draw; tests and the player read it back. Its preferred size assumes a fixed
// advance of half the font size per character and a line height of the font size: the
// longest line's characters by the advance, the line count by the line height.
#pragma once

#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"

namespace platform::ui {

class Text : public platform::Cloneable<Text, Graphic>, public ILayoutElement {
public:
    static constexpr float AdvancePerFontSize = 0.5f;

    float preferredWidth() const override;
    float preferredHeight() const override;

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    std::string font;
    int fontSize = 14;

private:
    std::string text_;
};

} // namespace platform::ui

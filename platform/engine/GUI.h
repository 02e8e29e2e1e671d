// GUI: immediate-mode drawing. Once a frame, after late update, the engine runs a GUI pass: every
// pass added with AddPass is called in the order added, and what it draws is recorded, since a
// headless engine has nothing to paint. The records of the last pass stay readable until the next.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Rect.h"

namespace platform {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct GUIStyle {
    TextAnchor alignment = TextAnchor::UpperLeft;
    int fontSize = 0;  // 0: the default font's size
    Color textColor{0, 0, 0, 1};
};

struct GUILabelRecord {
    Rect position;
    std::string text;
    int fontSize = 0;
    Color color;
    TextAnchor alignment = TextAnchor::UpperLeft;
};

class GUI {
public:
    // Draws `text` in `position` with the style's size, colour and anchor. Each GUI pass starts
    // from no records, so a label drawn outside a pass lasts only until the next one.
    static void Label(const Rect& position, const std::string& text, const GUIStyle& style);

    // A pass runs every frame from the next GUI pass on until removed (a component adds one when
    // it is enabled and removes it when disabled).
    static int AddPass(std::function<void()> pass);
    static void RemovePass(int token);

    // Labels drawn in the last GUI pass, in drawing order.
    static const std::vector<GUILabelRecord>& Labels();

    // Drops every pass and record (also done when the main frame loop resets).
    static void Reset();
};

} // namespace platform

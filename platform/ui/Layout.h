// Layout: what a layout pass asks of components. Layout elements report preferred sizes (text
// labels, layout groups); layout controllers set rectangles, every horizontal call of a pass
// before every vertical one. The pass rebuilds the rectangles marked for rebuild, each with its
// subtree, at the canvases' late update (and in ForceUpdateCanvases); a mark made during a pass
// waits for the next. The tracker records which rectangle properties a controller drives.
// Headless engine: no event tells a component that its rectangle was resized; components that
// need it compare sizes themselves.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float preferredWidth() const = 0;
    virtual float preferredHeight() const = 0;
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};
// A controller that sizes its own rectangle.
class ILayoutSelfController : public ILayoutController {};

enum class DrivenTransformProperties : unsigned {
    None = 0,
    AnchoredPositionX = 1u << 1,
    AnchoredPositionY = 1u << 2,
    SizeDeltaX = 1u << 12,
    SizeDeltaY = 1u << 13,
};
constexpr DrivenTransformProperties operator|(DrivenTransformProperties a, DrivenTransformProperties b) {
    return static_cast<DrivenTransformProperties>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool Has(DrivenTransformProperties set, DrivenTransformProperties p) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(p)) != 0;
}

class DrivenRectTransformTracker {
public:
    void Add(const Object& driver, RectTransform& rect, DrivenTransformProperties properties);
    // Gives every claim back.
    void Clear() { claims_.clear(); }
    // What this tracker drives of `rect`.
    DrivenTransformProperties Driven(const RectTransform& rect) const;

private:
    struct Claim {
        Ref<RectTransform> rect;
        DrivenTransformProperties properties;
    };
    std::vector<Claim> claims_;
};

class LayoutRebuilder {
public:
    static void MarkLayoutForRebuild(RectTransform& rect);
    static bool IsMarked(const RectTransform& rect);
    // Runs the pass over `rect` and its subtree now.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    // Rebuilds every marked rectangle (the canvases call it).
    static void RunPass();
};

class CanvasUpdateRegistry {
public:
    // True while a layout pass runs.
    static bool IsRebuildingLayout();
};

struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Stacks its active children along one axis, each at its preferred size on that axis (a child's
// layout element, else its rectangle's size), after the padding and with the spacing between.
class HorizontalOrVerticalLayoutGroup : public Cloneable<HorizontalOrVerticalLayoutGroup>,
                                        public ILayoutElement,
                                        public ILayoutController {
public:
    RectOffset padding;
    float spacing = 0;

    float preferredWidth() const override;
    float preferredHeight() const override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    // A child's preferred size along an axis (0 horizontal, 1 vertical).
    static float PreferredSizeOf(const RectTransform& child, int axis);

protected:
    // The axis children are stacked along.
    bool vertical_ = false;

private:
    std::vector<Ref<RectTransform>> Children() const;
    float Preferred(int axis) const;
    void SetChildren(int axis);
};

class HorizontalLayoutGroup : public Cloneable<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    HorizontalLayoutGroup() { vertical_ = false; }
};
class VerticalLayoutGroup : public Cloneable<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    VerticalLayoutGroup() { vertical_ = true; }
};

} // namespace platform::ui

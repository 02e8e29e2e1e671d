// RectTransform: a canvas object's layout rectangle (anchors, pivot, size delta, anchored
// position) over the object's Transform. Sizes follow the parent's rectangle whenever they are
// read; positions are laid out by the layout pass (each frame, and before any corner or hit test)
// from the anchored position, so a rectangle anchored to its parent's top stays there when the
// parent grows. A local position changed from outside (re-parenting that keeps the world place, a
// tween) is taken over as the new anchored position at the next layout.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Rect.h"
#include "platform/engine/TreeVersion.h"
#include "platform/engine/Vector.h"

namespace platform::ui {

// A rectangle in a RectTransform's local space: x, y its lower-left corner (y grows upward).
using LocalRect = platform::Rect;

class RectTransform : public platform::Cloneable<RectTransform> {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};

    // The pivot's offset from the anchors' reference point, in the parent's space.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
    // The rectangle in local space: its size follows the parent's rectangle and the anchors.
    LocalRect rect() const;
    Vector2 size() const;
    // Sets the size along one axis (0 horizontal, 1 vertical) whatever the anchors are.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Stretches over the whole parent rectangle.
    void StretchToParent();

    // Lower-left, upper-left, upper-right, lower-right, in world space (screen pixels on a canvas
    // drawn over the screen).
    std::array<Vector3, 4> GetWorldCorners() const;
    // True when the screen point lies inside the rectangle, edges included, seen through the
    // camera of its canvas (if any).
    bool ContainsScreenPoint(Vector2 point) const;

    // The RectTransform of the parent object; none for a root or under a plain object.
    Ref<RectTransform> parentRect() const;

    // Lays out this rectangle and every rectangle over it.
    void ForceUpdateLayout() const;
    // Lays out this rectangle and its whole subtree.
    void LayoutSubtree() const;

private:
    // The parent's rectangle, found again only when an object tree changed since it was last found
    // (objects moved, components added or removed), so layout needs no component lookups.
    const RectTransform* ParentRect() const;
    void Sync() const { SyncUnder(AnchorReference()); }
    void Apply() const { ApplyUnder(AnchorReference()); }
    void SyncUnder(Vector2 reference) const;
    void ApplyUnder(Vector2 reference) const;
    Vector2 AnchorReference() const;
    Vector2 AnchorReferenceIn(const LocalRect& parent) const;

    // The rectangles of the subtree that LayoutSubtree walks, in its order, each with the index of
    // its parent's entry; made again when an object tree changed.
    struct LayoutEntry {
        const RectTransform* rect;
        int parent;  // -1: this rectangle, laid out under its own parent
    };
    struct LayoutList {
        std::vector<LayoutEntry> entries;
        std::vector<Vector2> sizes;  // each entry's size in the pass under way
    };

    mutable Vector2 anchored_;
    mutable Vector3 written_;
    mutable bool hasWritten_ = false;
    mutable detail::TreeCache<const RectTransform*> parentRect_;
    mutable detail::TreeCache<LayoutList> layout_;
};

// The RectTransform of `object`, added when it has none yet.
Ref<RectTransform> EnsureRect(GameObject& object);

} // namespace platform::ui

/*
 * Collects rectangles whose layout is out of date and rebuilds them in one pass, and implements
 * the layout groups that place children in a row or column. Marks wait in one shared list until
 * RunPass takes them; ForceRebuildLayoutImmediate rebuilds a subtree at once. Either way the
 * controllers in the subtree are called for the horizontal axis first, then the vertical. The
 * shared rebuilding flag keeps passes from nesting.
 */
#include "platform/ui/Layout.h"

#include <algorithm>

#include "platform/core/FrameLoop.h"
#include "platform/engine/GameObject.h"

namespace platform::ui {
namespace {

struct LayoutState {
    std::vector<Ref<RectTransform>> marked;
    bool rebuilding = false;
};

LayoutState& State() {
    static LayoutState state;
    // The static initializer registers the listener just once, on first use; a frame loop reset
    // then drops pending marks.
    static bool listening = [] {
        FrameLoop::Main().AddResetListener([] { state.marked.clear(); });
        return true;
    }();
    (void)listening;
    return state;
}

template <class T>
std::vector<T*> ActiveOf(GameObject& object) {
    std::vector<T*> out;
    // Layout interfaces are found by casting each active component, and gathered before any is
    // called.
    for (auto& component : object.GetComponents<Component>())
        if (component->isActiveAndEnabled())
            if (auto* t = dynamic_cast<T*>(&*component)) out.push_back(t);
    return out;
}

void Collect(Transform& t, std::vector<GameObject*>& out) {
    if (!t.gameObject().activeInHierarchy()) return;
    // A parent goes in before its children, so its controllers run first. An inactive object
    // leaves out its whole subtree.
    out.push_back(&t.gameObject());
    for (int i = 0; i < t.childCount(); ++i) Collect(t.GetChild(i), out);
}

void Rebuild(RectTransform& root) {
    std::vector<GameObject*> objects;
    Collect(root.transform(), objects);
    // Widths are finished for the whole subtree before any height is set, so a height may depend
    // on a width.
    for (auto* o : objects)
        for (auto* c : ActiveOf<ILayoutController>(*o)) c->SetLayoutHorizontal();
    for (auto* o : objects)
        for (auto* c : ActiveOf<ILayoutController>(*o)) c->SetLayoutVertical();
}

} // namespace

void DrivenRectTransformTracker::Add(const Object&, RectTransform& rect, DrivenTransformProperties properties) {
    for (auto& claim : claims_)
        if (claim.rect.Get() == &rect) {
            // Claims on the same rectangle are merged, so Driven finds all its properties in one
            // entry.
            claim.properties = claim.properties | properties;
            return;
        }
    claims_.push_back({Ref<RectTransform>(rect), properties});
}

DrivenTransformProperties DrivenRectTransformTracker::Driven(const RectTransform& rect) const {
    for (auto& claim : claims_)
        if (claim.rect && claim.rect.Get() == &rect) return claim.properties;
    return DrivenTransformProperties::None;
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
    if (!IsMarked(rect)) State().marked.push_back(Ref<RectTransform>(rect));
}

bool LayoutRebuilder::IsMarked(const RectTransform& rect) {
    auto& marked = State().marked;
    // References to destroyed rectangles stay in the list but match nothing; RunPass skips them.
    return std::any_of(marked.begin(), marked.end(), [&](const Ref<RectTransform>& r) { return r && r.Get() == &rect; });
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    auto& state = State();
    // The old value is put back rather than false: when called from within RunPass, the flag must
    // stay set until that pass ends.
    bool was = state.rebuilding;
    state.rebuilding = true;
    Rebuild(rect);
    state.rebuilding = was;
}

void LayoutRebuilder::RunPass() {
    auto& state = State();
    if (state.rebuilding || state.marked.empty()) return;
    // Taking the list first means marks made during the rebuild land in a fresh list and wait for
    // the next pass, instead of changing the one being walked.
    auto marked = std::move(state.marked);
    state.marked.clear();
    state.rebuilding = true;
    for (auto& rect : marked)
        if (rect) Rebuild(*rect);
    state.rebuilding = false;
}

bool CanvasUpdateRegistry::IsRebuildingLayout() { return State().rebuilding; }

// ---- layout groups ----

float HorizontalOrVerticalLayoutGroup::PreferredSizeOf(const RectTransform& child, int axis) {
    // Starts at -1 so that a preferred size of 0 counts as an answer. If there are only negative
    // answers, or no layout element, the child keeps its current size.
    float best = -1;
    for (auto* element : ActiveOf<ILayoutElement>(child.gameObject()))
        best = std::max(best, axis == 0 ? element->preferredWidth() : element->preferredHeight());
    if (best >= 0) return best;
    Vector2 size = child.size();
    return axis == 0 ? size.x : size.y;
}

std::vector<Ref<RectTransform>> HorizontalOrVerticalLayoutGroup::Children() const {
    std::vector<Ref<RectTransform>> out;
    for (int i = 0; i < transform().childCount(); ++i) {
        auto& child = transform().GetChild(i).gameObject();
        // Inactive children take up neither room nor spacing.
        if (!child.activeSelf()) continue;
        if (auto rect = child.GetComponent<RectTransform>()) out.push_back(rect);
    }
    return out;
}

float HorizontalOrVerticalLayoutGroup::Preferred(int axis) const {
    auto children = Children();
    // True when the axis is the one the children are stacked on: vertical in a column, horizontal
    // in a row.
    bool along = (axis == 1) == vertical_;
    float total = 0;
    for (auto& child : children) {
        float s = PreferredSizeOf(*child, axis);
        total = along ? total + s : std::max(total, s);
    }
    // Spacing lies only between children. A column of three 20-high children with spacing 5 and
    // padding 4 and 6 prefers 60 + 10 + 10 = 80; its width is the widest child plus padding.
    if (along && children.size() > 1) total += spacing * static_cast<float>(children.size() - 1);
    float pad = axis == 0 ? static_cast<float>(padding.left + padding.right) : static_cast<float>(padding.top + padding.bottom);
    return total + pad;
}

float HorizontalOrVerticalLayoutGroup::preferredWidth() const { return Preferred(0); }
float HorizontalOrVerticalLayoutGroup::preferredHeight() const { return Preferred(1); }
void HorizontalOrVerticalLayoutGroup::SetLayoutHorizontal() { SetChildren(0); }
void HorizontalOrVerticalLayoutGroup::SetLayoutVertical() { SetChildren(1); }

void HorizontalOrVerticalLayoutGroup::SetChildren(int axis) {
    bool along = (axis == 1) == vertical_;
    float offset = axis == 0 ? static_cast<float>(padding.left) : static_cast<float>(padding.top);
    for (auto& child : Children()) {
        float size = PreferredSizeOf(*child, axis);
        // Placed from the group's left (or top) edge.
        if (axis == 0) {
            child->anchorMin.x = child->anchorMax.x = 0;
            child->pivot.x = 0;
        } else {
            child->anchorMin.y = child->anchorMax.y = 1;
            child->pivot.y = 1;
        }
        // Anchors and pivot are set before this because size and position are both relative to
        // them.
        child->SetSizeWithCurrentAnchors(axis, size);
        Vector2 position = child->anchoredPosition();
        if (axis == 0) position.x = offset;
        else position.y = -offset;
        child->SetAnchoredPosition(position);
        // Across the stacking axis the offset stays at the padding, so the children line up on one
        // edge.
        if (along) offset += size + spacing;
    }
}

} // namespace platform::ui

/*
 * Sizes are worked out from the parent chain on demand, while a position is held twice: as an
 * offset from the anchors and as the Transform's local position. Sync takes the local position
 * over into the offset when it no longer equals the last one written, and Apply writes the offset
 * back out, so Sync has to come first or an outside move is lost. ForceUpdateLayout does this for
 * the ancestors and then the rectangle itself, LayoutSubtree for the rectangles below it through a
 * cached flat list. The layout state is mutable, so even const getters such as anchoredPosition
 * may update it.
 */
#include "platform/ui/RectTransform.h"

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransformUtility.h"

namespace platform::ui {

namespace {
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
} // namespace

const RectTransform* RectTransform::ParentRect() const {
    if (!parentRect_.Fresh()) {
        Transform* parent = transform().parent();
        // A missing parent rectangle is cached as null like any other result, so a root does not
        // repeat the lookup while the cache is fresh.
        parentRect_.Refill() = parent ? parent->gameObject().GetComponent<RectTransform>().Get() : nullptr;
    }
    return parentRect_.value();
}

Ref<RectTransform> RectTransform::parentRect() const {
    const RectTransform* parent = ParentRect();
    return parent ? Ref<RectTransform>(const_cast<RectTransform*>(parent)) : Ref<RectTransform>();
}

namespace {
// The anchors take a share of the parent's size and sizeDelta is added: under a parent 400 wide,
// anchors 0.25 to 0.75 with a delta of 20 give 400 * 0.5 + 20 = 220. When both anchors are equal
// the parent drops out and sizeDelta is the size.
Vector2 SizeUnder(const RectTransform& self, Vector2 p) {
    return {p.x * (self.anchorMax.x - self.anchorMin.x) + self.sizeDelta.x, p.y * (self.anchorMax.y - self.anchorMin.y) + self.sizeDelta.y};
}
// The pivot is the local origin, so a width of 100 with pivot 0.5 starts at x = -50.
LocalRect RectOfSize(const RectTransform& self, Vector2 s) { return LocalRect{-self.pivot.x * s.x, -self.pivot.y * s.y, s.x, s.y}; }
} // namespace

Vector2 RectTransform::size() const {
    const RectTransform* parent = ParentRect();
    if (!parent) return sizeDelta;
    return SizeUnder(*this, parent->size());
}

LocalRect RectTransform::rect() const { return RectOfSize(*this, size()); }

// Where the anchors put the pivot's reference point in the parent's local space.
Vector2 RectTransform::AnchorReferenceIn(const LocalRect& p) const {
    // The pivot chooses a point between the anchors. With anchors 0 to 1, pivot 0.25 and a parent
    // rectangle from x = -200 with width 400, the reference lies at -200 + 400 * 0.25 = -100.
    float ax = Lerp(anchorMin.x, anchorMax.x, pivot.x);
    float ay = Lerp(anchorMin.y, anchorMax.y, pivot.y);
    return {p.x + p.width * ax, p.y + p.height * ay};
}

Vector2 RectTransform::AnchorReference() const {
    const RectTransform* parent = ParentRect();
    if (!parent) return Vector2{};
    return AnchorReferenceIn(parent->rect());
}

void RectTransform::SyncUnder(Vector2 reference) const {
    Vector3 local = transform().localPosition();
    // An unchanged local position leaves the offset alone even when the reference has moved, which
    // is what carries a child along with its parent: offset 10 with the reference going from 100
    // to 150 moves it from 110 to 160. Before the first write the offset is taken from the
    // Transform.
    if (hasWritten_ && local == written_) return;
    anchored_ = Vector2{local.x, local.y} - reference;
    written_ = local;
    hasWritten_ = true;
}

void RectTransform::ApplyUnder(Vector2 reference) const {
    Vector2 p = reference + anchored_;
    Vector3 local = transform().localPosition();
    // Layout decides x and y only; z stays as it was set.
    Vector3 next{p.x, p.y, local.z};
    if (!(next == local)) transform().SetLocalPosition(next);
    written_ = next;
    hasWritten_ = true;
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return anchored_;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    Sync();
    anchored_ = position;
    Apply();
}

void RectTransform::ForceUpdateLayout() const {
    // The rectangles over this one first, from the root down.
    if (const RectTransform* parent = ParentRect()) parent->ForceUpdateLayout();
    Sync();
    Apply();
}

void RectTransform::LayoutSubtree() const {
    if (!layout_.Fresh()) {
        // Every rectangle of every child object, depth first, each child's own before its subtree.
        auto& list = layout_.Refill();
        list.entries.clear();
        list.entries.push_back({this, -1});
        struct Walk {
            std::vector<LayoutEntry>& out;
            // Recursion happens only inside the component callback, so a child object without a
            // RectTransform ends its branch. For children A and B, with A1 under A, the entries
            // are self (-1), A (0), A1 (1), B (0).
            void From(const RectTransform& rect, int index) {
                const Transform& t = rect.transform();
                for (int i = 0; i < t.childCount(); ++i)
                    t.GetChild(i).gameObject().ForEachComponent<RectTransform>([&](const Ref<RectTransform>& child) {
                        int at = static_cast<int>(out.size());
                        out.push_back({child.Get(), index});
                        From(*child, at);
                    });
            }
        };
        Walk{list.entries}.From(*this, 0);
        list.sizes.resize(list.entries.size());
    }
    auto& entries = layout_.value().entries;
    auto& sizes = layout_.value().sizes;
    // A rectangle's parent entry is laid out before it, so its size is known when the child's
    // reference point is found; the sizes come out as size() gives them.
    for (size_t i = 0; i < entries.size(); ++i) {
        const LayoutEntry& e = entries[i];
        const RectTransform& r = *e.rect;
        Vector2 reference;
        if (const RectTransform* parent = r.ParentRect()) {
            // The entry it came from is its parent's rectangle unless that object has two.
            const bool known = e.parent >= 0 && entries[static_cast<size_t>(e.parent)].rect == parent;
            // The first entry has index -1, so its parent's size comes from the recursive size().
            Vector2 ps = known ? sizes[static_cast<size_t>(e.parent)] : parent->size();
            reference = r.AnchorReferenceIn(RectOfSize(*parent, ps));
            sizes[i] = SizeUnder(r, ps);
        } else {
            sizes[i] = r.sizeDelta;
        }
        r.SyncUnder(reference);
        r.ApplyUnder(reference);
    }
}

// Solves SizeUnder for sizeDelta: a width of 300 under a parent 400 wide with anchors 0 to 1
// stores 300 - 400 = -100. An axis other than 0 counts as vertical.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float value) {
    Vector2 position = anchoredPosition();
    auto parent = parentRect();
    Vector2 p = parent ? parent->size() : Vector2{};
    if (axis == 0) sizeDelta.x = value - p.x * (anchorMax.x - anchorMin.x);
    else sizeDelta.y = value - p.y * (anchorMax.y - anchorMin.y);
    SetAnchoredPosition(position);
}

void RectTransform::StretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    // With a zero offset the pivot sits at the same fraction of the parent as of this rectangle,
    // so the edges coincide whatever the pivot is, provided there is no rotation or scale.
    SetAnchoredPosition({0, 0});
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    // TransformPoint reads the Transform, so positions must be laid out before the corners are
    // taken.
    ForceUpdateLayout();
    LocalRect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
            t.TransformPoint({r.x + r.width, r.y + r.height, 0}), t.TransformPoint({r.x + r.width, r.y, 0})};
}

bool RectTransform::ContainsScreenPoint(Vector2 point) const {
    ForceUpdateLayout();
    auto canvas = GetComponentInParent<Canvas>(true);
    return RectTransformUtility::RectangleContainsScreenPoint(*this, point, canvas ? canvas->eventCamera() : nullptr);
}

Ref<RectTransform> EnsureRect(GameObject& object) {
    if (auto existing = object.GetComponent<RectTransform>()) return existing;
    return object.AddComponent<RectTransform>();
}

} // namespace platform::ui

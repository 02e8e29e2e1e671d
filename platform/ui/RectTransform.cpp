#include "platform/ui/RectTransform.h"

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransformUtility.h"

namespace platform::ui {

namespace {
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
} // namespace

Ref<RectTransform> RectTransform::parentRect() const {
    Transform* parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<RectTransform>() : Ref<RectTransform>();
}

Vector2 RectTransform::size() const {
    auto parent = parentRect();
    if (!parent) return sizeDelta;
    Vector2 p = parent->size();
    return {p.x * (anchorMax.x - anchorMin.x) + sizeDelta.x, p.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

LocalRect RectTransform::rect() const {
    Vector2 s = size();
    return LocalRect{-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

namespace {
// Where the anchors put the pivot's reference point in the parent's local space.
Vector2 AnchorReference(const RectTransform& self) {
    auto parent = self.parentRect();
    if (!parent) return Vector2{};
    LocalRect p = parent->rect();
    float ax = Lerp(self.anchorMin.x, self.anchorMax.x, self.pivot.x);
    float ay = Lerp(self.anchorMin.y, self.anchorMax.y, self.pivot.y);
    return {p.x + p.width * ax, p.y + p.height * ay};
}
} // namespace

void RectTransform::Sync() const {
    Vector3 local = transform().localPosition();
    if (hasWritten_ && local == written_) return;
    anchored_ = Vector2{local.x, local.y} - AnchorReference(*this);
    written_ = local;
    hasWritten_ = true;
}

void RectTransform::Apply() const {
    Vector2 p = AnchorReference(*this) + anchored_;
    Vector3 local = transform().localPosition();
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
    std::vector<const RectTransform*> chain;
    for (const RectTransform* r = this; r;) {
        chain.push_back(r);
        auto parent = r->parentRect();
        r = parent ? parent.Get() : nullptr;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->Sync();
        (*it)->Apply();
    }
}

void RectTransform::LayoutSubtree() const {
    Sync();
    Apply();
    const Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i)
        t.GetChild(i).gameObject().ForEachComponent<RectTransform>([](const Ref<RectTransform>& child) { child->LayoutSubtree(); });
}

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
    SetAnchoredPosition({0, 0});
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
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

/*
 * Fits a rectangle to its content during the layout pass and asks for another pass whenever
 * something relevant changes. The base class watches the rectangle's size, marks it for rebuild
 * and applies new sizes, while the derived classes work out the wanted width and height. Each
 * horizontal step clears the tracker and the vertical step adds to it, so horizontal has to run
 * first. Validity is computed on enable and kept until the next one.
 */
#include "ui/layout/LayoutElements.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/async/Awaitables.h"
#include "platform/engine/GameObject.h"

namespace ui {

using platform::ui::DrivenTransformProperties;
using platform::ui::LayoutRebuilder;

// Only the settings are copied. The cached rectangle, tracker, validity and last size start fresh,
// so a clone looks up its own rectangle instead of driving the original's.
SelfSizingLayoutElement::SelfSizingLayoutElement(const SelfSizingLayoutElement& other)
    : Component(other), fitWidth(other.fitWidth), fitHeight(other.fitHeight), maxValue(other.maxValue), minValue(other.minValue) {}

float SelfSizingLayoutElement::Clamp(float v, float min, float max) {
    // The minimum is tested first and wins over a smaller maximum: Clamp(5, 10, 8) gives 10.
    if (v < min) return min;
    if (max > 0) return std::min(v, max);
    return v;
}

bool SelfSizingLayoutElement::Approximately(float a, float b) {
    // The tolerance is a millionth of the larger magnitude, about 0.001 for values near 1000. The
    // tiny floor matters because the comparison is strict: without it, 0 and 0 would not count as
    // equal.
    return std::fabs(b - a) <
           std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
}

platform::ui::RectTransform* SelfSizingLayoutElement::OwnRect() {
    if (!m_Rect) m_Rect = GetComponent<platform::ui::RectTransform>();
    return m_Rect ? m_Rect.Get() : nullptr;
}

void SelfSizingLayoutElement::OnEnable() {
    isValid_ = ComputeValid();
    // Recording the size now keeps the first LateUpdate from reporting a resize that did not
    // happen while enabled.
    if (auto* rect = OwnRect()) lastSize_ = rect->size();
    SetDirty();
}

void SelfSizingLayoutElement::OnDisable() {
    m_Tracker.Clear();
    // Marked directly, because SetDirty ignores a component that is not active and enabled.
    if (auto* rect = OwnRect()) LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

void SelfSizingLayoutElement::LateUpdate() {
    auto* rect = OwnRect();
    if (!rect) return;
    platform::Vector2 size = rect->size();
    if (size.x != lastSize_.x || size.y != lastSize_.y) {
        lastSize_ = size;
        OnRectTransformDimensionsChange();
    }
}

void SelfSizingLayoutElement::SetDirty() {
    if (!isActiveAndEnabled()) return;
    auto* rect = OwnRect();
    if (!rect) return;
    // A rebuild already under way is not marked again from inside; the request waits for the end
    // of the frame.
    if (platform::ui::CanvasUpdateRegistry::IsRebuildingLayout()) {
        MarkAtEndOfFrame().Forget();
        return;
    }
    LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

platform::Task<> SelfSizingLayoutElement::MarkAtEndOfFrame() {
    // The component can be destroyed while this is suspended, so everything after the co_await
    // goes through this reference, not through `this`.
    platform::Ref<SelfSizingLayoutElement> self(*this);
    co_await platform::Yield(platform::FramePhase::EndOfFrame);
    if (!self) co_return;
    if (auto* rect = self->OwnRect()) LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

// Needs an own rectangle, which callers ensure by testing isValid() first.
void SelfSizingLayoutElement::SetOwnSize(int axis, float size) {
    auto* rect = OwnRect();
    float before = axis == 0 ? rect->size().x : rect->size().y;
    rect->SetSizeWithCurrentAnchors(axis, size);
    float after = axis == 0 ? rect->size().x : rect->size().y;
    if (before != after) {
        // Storing the new size here stops the next LateUpdate from reporting the same change a
        // second time.
        lastSize_ = rect->size();
        OnRectTransformDimensionsChange();
    }
}

// ---- FollowLayoutElementPreferredSize ----

bool FollowLayoutElementPreferredSize::ComputeValid() const {
    return static_cast<bool>(target) && GetComponent<platform::ui::RectTransform>();
}

float FollowLayoutElementPreferredSize::TargetSize(int axis) const {
    // Callers must have checked `target`, which is dereferenced when targetRect is empty.
    platform::Ref<platform::ui::RectTransform> rect = targetRect ? targetRect : target->GetComponent<platform::ui::RectTransform>();
    if (!rect) return 0;
    return axis == 0 ? rect->rect().width : rect->rect().height;
}

void FollowLayoutElementPreferredSize::SetLayoutHorizontal() {
    m_Tracker.Clear();
    if (!isValid() || !fitWidth || !target) return;
    auto* rect = OwnRect();
    float w = rect->sizeDelta.x + target->preferredWidth() - TargetSize(0);
    if (Approximately(w, rect->sizeDelta.x)) return;
    m_Tracker.Add(*this, *rect, DrivenTransformProperties::SizeDeltaX);
    SetOwnSize(0, ClampAxis(w, 0));
}

void FollowLayoutElementPreferredSize::SetLayoutVertical() {
    if (!isValid() || !fitHeight || !target) return;
    auto* rect = OwnRect();
    // With a sizeDelta.y of 100, a group preferring 80 and now 60 high, the result is 100 + 80 -
    // 60 = 120, or 110 if maxValue.y is 110. Once the group has its preferred height the sum no
    // longer changes, and the next line ends the cycle.
    float h = ClampAxis(rect->sizeDelta.y + target->preferredHeight() - TargetSize(1), 1);
    if (Approximately(h, rect->sizeDelta.y)) return;
    m_Tracker.Add(*this, *rect, DrivenTransformProperties::SizeDeltaY);
    SetOwnSize(1, h);
}

void FollowLayoutElementPreferredSize::LateUpdate() {
    SelfSizingLayoutElement::LateUpdate();
    int children = transform().childCount();
    // The count is -1 until the first frame has run, so the initial children are recorded without
    // asking for a rebuild.
    if (lastChildCount_ >= 0 && children != lastChildCount_) SetDirty();
    lastChildCount_ = children;
}

// ---- TextLayoutElement ----

bool TextLayoutElement::ComputeValid() const {
    return static_cast<bool>(text) && GetComponent<platform::ui::RectTransform>();
}

void TextLayoutElement::SetLayoutHorizontal() {
    m_Tracker.Clear();
    if (!isValid() || !fitWidth || !text) return;
    auto* rect = OwnRect();
    float w = text->preferredWidth();
    if (Approximately(w, rect->sizeDelta.x)) return;
    m_Tracker.Add(*this, *rect, DrivenTransformProperties::SizeDeltaX);
    SetOwnSize(0, ClampAxis(w, 0));
}

void TextLayoutElement::SetLayoutVertical() {
    if (!isValid() || !fitHeight || !text) return;
    auto* rect = OwnRect();
    // Added without clearing the tracker, which would drop the width claim made in the horizontal
    // step.
    m_Tracker.Add(*this, *rect, DrivenTransformProperties::SizeDeltaY);
    // A preferred height of 30 with a minValue.y of 40 gives 40. SetOwnSize signals a resize only
    // if the height really changes.
    SetOwnSize(1, ClampAxis(text->preferredHeight(), 1));
}

} // namespace ui

// Components that size their own UI rectangle in the layout pass, between a minimum and an
// optional maximum per axis (a maximum of 0 or below means none), claiming the sizes they drive:
//   TextLayoutElement                  as wide and as tall as a text label's preferred size
//   FollowLayoutElementPreferredSize   grows or shrinks by what a layout group inside it lacks or
//                                      has in excess, so that the group gets its preferred size
// The references are checked when the component is enabled; later changes count from the next enable.
#pragma once

#include "platform/async/Task.h"
#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"

namespace ui {

class SelfSizingLayoutElement : public platform::Component, public platform::ui::ILayoutSelfController {
public:
    bool fitWidth = false;
    bool fitHeight = false;
    platform::Vector2 maxValue;
    platform::Vector2 minValue;

    bool isValid() const { return isValid_; }
    const platform::ui::DrivenRectTransformTracker& Tracker() const { return m_Tracker; }

    // The engine's call when the own rectangle's size changed.
    virtual void OnRectTransformDimensionsChange() { SetDirty(); }
    void SetDirty();

    // v within min and (when above 0) max.
    static float Clamp(float v, float min, float max);
    static bool Approximately(float a, float b);

protected:
    SelfSizingLayoutElement() = default;
    SelfSizingLayoutElement(const SelfSizingLayoutElement& other);

    void OnEnable() override;
    void OnDisable() override;
    // Stands in for the engine's resize events: compares the size each frame.
    void LateUpdate() override;

    virtual bool ComputeValid() const = 0;
    // Sets the own size along `axis` and tells the layout, as a resize does.
    void SetOwnSize(int axis, float size);
    platform::ui::RectTransform* OwnRect();
    float ClampAxis(float v, int axis) const { return Clamp(v, axis == 0 ? minValue.x : minValue.y, axis == 0 ? maxValue.x : maxValue.y); }

    platform::ui::DrivenRectTransformTracker m_Tracker;

private:
    platform::Task<> MarkAtEndOfFrame();

    platform::Ref<platform::ui::RectTransform> m_Rect;
    bool isValid_ = false;
    platform::Vector2 lastSize_;
};

class FollowLayoutElementPreferredSize : public platform::Cloneable<FollowLayoutElementPreferredSize, SelfSizingLayoutElement> {
public:
    platform::Ref<platform::ui::HorizontalOrVerticalLayoutGroup> target;
    // The group's rectangle; the group's own one when left empty.
    platform::Ref<platform::ui::RectTransform> targetRect;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

protected:
    bool ComputeValid() const override;
    void LateUpdate() override;

private:
    float TargetSize(int axis) const;
    int lastChildCount_ = -1;
};

class TextLayoutElement : public platform::Cloneable<TextLayoutElement, SelfSizingLayoutElement> {
public:
    platform::Ref<platform::ui::Text> text;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

protected:
    bool ComputeValid() const override;
};

} // namespace ui

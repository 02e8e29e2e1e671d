/*
 * Stateless helpers that act directly on the objects passed to them; the view and presenter
 * arguments of the last two go unused.
 */
#include "ui/root/ExtensionMethod.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"

namespace ui {

void ExtensionMethod::OnRemoveButtonListener(platform::Component& view) {
    for (auto& button : view.GetComponentsInChildren<platform::ui::Button>(false)) button->onClick.Clear();
}

bool ExtensionMethod::CheckObjectOnBound(const BaseView&, const platform::Bounds& b, const platform::Bounds& g) {
    // Inclusive comparisons make touching faces count: x ranges 0 to 1 and 1 to 2 meet at 1, yet a
    // gap on one axis gives false.
    return b.min.x <= g.max.x && b.max.x >= g.min.x && b.min.y <= g.max.y && b.max.y >= g.min.y && b.min.z <= g.max.z &&
           b.max.z >= g.min.z;
}

void ExtensionMethod::FillChildWidthWithParentWidth(const IUIPresenter&, platform::ui::RectTransform& childRect,
                                                     const platform::ui::RectTransform& parentRect) {
    childRect.sizeDelta = {parentRect.rect().width, childRect.sizeDelta.y};
}

} // namespace ui

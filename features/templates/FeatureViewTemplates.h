// The view bases of the feature template's screens, popups and items. They add nothing to the
// kit's views; the presenter templates name them to say which views they drive.
#pragma once

#include "platform/engine/Component.h"
#include "ui/items/ItemPresenters.h"
#include "ui/views/BaseView.h"

namespace features {

class FeatureBaseScreenViewTemplate : public platform::Cloneable<FeatureBaseScreenViewTemplate, ui::BaseView> {};

class FeatureBasePopupViewTemplate : public platform::Cloneable<FeatureBasePopupViewTemplate, ui::BaseView> {};

// Only its subclasses go on objects.
class FeatureBaseItemViewTemplate : public ui::UIItemView {
protected:
    FeatureBaseItemViewTemplate() = default;
    FeatureBaseItemViewTemplate(const FeatureBaseItemViewTemplate&) = default;
};

} // namespace features

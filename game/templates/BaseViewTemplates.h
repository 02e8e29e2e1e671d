// The view bases of every game screen, popup and list item, over the feature template's views.
#pragma once

#include "features/templates/FeatureViewTemplates.h"
#include "platform/engine/Component.h"

namespace game {

class BaseScreenViewTemplate : public platform::Cloneable<BaseScreenViewTemplate, features::FeatureBaseScreenViewTemplate> {};

class BasePopupViewViewTemplate
    : public platform::Cloneable<BasePopupViewViewTemplate, features::FeatureBasePopupViewTemplate> {};

// Only its subclasses go on objects.
class BaseItemViewTemplate : public features::FeatureBaseItemViewTemplate {
protected:
    BaseItemViewTemplate() = default;
    BaseItemViewTemplate(const BaseItemViewTemplate&) = default;
};

} // namespace game

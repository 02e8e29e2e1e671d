// FeatureFlyingAnimationView: marks a place on the UI that reward items can fly to (a currency
// counter, for one). The items land on its target transform, or on its own transform when no
// target is set.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace features {

class FeatureFlyingAnimationView : public platform::Cloneable<FeatureFlyingAnimationView> {
public:
    platform::Ref<platform::Transform> targetFlyingAnimation;

    platform::Ref<platform::Transform> TargetFlyingAnimation() const {
        return targetFlyingAnimation ? targetFlyingAnimation : platform::Ref<platform::Transform>(&transform());
    }

    // What a flight of granted currency looks for: the currency a target counts (none for a
    // plain target) and the object the items land on (none: the target itself).
    virtual std::string FlyingCurrencyKey() const { return {}; }
    virtual platform::Ref<platform::GameObject> FlyingCurrencyIcon() const { return {}; }
};

} // namespace features

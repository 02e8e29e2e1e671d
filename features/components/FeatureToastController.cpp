/*
 * Shows one reusable toast object: each call hides it, stops its running tween, moves it under the
 * chosen anchor, sets the text and starts a new rise that hides it at the end.
 */
#include "features/components/FeatureToastController.h"

#include "platform/anim/tween/Tween.h"
#include "platform/engine/Transform.h"

namespace features {

platform::Ref<platform::GameObject> FeatureToastController::GetParentObj(ToastPosition position) const {
    switch (position) {
    case ToastPosition::Top: return topObj;
    case ToastPosition::Center: return centerObj;
    default: return bottomObj;
    }
}

void FeatureToastController::ShowToast(const std::string& message, float offsetX, float offsetY, ToastPosition position) {
    // A toast is a courtesy: a missing or half-configured object must not break the caller.
    try {
        if (!toastObj) return;
        platform::GameObject& toast = *toastObj;
        toast.SetActive(false);
        // Must come before the new tween starts, or the earlier one's completion could hide the
        // new message too soon.
        platform::tween::TweenManager::Kill(toast);
        platform::Ref<platform::GameObject> parent = GetParentObj(position);
        platform::Transform* t = &toast.transform();
        t->SetParent(parent ? &parent->transform() : nullptr, false);
        t->SetLocalPosition({offsetX, offsetY, 0});
        if (txtToast) txtToast->SetText(message);
        toast.SetActive(true);
        platform::Ref<platform::GameObject> target = toastObj;
        // RiseTo is an end position, not a distance: an offsetY of 30 leaves 70 units to travel.
        auto rise = platform::tween::To<float>([t] { return t->localPosition().y; },
                                               [t](float y) {
                                                   auto p = t->localPosition();
                                                   p.y = y;
                                                   t->SetLocalPosition(p);
                                               },
                                               RiseTo, RiseSeconds);
        // The tween's lambdas hold a raw transform pointer, so the tween is tied to the object
        // that owns it.
        rise->SetLink(toast);
        rise->SetUpdate(true).OnComplete([target] {
            if (target) target->SetActive(false);
        });
    } catch (...) {
    }
}

} // namespace features

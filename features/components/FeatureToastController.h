// The scene's toast: a short text shown under the bottom, top or centre anchor that rises and
// disappears in one second of real time. Placed on a scene object and configured there; the
// feature installers bind the scene's instance so services (the ads facade) can show messages.
// A new toast cuts the previous one short. ShowToast never throws.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace features {

enum class ToastPosition : int32_t { Bottom = 0, Top = 1, Center = 2 };

class FeatureToastController : public platform::Cloneable<FeatureToastController> {
public:
    // How far up the toast travels (local y) and for how long, in seconds of real time.
    static constexpr float RiseTo = 100.0f;
    static constexpr float RiseSeconds = 1.0f;

    platform::Ref<platform::GameObject> bottomObj;
    platform::Ref<platform::GameObject> topObj;
    platform::Ref<platform::GameObject> centerObj;
    platform::Ref<platform::GameObject> toastObj;
    platform::Ref<platform::ui::Text> txtToast;

    void ShowToast(const std::string& message, float offsetX = 0, float offsetY = 0,
                   ToastPosition position = ToastPosition::Bottom);
    // The anchor of `position`; any value other than Top and Center gives the bottom anchor.
    platform::Ref<platform::GameObject> GetParentObj(ToastPosition position) const;
};

} // namespace features

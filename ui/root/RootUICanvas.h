// RootUICanvas: a scene's UI root with its three layers (screens, parked closed views, overlay
// popups) and the camera that renders the UI. A layer left unset is the root's own object.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

namespace ui {

class RootUICanvas : public platform::Cloneable<RootUICanvas> {
public:
    platform::Ref<platform::Transform> rootUIShowTransform;
    platform::Ref<platform::Transform> rootUIClosedTransform;
    platform::Ref<platform::Transform> rootUIOverlayTransform;
    platform::Ref<platform::GameObject> uiCamera;

    // A layer not set yet reads as the root's own object, so the answer does not depend on whether
    // the root has woken before the scene's installer asks.
    platform::Ref<platform::Transform> RootUIShowTransform() const { return OrOwn(rootUIShowTransform); }
    platform::Ref<platform::Transform> RootUIClosedTransform() const { return OrOwn(rootUIClosedTransform); }
    platform::Ref<platform::Transform> RootUIOverlayTransform() const { return OrOwn(rootUIOverlayTransform); }
    const platform::Ref<platform::GameObject>& UICamera() const { return uiCamera; }

protected:
    void Awake() override;

private:
    platform::Ref<platform::Transform> OrOwn(const platform::Ref<platform::Transform>& layer) const {
        return layer ? layer : platform::Ref<platform::Transform>(&transform());
    }
};

} // namespace ui

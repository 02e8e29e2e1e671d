/*
 * Awake writes the fallback into the public fields, so direct readers also get a layer; assigned
 * ones are kept.
 */
#include "ui/root/RootUICanvas.h"

#include "platform/engine/GameObject.h"

namespace ui {

void RootUICanvas::Awake() {
    platform::Ref<platform::Transform> own(&transform());
    if (!rootUIShowTransform) rootUIShowTransform = own;
    if (!rootUIClosedTransform) rootUIClosedTransform = own;
    if (!rootUIOverlayTransform) rootUIOverlayTransform = own;
}

} // namespace ui

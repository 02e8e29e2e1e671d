/*
 * Implements a label that sets its text on waking and a rotation scaled by frame time.
 */
#include "features/components/SceneComponents.h"

#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace features {

void FeatureGameVersion::Awake() {
    if (txtVersion) txtVersion->SetText(BuildInfo);
    gameObject().SetActive(false);
}

void FeatureAutoRotate::Update() {
    // With the default speed of 50, a frame of 0.02 seconds gives 1, so z turns by one degree.
    float step = Speed * platform::Time::deltaTime();
    platform::Transform& t = transform();
    platform::Vector3 e = t.localEulerAngles();
    t.SetLocalEulerAngles({e.x + RotationSpeed.x * step, e.y + RotationSpeed.y * step, e.z + RotationSpeed.z * step});
}

} // namespace features

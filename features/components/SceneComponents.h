// Small components placed on scene objects that act on their own: a build label that fills in
// its text and hides itself when it wakes, and a continuous rotation.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"
#include "platform/ui/Text.h"

namespace features {

class FeatureGameVersion : public platform::Cloneable<FeatureGameVersion> {
public:
    std::string BuildInfo = "Engine: Groovlin headless engine | Version: 1.0.0 | Build: 46 | Built: 12/13/2024 11:36:54 AM";
    platform::Ref<platform::ui::Text> txtVersion;

protected:
    // Stays hidden until something activates it (a debug panel, for one).
    void Awake() override;
};

// Turns its object about its own axes by RotationSpeed * Speed degrees per second of game time.
class FeatureAutoRotate : public platform::Cloneable<FeatureAutoRotate> {
public:
    platform::Vector3 RotationSpeed{0, 0, 1};
    float Speed = 50;

protected:
    void Update() override;
};

} // namespace features

// An on-screen label of the smoothed frame time and frame rate, drawn in the GUI pass. It hides its
// object when it starts, so it shows only once something activates that object again.
#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace foundation {

class Fps : public platform::Cloneable<Fps> {
public:
    Fps() = default;
    // A copy draws through a pass of its own.
    Fps(const Fps& other);

    // Smoothed frame time in seconds.
    float deltaTime = 0;
    // Colour of the label.
    platform::Color c{1, 0, 0, 1};

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGUI();

    int guiPass_ = 0;
};

} // namespace foundation

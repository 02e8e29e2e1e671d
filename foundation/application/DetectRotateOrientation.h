// Reports device orientation changes to the console, checking ten times per second of game time.
#pragma once

#include "platform/async/Task.h"
#include "platform/engine/Application.h"
#include "platform/engine/Component.h"
#include "platform/reactive/ReactiveProperty.h"

namespace foundation {

class DetectRotateOrientation : public platform::Cloneable<DetectRotateOrientation> {
public:
    platform::ReactiveProperty<platform::DeviceOrientation> state;
    bool isAlive = false;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    platform::Task<> CheckOrientation();
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(false);
};

} // namespace foundation

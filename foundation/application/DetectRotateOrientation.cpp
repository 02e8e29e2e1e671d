/*
 * Polls the device orientation and logs its changes. Awake records the starting orientation and
 * launches the polling routine without awaiting it; OnDestroy clears the shared flag, which ends
 * the loop at its next test.
 */
#include "foundation/application/DetectRotateOrientation.h"

#include "platform/async/Awaitables.h"
#include "platform/core/Console.h"

namespace foundation {

void DetectRotateOrientation::Awake() {
    // The flags must be set before the routine first tests them, or the loop would end without a
    // single check.
    isAlive = true;
    *alive_ = true;
    state = platform::ReactiveProperty<platform::DeviceOrientation>(platform::Application::deviceOrientation());
    CheckOrientation().Forget();
}

void DetectRotateOrientation::OnDestroy() {
    isAlive = false;
    *alive_ = false;
}

platform::Task<> DetectRotateOrientation::CheckOrientation() {
    // The routine outlives nothing: it holds its own flag, so it stops safely after the component is gone.
    auto alive = alive_;
    // From here the loop uses locals instead of members, since the component may be gone when a
    // delay ends.
    auto property = state;
    platform::Console::Info("Start Detect Orientation");
    while (*alive) {
        auto current = platform::Application::deviceOrientation();
        if (property.Value() != current) {
            property.SetValue(current);
            platform::Console::Info(std::string("Change Device Orientation = ") + platform::ToString(current) +
                                    " Screen Orientation = " +
                                    platform::ToString(platform::Application::screenOrientation()));
        }
        co_await platform::Delay(0.1f);
    }
}

} // namespace foundation

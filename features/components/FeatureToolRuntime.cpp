/*
 * Checks the pointer and touch count on each update and toggles the developer console when both
 * fit; the console must sit on the same object, since the lookup result is used unchecked.
 */
#include "features/components/FeatureToolRuntime.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"

namespace features {

platform::Ref<platform::ui::DeveloperConsole> FeatureToolRuntime::DebugConsole() {
    if (!debugConsole) debugConsole = GetComponent<platform::ui::DeveloperConsole>();
    return debugConsole;
}

void FeatureToolRuntime::Update() {
    if (!platform::Input::GetMouseButtonDown(0) || platform::Input::touchDownCount() < GestureTouches) return;
    auto console = DebugConsole();
    if (console->IsActive()) console->Deactivate();
    else console->Activate(true);
}

} // namespace features

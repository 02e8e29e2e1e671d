// The developer console's gesture, placed on the console's object: pressing the primary pointer
// button while more than four fingers are on the screen opens the console with the input focus,
// or closes it when it is open. Only the frame of the press counts, not a press held on.
#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/DeveloperConsole.h"

namespace features {

class FeatureToolRuntime : public platform::Cloneable<FeatureToolRuntime> {
public:
    static constexpr int GestureTouches = 5;

    // The console on the same object, looked up on first use and kept.
    platform::Ref<platform::ui::DeveloperConsole> DebugConsole();

protected:
    void Update() override;

private:
    platform::Ref<platform::ui::DeveloperConsole> debugConsole;
};

} // namespace features

// A label component that writes the build stamp into the text label of its object when it
// starts, then hides its object until something shows it again.
#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/Text.h"

namespace foundation {

class GameInfoView : public platform::Cloneable<GameInfoView> {
public:
    platform::Ref<platform::ui::Text> gameInfoText;

protected:
    void Awake() override;
    void Start() override;
};

} // namespace foundation

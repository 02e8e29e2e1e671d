// How the game's popups show their panel: scaled in from nothing when they bind and out to
// nothing before they close, on real time so a stopped game time does not hold them.
#pragma once

#include "platform/async/Task.h"
#include "platform/engine/GameObject.h"

namespace game {

inline constexpr float PanelInSeconds = 0.3f;
inline constexpr float PanelOutSeconds = 0.2f;

// Scale 0 at once, then to 1 with a back ease-out. Nothing happens without a panel.
void ScalePanelIn(const platform::Ref<platform::GameObject>& panel);
// To 0 with a back ease-in; complete when the panel is at 0 or gone.
platform::Task<> ScalePanelOut(platform::Ref<platform::GameObject> panel);

} // namespace game

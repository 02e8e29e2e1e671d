/*
 * Scales a popup's panel between zero and full size, each direction first killing the panel's
 * tweens so that opening and closing do not compete.
 */
#include "game/popups/PanelTweens.h"

#include "platform/anim/tween/Tween.h"
#include "platform/async/Awaitables.h"

namespace game {

namespace tween = platform::tween;

void ScalePanelIn(const platform::Ref<platform::GameObject>& panel) {
    if (!panel) return;
    tween::TweenManager::Kill(*panel);
    panel->transform().SetLocalScale(platform::Vector3{0, 0, 0});
    auto t = tween::DOScale(panel->transform(), 1.0f, PanelInSeconds);
    t->SetEase(tween::Ease::OutBack).SetUpdate(true).SetLink(*panel);
}

platform::Task<> ScalePanelOut(platform::Ref<platform::GameObject> panel) {
    if (!panel) co_return;
    tween::TweenManager::Kill(*panel);
    // Starts from the current scale, so a panel closed halfway through its opening shrinks from
    // there.
    auto t = tween::DOScale(panel->transform(), 0.0f, PanelOutSeconds);
    t->SetEase(tween::Ease::InBack).SetUpdate(true).SetLink(*panel);
    // Named: GCC 12 destroys a capturing temporary of a co_await expression twice.
    auto done = [t] { return !t->IsActive(); };
    // The link ends the tween with its panel, so a destroyed panel also ends this wait.
    co_await platform::WaitUntil(done);
}

} // namespace game

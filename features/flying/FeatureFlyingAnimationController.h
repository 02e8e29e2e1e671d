// FeatureFlyingAnimationController: the collection animation of a reward. A burst of items from
// the item template's pool bounces over the UI rectangle that granted the reward, then the items
// fly one after another to a target and go back to their pool. Everything runs on real time, so
// a time scale of 0 (a paused game) does not hold it up. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "features/flying/FeatureFlyingAnimationView.h"
#include "foundation/assets/IGameAssets.h"
#include "platform/async/Task.h"
#include "platform/di/Deps.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "ui/root/RootUICanvas.h"
#include "ui/screenflow/IScreenManager.h"

namespace features {

class FeatureFlyingAnimationController {
public:
    using Inject = platform::di::Deps<ui::IScreenManager, foundation::IGameAssets>;
    FeatureFlyingAnimationController(std::shared_ptr<ui::IScreenManager> screenManager,
                                     std::shared_ptr<foundation::IGameAssets> gameAssets);

    // Seconds of the bounce, its vibrato and elasticity, and seconds between two departures.
    float FlyPunchTime = 0.5f;
    int FlyPunchVibrator = 2;
    float FlyElasticPositionScale = 0.5f;
    float DelayFlyTargetTimePerItem = 0.08f;

    static constexpr std::string_view PrefabName = "FeatureFlyingAnimationItem";

    // Bursts a random number of items in [minAmount, maxAmount) from `startPointRect` and flies
    // them, timeAnim seconds each, to `target`, or else to the first active marker of type T
    // under the UI root. Completes when the burst has bounced and the last departure's flight
    // time has passed (the items may still be landing); at once when there is nowhere to fly
    // from or to. `prefabName` is the item template's asset key (the default one when empty);
    // each item's bounce is its own position times `flyPunchPositionFactor`. A failed template
    // load fails the task.
    template <class T = FeatureFlyingAnimationView>
        requires std::is_base_of_v<FeatureFlyingAnimationView, T>
    platform::Task<> PlayAnimation(platform::Ref<platform::ui::RectTransform> startPointRect, int minAmount,
                                   int maxAmount, float timeAnim, platform::Ref<platform::ui::RectTransform> target,
                                   std::string prefabName, float flyPunchPositionFactor) {
        std::optional<platform::Vector3> endPoint;
        if (target) {
            endPoint = target->transform().position();
        } else if (auto marker = FindMarker<T>()) {
            if (auto to = marker->TargetFlyingAnimation()) endPoint = to->position();
        }
        return Play(endPoint, std::move(startPointRect), minAmount, maxAmount, timeAnim, std::move(prefabName),
                    flyPunchPositionFactor);
    }

    // The flight: every item in order waits delayFlyingTime seconds, then flies to endUiPos in
    // timeAnim seconds (back-in easing) and is recycled to its pool when it lands.
    platform::Task<> DoFlyingItems(std::vector<platform::Ref<platform::GameObject>> listItem, float delayFlyingTime,
                                   platform::Vector3 endUiPos, float timeAnim);

    // A temporary object under the UI root's overlay layer covering `startPointRect` with a 2D box
    // area of its size; none without a UI root.
    platform::Ref<platform::GameObject> CreateTempBoxCollider(const platform::ui::RectTransform& startPointRect);

private:
    template <class T>
    platform::Ref<T> FindMarker() const {
        auto root = screenManager_->GetRootUICanvas();
        if (!root) return {};
        auto found = root->gameObject().template GetComponentsInChildren<T>(false);
        return found.empty() ? platform::Ref<T>() : found.front();
    }
    platform::Ref<platform::Transform> OverlayLayer() const;
    platform::Task<> Play(std::optional<platform::Vector3> endPoint, platform::Ref<platform::ui::RectTransform> startPointRect,
                          int minAmount, int maxAmount, float timeAnim, std::string prefabName,
                          float flyPunchPositionFactor);

    std::shared_ptr<ui::IScreenManager> screenManager_;
    std::shared_ptr<foundation::IGameAssets> gameAssets_;
};

} // namespace features

/*
 * Plays a reward burst in two stages. The first loads the item template, scatters pooled copies
 * over the start rectangle and lets them bounce; the second sends them to the end point one by one
 * and recycles each on landing. The second stage runs detached, so the task of the first can end
 * while items are still in the air. The end point is a plain position taken before the load,
 * whereas the start rectangle and the overlay are checked again after it.
 */
#include "features/flying/FeatureFlyingAnimationController.h"

#include <algorithm>

#include "features/extension/FeatureExtension.h"
#include "foundation/pool/ObjectPoolExtensions.h"
#include "platform/anim/tween/Tween.h"
#include "platform/async/Awaitables.h"
#include "platform/core/Random.h"
#include "platform/engine/BoxCollider2D.h"

namespace features {

using platform::GameObject;
using platform::Ref;
using platform::Vector3;

FeatureFlyingAnimationController::FeatureFlyingAnimationController(std::shared_ptr<ui::IScreenManager> screenManager,
                                                                   std::shared_ptr<foundation::IGameAssets> gameAssets)
    : screenManager_(std::move(screenManager)), gameAssets_(std::move(gameAssets)) {}

Ref<platform::Transform> FeatureFlyingAnimationController::OverlayLayer() const {
    auto root = screenManager_->GetRootUICanvas();
    return root ? root->RootUIOverlayTransform() : Ref<platform::Transform>();
}

// The box collider exists only to give the burst its area, so its size is set along with the
// rectangle's. The caller destroys the object.
Ref<GameObject> FeatureFlyingAnimationController::CreateTempBoxCollider(const platform::ui::RectTransform& startPointRect) {
    auto overlay = OverlayLayer();
    if (!overlay) return {};
    auto& area = GameObject::Create("TempBoxCollider", overlay.Get());
    area.transform().SetLocalScale(Vector3::one());
    auto rect = platform::ui::EnsureRect(area);
    platform::Vector2 size{startPointRect.rect().width, startPointRect.rect().height};
    rect->sizeDelta = size;
    area.transform().SetPosition(startPointRect.transform().position());
    area.AddComponent<platform::BoxCollider2D>()->size = size;
    return Ref<GameObject>(area);
}

platform::Task<> FeatureFlyingAnimationController::Play(std::optional<Vector3> endPoint,
                                                        Ref<platform::ui::RectTransform> startPointRect, int minAmount,
                                                        int maxAmount, float timeAnim, std::string prefabName,
                                                        float flyPunchPositionFactor) {
    // An end point is required even when the random count turns out to be 0.
    if (!endPoint || !startPointRect) co_return;
    // An empty range (min >= max) is an empty burst, not a burst of min items.
    int count = maxAmount > minAmount ? platform::Random::Range(minAmount, maxAmount) : 0;
    std::string key = prefabName.empty() ? std::string(PrefabName) : std::move(prefabName);
    auto load = gameAssets_->LoadAssetAsync<GameObject>(key, true, "");
    Ref<GameObject> prefab = co_await load;
    // The screen may have gone while the template loaded: nothing left to burst from.
    auto overlay = OverlayLayer();
    if (!prefab || !startPointRect || !overlay) co_return;

    // The overlay was checked just above with no suspension since, so the area is not null here.
    auto area = CreateTempBoxCollider(*startPointRect);
    // Held by value, so the points can still be drawn from it whatever happens to the area object.
    platform::Bounds bounds = area->GetComponent<platform::BoxCollider2D>()->bounds();
    std::vector<Ref<GameObject>> items;
    items.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        Vector3 point = FeatureExtension::RandomPointInBounds(bounds);
        Ref<GameObject> item = foundation::ObjectPoolExtensions::Spawn(prefab, overlay.Get(), point);
        item->transform().SetLocalScale(Vector3::one());
        item->transform().SetPosition(point);
        // The punch vector is read from the item's position, so the position must be set first.
        // With a factor of 0.1, an item at (200, 100, 0) is punched by (20, 10, 0).
        platform::tween::DOPunchPosition(item->transform(), item->transform().position() * flyPunchPositionFactor,
                                         FlyPunchTime, FlyPunchVibrator, FlyElasticPositionScale)
            ->SetUpdate(true);
        items.push_back(item);
    }
    platform::Destroy(area);

    // Waits for half the bounce only. With the default times the first item leaves at 0.25 + 0.08
    // = 0.33 s, cutting its 0.5 s bounce short, while the fourth leaves at about 0.57 s, after its
    // bounce is over.
    co_await platform::Delay(FlyPunchTime * 0.5, platform::DelayType::Realtime);
    DoFlyingItems(std::move(items), DelayFlyTargetTimePerItem, *endPoint, timeAnim).Forget();
    // Covers one departure delay and one flight, whatever the item count: 1.08 s for a timeAnim of
    // 1.
    co_await platform::Delay(DelayFlyTargetTimePerItem + timeAnim, platform::DelayType::Realtime);
}

platform::Task<> FeatureFlyingAnimationController::DoFlyingItems(std::vector<Ref<GameObject>> listItem,
                                                                 float delayFlyingTime, Vector3 endUiPos, float timeAnim) {
    for (auto& item : listItem) {
        co_await platform::Delay(delayFlyingTime, platform::DelayType::Realtime);
        if (!item) continue;  // gone with its scene
        // The flight takes the position over from the bounce; a bounce left running would go on
        // moving the item after it landed and went back to its pool.
        platform::tween::TweenManager::Kill(*item);
        // The landing callback can run after this coroutine and its list are gone, so it holds its
        // own reference.
        Ref<GameObject> flying = item;
        platform::tween::DOMove(item->transform(), endUiPos, timeAnim)
            ->SetEase(platform::tween::Ease::InBack)
            .SetUpdate(true)
            .OnComplete([flying] {
                if (flying && foundation::ObjectPoolManager::Instance()) foundation::ObjectPoolExtensions::Recycle(flying);
            });
    }
}

} // namespace features

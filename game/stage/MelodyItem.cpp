/*
 * Drives one tray item from binding to drop. The view only passes pointer events to four handlers,
 * which the presenter installs on binding and clears on disposal. A press on a locked item leads
 * to the rewarded ad, while a drag passes through BeginDrag, Drag and EndDrag, each of which
 * checks CanDrag anew. Both paths finish in CheckButtonStatus, which derives the overlays from the
 * model and the saved progress, so it can be called at any time.
 */
#include "game/stage/MelodyItem.h"

#include "game/progress/GameProgressDataController.h"
#include "platform/async/Awaitables.h"
#include "platform/ui/RectTransform.h"
#include "ui/root/RootUICanvas.h"

namespace game {

using platform::Ref;
using platform::ui::PointerEventData;

namespace {
// Handlers are empty before the first binding and after Dispose, so an event arriving then is
// dropped.
void Forward(const MelodyItemView::PointerHandler& handler, PointerEventData& eventData) {
    if (handler) handler(eventData);
}
} // namespace

void MelodyItemView::OnPointerDown(PointerEventData& eventData) { Forward(OnClick, eventData); }

// The item gets a canvas of its own with overridden sorting, which draws it over its neighbours
// while it moves. An existing canvas is reused, since a second one is not wanted on the same
// object.
void MelodyItemView::OnBeginDrag(PointerEventData& eventData) {
    Forward(BeginDrag, eventData);
    auto canvas = GetComponent<platform::ui::Canvas>();
    if (!canvas) canvas = gameObject().AddComponent<platform::ui::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = LiftedSortingOrder;
}

void MelodyItemView::OnDrag(PointerEventData& eventData) { Forward(Drag, eventData); }

// The handler is called before the canvas is removed, so the presenter hears of the drop while the
// item is still lifted.
void MelodyItemView::OnEndDrag(PointerEventData& eventData) {
    Forward(EndDrag, eventData);
    if (auto canvas = GetComponent<platform::ui::Canvas>()) platform::Destroy(canvas.Get());
}

MelodyItemPresenter::MelodyItemPresenter(std::shared_ptr<platform::di::SignalBus> signalBus,
                                         std::shared_ptr<foundation::IGameAssets> gameAssets,
                                         std::shared_ptr<ui::LoadImageHelper> loadImageHelper_,
                                         std::shared_ptr<GameProgressDataController> gameProgressDataController_,
                                         std::shared_ptr<IGameAdsServices> adsServices_)
    : Base(std::move(signalBus), std::move(gameAssets)),
      loadImageHelper(std::move(loadImageHelper_)),
      gameProgressDataController(std::move(gameProgressDataController_)),
      adsServices(std::move(adsServices_)) {}

// Returns without waiting for the icon; the rest of the binding finishes in BindRoutine.
void MelodyItemPresenter::BindData(const MelodyItemModelPtr& item) { BindRoutine(item).Forget(); }

platform::Task<> MelodyItemPresenter::BindRoutine(MelodyItemModelPtr item) {
    // Keeps the presenter alive while the sprite load is awaited.
    auto self = shared_from_this();
    // Numbers this binding. If binding 1 is still loading when binding 2 starts, 1 no longer
    // equals 2 after the await, and the older routine ends without touching the icon or the base.
    int generation = ++bindGeneration;
    for (auto& root : platform::FindObjectsOfType<ui::RootUICanvas>())
        if (root->gameObject().name() == "RootUICanvas") raycaster = root->GetComponent<platform::ui::Canvas>();
    if (auto view = View()) {
        std::weak_ptr<MelodyItemPresenter> weak = self;
        // Turns a member function into a view handler. It holds the presenter weakly, so the
        // view's handlers do not keep it alive.
        auto forward = [weak](void (MelodyItemPresenter::*op)(PointerEventData&)) {
            return [weak, op](PointerEventData& e) {
                if (auto p = weak.lock()) ((*p).*op)(e);
            };
        };
        view->OnClick = forward(&MelodyItemPresenter::OnClick);
        view->BeginDrag = forward(&MelodyItemPresenter::BeginDrag);
        view->Drag = forward(&MelodyItemPresenter::Drag);
        view->EndDrag = forward(&MelodyItemPresenter::EndDrag);
    }
    // The model and overlays are set before the await, so the item already shows the right state
    // while its icon loads.
    model = std::move(item);
    CheckButtonStatus();
    if (model) {
        auto sprite = co_await loadImageHelper->LoadLocalSprite(model->IconPath);
        // A newer binding, or a view that went, owns the icon now.
        if (generation != bindGeneration) co_return;
        // The view is fetched again because it may have gone during the load.
        if (auto view = View(); view && view->icon) {
            view->icon->SetSprite(sprite);
            if (sprite) platform::ui::EnsureRect(view->icon->gameObject())->sizeDelta = sprite->size;
        }
    }
    Base::BindData(model);
}

void MelodyItemPresenter::Dispose() {
    // Makes a load still in flight fail its generation check, so it cannot write to the view after
    // disposal.
    ++bindGeneration;
    if (auto view = View()) view->OnClick = view->BeginDrag = view->Drag = view->EndDrag = nullptr;
    Base::Dispose();
}

void MelodyItemPresenter::CheckButtonStatus() {
    auto view = View();
    if (!view || !model) return;
    if (view->darkFadeLayer) view->darkFadeLayer->gameObject().SetActive(model->ButtonStatus != features::ButtonStatus::On);
    if (view->lockImage) {
        // The lock's parent object is switched when there is one, so whatever surrounds the lock
        // image appears and disappears with it.
        auto* lock = view->lockImage->transform().parent();
        bool locked = !gameProgressDataController->IsCharacterUnlocked(model->CharacterId);
        (lock ? lock->gameObject() : view->lockImage->gameObject()).SetActive(locked);
    }
}

void MelodyItemPresenter::OnClick(PointerEventData&) {
    // An unlocked item ignores the press, leaving it free to begin a drag.
    if (!model || gameProgressDataController->IsCharacterUnlocked(model->CharacterId)) return;
    // The callback may run long after this call, so it takes its own copy of the id and a shared
    // hold on the progress, but only a weak one on the presenter.
    std::weak_ptr<MelodyItemPresenter> weak = shared_from_this();
    std::string id = model->CharacterId;
    auto progress = gameProgressDataController;
    adsServices->ShowRewardedAd(
        UnlockCharacterPlacement,
        [weak, progress, id] {
            // The unlock is earned even when the tray has gone meanwhile.
            progress->UnlockCharacter(id);
            // Reads the model bound at that moment, so the overlays stay right even if the item
            // now shows another character.
            if (auto self = weak.lock()) self->CheckButtonStatus();
        },
        {});
}

bool MelodyItemPresenter::CanDrag() {
    return model && model->ButtonStatus == features::ButtonStatus::On &&
           gameProgressDataController->IsCharacterUnlocked(model->CharacterId);
}

void MelodyItemPresenter::BeginDrag(PointerEventData&) {
    if (!CanDrag() || !View()) return;
    // Local to the parent, as is the tween in EndDragRoutine that brings the item back here.
    defaultPosition = View()->transform().localPosition();
}

void MelodyItemPresenter::Drag(PointerEventData& eventData) {
    if (!CanDrag() || !View()) return;
    auto* parent = View()->transform().parent();
    if (!parent) return;
    // The canvas maps screen pixels one to one onto world units.
    auto local = parent->InverseTransformPoint({eventData.position.x, eventData.position.y, 0});
    View()->transform().SetLocalPosition({local.x, local.y, 0});
}

void MelodyItemPresenter::EndDrag(PointerEventData& eventData) {
    if (!CanDrag()) return;
    EndDragRoutine(eventData).Forget();
}

// Walks the hits in the order given and lets the first one that is not skipped decide. With the
// hits own icon, slot, the slot is returned; with own icon, button, slot, the button ends the
// search and the result is empty. If no root canvas was found, the canvas filter is left out.
Ref<platform::GameObject> MelodyItemPresenter::CheckDragCompleteCondition(const PointerEventData& eventData) const {
    auto view = View();
    for (auto& hit : platform::ui::EventSystem::RaycastAll(eventData.position)) {
        if (view && hit->transform().IsChildOf(view->transform())) continue;
        if (raycaster && &hit->GetComponentInParent<platform::ui::Canvas>()->sortingCanvas() != raycaster.Get()) continue;
        // Only the topmost element counts.
        if (hit->gameObject().CompareTag(AgentTag)) return Ref<platform::GameObject>(hit->gameObject());
        return {};
    }
    return {};
}

// Takes the event by value, because a coroutine's reference parameter could outlive the caller's
// object.
platform::Task<> MelodyItemPresenter::EndDragRoutine(PointerEventData eventData) {
    auto self = shared_from_this();
    auto hitSlot = CheckDragCompleteCondition(eventData);
    // Holds the model through the callback, even if the item is bound to another one meanwhile.
    auto dropped = model;
    if (hitSlot && dropped && dropped->OnDragComplete) dropped->OnDragComplete(hitSlot, dropped);
    if (auto view = View()) {
        auto tween = platform::tween::DOLocalMove(view->transform(), defaultPosition, ReturnSeconds);
        tween->SetEase(platform::tween::Ease::OutQuad).SetLink(view->gameObject());
        // Waits for the tween to become inactive rather than for a fixed time, so a tween ended
        // early also releases the routine.
        auto back = [tween] { return !tween->IsActive(); };
        co_await platform::WaitUntil(back);
    }
    // Comes after the flight and picks up whatever status the drop left in the model.
    CheckButtonStatus();
}

} // namespace game

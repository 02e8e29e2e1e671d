/*
 * Turns touches, the mouse or direct calls into handler callbacks on UI objects. PointerDown
 * raycasts, picks the press and drag targets and stores them under the pointer id; PointerMove and
 * PointerUp work from that entry and ignore ids without one. Update, Click and Drag all go through
 * these three methods. Handlers run synchronously and may call back into the dispatcher, so the
 * order of storing, erasing and calling matters.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

namespace {
// Kept in the order of enabling, with the newest last; current() relies on that.
std::vector<Ref<EventSystem>>& Enabled() {
    static std::vector<Ref<EventSystem>> list;
    return list;
}

// Runs H's handler on the nearest object with one; the object that handled it, or none.
template <class H, class F>
Ref<GameObject> ExecuteHierarchy(const Ref<GameObject>& target, F&& call) {
    Ref<GameObject> handler = GetEventHandler<H>(target);
    if (!handler) return {};
    for (auto& c : handler->GetComponents<H>()) {
        auto comp = c.template As<Component>();
        // Checked again for each component, because an earlier handler in this loop may have
        // disabled a later one.
        if (!comp || !comp->isActiveAndEnabled()) continue;
        call(*c);
    }
    return handler;
}

// Unlike ExecuteHierarchy this does not climb: only the target's own components are called, and an
// empty target does nothing.
template <class H, class F>
void Execute(const Ref<GameObject>& target, F&& call) {
    if (!target) return;
    for (auto& c : target->GetComponents<H>()) {
        auto comp = c.template As<Component>();
        if (comp && comp->isActiveAndEnabled()) call(*c);
    }
}

// With nested masks the point must lie inside each of them; a mask without a RectTransform clips
// nothing.
bool InsideMasks(const GameObject& object, Vector2 point) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (!t->gameObject().GetComponent<RectMask2D>()) continue;
        auto rt = t->gameObject().GetComponent<RectTransform>();
        if (rt && !rt->ContainsScreenPoint(point)) return false;
    }
    return true;
}
} // namespace

Ref<EventSystem> EventSystem::current() {
    auto& list = Enabled();
    std::erase_if(list, [](const Ref<EventSystem>& e) { return !e; });
    return list.empty() ? Ref<EventSystem>() : list.back();
}

void EventSystem::OnEnable() {
    // Removing this dispatcher first avoids a duplicate entry and moves it to the end, which makes
    // it the current one.
    std::erase_if(Enabled(), [this](const Ref<EventSystem>& e) { return !e || e.Get() == this; });
    Enabled().push_back(Ref<EventSystem>(this));
}

void EventSystem::OnDisable() {
    std::erase_if(Enabled(), [this](const Ref<EventSystem>& e) { return !e || e.Get() == this; });
    CancelAll();
}

void EventSystem::CancelAll() {
    // A pointer held while input goes off is let go where it is, without a click.
    auto held = std::move(pointers_);
    // The map is emptied before any handler runs, so handlers already see these pointers as
    // released.
    pointers_.clear();
    for (auto& entry : held) {
        auto& data = entry.second;  // a plain reference: clang 14 lets no lambda capture a structured binding
        Execute<IPointerUpHandler>(data.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        if (data.dragging) Execute<IEndDragHandler>(data.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    // A button still held when input comes back is ignored until its next press.
    mouseDown_ = false;
}

// A graphic counts only if it is an active raycast target under a canvas, contains the point, has
// no group that turns raycasts off and is not clipped by a mask.
std::vector<Ref<Graphic>> EventSystem::RaycastAll(Vector2 point) {
    struct Hit {
        int order;
        size_t index;
        Ref<Graphic> graphic;
    };
    std::vector<Hit> hits;
    auto graphics = FindObjectsOfType<Graphic>();
    for (size_t i = 0; i < graphics.size(); ++i) {
        auto& g = graphics[i];
        if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
        auto canvas = g->GetComponentInParent<Canvas>();
        if (!canvas) continue;
        auto rt = g->GetComponent<RectTransform>();
        if (!rt || !rt->ContainsScreenPoint(point)) continue;
        if (!GroupStateOf(g->gameObject()).blocksRaycasts) continue;
        if (!InsideMasks(g->gameObject(), point)) continue;
        hits.push_back({canvas->sortingCanvas().sortingOrder, i, g});
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        // Higher sorting order first, then higher index. Hits given as (order, index) of (0, 3),
        // (1, 2) and (0, 9) come out as (1, 2), (0, 9), (0, 3).
        return a.order != b.order ? a.order > b.order : a.index > b.index;
    });
    std::vector<Ref<Graphic>> out;
    for (auto& h : hits) out.push_back(h.graphic);
    return out;
}

namespace {
// The topmost graphic hides those below it even when nothing on it or above it in the tree handles
// the event.
Ref<GameObject> TopmostAt(Vector2 point) {
    auto hits = EventSystem::RaycastAll(point);
    return hits.empty() ? Ref<GameObject>() : Ref<GameObject>(hits.front()->gameObject());
}
} // namespace

void EventSystem::PointerDown(int pointerId, Vector2 position) {
    if (!isActiveAndEnabled()) return;
    // A second press with an id that is still down first releases the old one, so its target gets
    // its pointer up.
    if (pointers_.count(pointerId)) PointerUp(pointerId, position);
    PointerEventData data;
    data.pointerId = pointerId;
    data.position = data.pressPosition = position;
    data.eligibleForClick = true;
    data.pointerCurrentRaycast = TopmostAt(position);
    data.pointerEnter = GetEventHandler<IPointerEnterHandler>(data.pointerCurrentRaycast);
    Execute<IPointerEnterHandler>(data.pointerEnter, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    Ref<GameObject> pressed =
        ExecuteHierarchy<IPointerDownHandler>(data.pointerCurrentRaycast, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // An object that handles clicks but not presses, such as a Button, still becomes the press
    // target; without this PointerUp would have nothing to match and no click would follow.
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(data.pointerCurrentRaycast);
    data.pointerPress = pressed;
    data.pointerDrag = GetEventHandler<IDragHandler>(data.pointerCurrentRaycast);
    // Stored only after the enter and down handlers have run, so changes they make to
    // eligibleForClick are kept, and IsPointerPressed does not yet report a new press to them.
    pointers_[pointerId] = data;
}

void EventSystem::PointerMove(int pointerId, Vector2 position) {
    if (!isActiveAndEnabled()) return;
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    PointerEventData& data = it->second;
    // Must come before the position is overwritten; delta is the step since the last event, not
    // since the press.
    data.delta = position - data.position;
    data.position = position;
    data.pointerCurrentRaycast = TopmostAt(position);
    if (!data.pointerDrag) return;
    if (!data.dragging) {
        Vector2 moved = position - data.pressPosition;
        // Measured from the press point, so small steps add up: with a threshold of 10, moves of 3
        // pixels in one direction start the drag on the fourth, at 12.
        if (std::sqrt(moved.x * moved.x + moved.y * moved.y) < static_cast<float>(pixelDragThreshold)) return;
        Execute<IBeginDragHandler>(data.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
        // Dragging something else than what was pressed lets the press go: no click follows.
        if (data.pointerPress != data.pointerDrag) {
            Execute<IPointerUpHandler>(data.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            data.eligibleForClick = false;
            data.pointerPress = {};
        }
    }
    // The move that starts a drag also gets its OnDrag, right after OnBeginDrag.
    Execute<IDragHandler>(data.pointerDrag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::PointerUp(int pointerId, Vector2 position) {
    if (!isActiveAndEnabled()) return;
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    // A release at a new position is first handled as a move, so the last stretch can still start
    // or continue a drag.
    if (!(position == it->second.position)) PointerMove(pointerId, position);
    // Looked up again because handlers called by PointerMove may have removed the entry.
    it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    PointerEventData data = it->second;
    // The entry is copied and erased before the callbacks, so a handler can press the same id
    // again without losing that new press.
    pointers_.erase(it);
    data.position = position;
    data.pointerCurrentRaycast = TopmostAt(position);
    Execute<IPointerUpHandler>(data.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    Ref<GameObject> clickHandler = GetEventHandler<IPointerClickHandler>(data.pointerCurrentRaycast);
    // A click needs the release to resolve to the same object as the press; sliding off a button
    // before letting go cancels it.
    if (data.pointerPress && data.pointerPress == clickHandler && data.eligibleForClick) {
        data.clickCount = 1;
        Execute<IPointerClickHandler>(data.pointerPress, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (data.dragging) {
        // The drop goes to whatever lies under the pointer and bubbles up; the dragged object
        // hears of the end afterwards.
        ExecuteHierarchy<IDropHandler>(data.pointerCurrentRaycast, [&](IDropHandler& h) { h.OnDrop(data); });
        Execute<IEndDragHandler>(data.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    Ref<GameObject> exited = GetEventHandler<IPointerExitHandler>(data.pointerEnter);
    Execute<IPointerExitHandler>(exited, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
}

void EventSystem::Click(Vector2 position, int pointerId) {
    PointerDown(pointerId, position);
    PointerUp(pointerId, position);
}

void EventSystem::Drag(Vector2 from, Vector2 to, int steps, int pointerId) {
    PointerDown(pointerId, from);
    steps = std::max(steps, 1);
    // Starts at 1 because the press already happened at the start point: 0 to 100 in four steps
    // moves to 25, 50, 75 and 100. A step count below 1 is treated as 1.
    for (int i = 1; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        PointerMove(pointerId, from + (to - from) * t);
    }
    PointerUp(pointerId, to);
}

void EventSystem::Update() {
    if (Input::touchCount() > 0) {
        for (const Touch& touch : Input::touches()) {
            switch (touch.phase) {
            case TouchPhase::Began: PointerDown(touch.fingerId, touch.position); break;
            case TouchPhase::Moved: PointerMove(touch.fingerId, touch.position); break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled: PointerUp(touch.fingerId, touch.position); break;
            case TouchPhase::Stationary: break;
            }
        }
        // While there are touches the mouse is not read, so one gesture is not delivered twice.
        return;
    }
    Vector2 mouse{Input::mousePosition().x, Input::mousePosition().y};
    if (Input::GetMouseButtonDown(0)) {
        mouseDown_ = true;
        PointerDown(-1, mouse);
    } else if (mouseDown_ && Input::GetMouseButtonUp(0)) {
        mouseDown_ = false;
        PointerUp(-1, mouse);
    } else if (mouseDown_ && !(mouse == lastMouse_)) {
        PointerMove(-1, mouse);
    }
    lastMouse_ = mouse;
}

} // namespace platform::ui

// EventSystem: the UI input dispatcher. Each frame it reads the touches (else the left mouse
// button) and delivers pointer down, up, click, begin-drag, drag, end-drag and drop to the topmost
// graphic under the pointer that takes input, bubbling each event up to the nearest object with a
// handler for it. A disabled dispatcher, or a canvas group that blocks no rays, delivers nothing.
// Tests and the player may also feed pointers directly (PointerDown / PointerMove / PointerUp).
#pragma once

#include <map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"

namespace platform::ui {

class Graphic;

struct PointerEventData {
    int pointerId = -1;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    // The object the pointer went down on (its click handler), the one being dragged, and the
    // object under the pointer now.
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerDrag;
    Ref<GameObject> pointerCurrentRaycast;
    // The object the pointer is over (touch: entered when it goes down, left when it comes up).
    Ref<GameObject> pointerEnter;
    bool dragging = false;
    bool eligibleForClick = false;
    int clickCount = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& eventData) = 0;
};

class EventSystem : public platform::Cloneable<EventSystem> {
public:
    // The dispatcher that input goes to: the one enabled last; none when none is enabled.
    static Ref<EventSystem> current();

    // Pixels a pressed pointer must move before a drag begins.
    int pixelDragThreshold = 10;

    // The graphics under a screen point that take input, topmost first.
    static std::vector<Ref<Graphic>> RaycastAll(Vector2 screenPoint);

    // Direct pointer feed; does nothing while the dispatcher is disabled.
    void PointerDown(int pointerId, Vector2 position);
    void PointerMove(int pointerId, Vector2 position);
    void PointerUp(int pointerId, Vector2 position);
    // Down and up at one point.
    void Click(Vector2 position, int pointerId = -1);
    // Down at `from`, moves in `steps` to `to`, up there.
    void Drag(Vector2 from, Vector2 to, int steps = 4, int pointerId = -1);

    bool IsPointerPressed(int pointerId) const { return pointers_.count(pointerId) > 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void CancelAll();
    std::map<int, PointerEventData> pointers_;
    Vector2 lastMouse_;
    bool mouseDown_ = false;
};

// The nearest object from `object` up to its root with a component implementing H; none when none.
template <class H>
Ref<GameObject> GetEventHandler(const Ref<GameObject>& object) {
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject().GetComponents<H>())
            if (auto comp = c.template As<Component>(); comp && comp->isActiveAndEnabled()) return Ref<GameObject>(t->gameObject());
    return {};
}

} // namespace platform::ui

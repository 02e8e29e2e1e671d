/*
 * Simulates touches, mouse and keyboard from scripted changes. Calls such as BeginTouch or
 * PressKey only queue a change; RunInputPhase applies the queue in the frame loop's Input phase,
 * and the getters read the resulting state until the next one. A press or release closes its
 * source for that frame, and later changes of the same source wait. So a key pressed and released
 * in one go still shows a down frame and then an up frame.
 */
#include "platform/engine/Input.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/core/FrameLoop.h"

namespace platform {

namespace {

enum class Change { Begin, Move, End, Cancel, MouseMove, MouseDown, MouseUp, KeyDown, KeyUp };

struct Scripted {
    Change change;
    int id;  // finger id, or mouse button
    Vector2 position;
};

constexpr int MouseButtons = 3;
// The mouse is one source (its buttons and pointer change together); no finger id can equal it.
constexpr long long MouseKey = std::numeric_limits<long long>::min();

// held lasts from press to release, while down and up are true for the one frame of the change.
// The key sets follow the same scheme.
struct State {
    std::vector<Touch> touches;
    std::deque<Scripted> pending;
    bool held[MouseButtons] = {};
    bool down[MouseButtons] = {};
    bool up[MouseButtons] = {};
    Vector2 mouse;
    std::set<int> keysHeld, keysDown, keysUp;
    bool hookInstalled = false;
    bool resetListenerAdded = false;
};

State& S() {
    static State state;
    return state;
}

bool ValidButton(int button) { return button >= 0 && button < MouseButtons; }

Touch* FindTouch(int fingerId) {
    for (auto& t : S().touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// Applies one change; false when it closes the frame for its source.
bool Apply(const Scripted& s) {
    auto& st = S();
    switch (s.change) {
    case Change::Begin:
        // Changes that make no difference return true, so they do not cost the source a frame.
        if (FindTouch(s.id)) return true;  // that finger is already down
        st.touches.push_back(Touch{s.id, s.position, Vector2{}, TouchPhase::Began});
        return false;
    case Change::Move:
        if (auto* t = FindTouch(s.id)) {
            // Moves add up within a frame: from (10,10), moves to (13,10) and then (13,14) leave a
            // delta of (3,4).
            t->deltaPosition = t->deltaPosition + (s.position - t->position);
            t->position = s.position;
            t->phase = TouchPhase::Moved;
        }
        return true;
    case Change::End:
    case Change::Cancel:
        // The touch stays in the list with its final phase, so game code can see it for this
        // frame; the next input phase removes it. A cancel carries no position, so the last one is
        // kept.
        if (auto* t = FindTouch(s.id)) {
            if (s.change == Change::End) {
                t->deltaPosition = t->deltaPosition + (s.position - t->position);
                t->position = s.position;
            }
            t->phase = s.change == Change::End ? TouchPhase::Ended : TouchPhase::Canceled;
            return false;
        }
        return true;
    case Change::MouseMove:
        st.mouse = s.position;
        return true;
    case Change::MouseDown:
        // A press closes the mouse for the frame, so a pointer move scripted after it waits and
        // the press is seen where the pointer was.
        if (st.held[s.id]) return true;
        st.held[s.id] = st.down[s.id] = true;
        return false;
    case Change::MouseUp:
        if (!st.held[s.id]) return true;
        st.held[s.id] = false;
        st.up[s.id] = true;
        return false;
    case Change::KeyDown:
        // insert reports false when the key is already held, so a repeated press gives no second
        // down frame.
        if (!st.keysHeld.insert(s.id).second) return true;
        st.keysDown.insert(s.id);
        return false;
    case Change::KeyUp:
        if (!st.keysHeld.erase(s.id)) return true;
        st.keysUp.insert(s.id);
        return false;
    }
    return true;
}

// Changes with the same result here must keep their order among themselves; different sources go
// on independently.
long long SourceOf(const Scripted& s) {
    switch (s.change) {
    case Change::MouseMove:
    case Change::MouseDown:
    case Change::MouseUp:
        return MouseKey;
    case Change::KeyDown:
    case Change::KeyUp:
        // Each key is a source of its own, apart from the mouse and every finger.
        return MouseKey + 1 + s.id;
    default:
        return s.id;
    }
}

// First ages last frame's state, then applies what is queued. The order matters: clearing
// afterwards would wipe out the new down and up flags, and an ended touch must be gone before the
// same finger can begin again.
void RunInputPhase() {
    auto& st = S();
    std::erase_if(st.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : st.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2{};
    }
    std::fill(std::begin(st.down), std::end(st.down), false);
    std::fill(std::begin(st.up), std::end(st.up), false);
    st.keysDown.clear();
    st.keysUp.clear();

    // Most frames nothing is scripted: no lists made for it (an empty deque allocates).
    if (st.pending.empty()) return;
    std::set<long long> closed;
    std::deque<Scripted> later;
    for (auto& s : st.pending) {
        long long source = SourceOf(s);
        // Once a source is closed, its remaining changes all move to the next frame in their old
        // order. Press, release, press of one button therefore takes three frames.
        if (closed.count(source)) {
            later.push_back(s);
            continue;
        }
        if (!Apply(s)) closed.insert(source);
    }
    st.pending.swap(later);
}

// Registers the reset listener and the input hook on first use. Input::Reset leaves both flags
// set, so neither is registered again.
void Script(Scripted s) {
    auto& st = S();
    auto& loop = FrameLoop::Main();
    if (!st.resetListenerAdded) {
        st.resetListenerAdded = true;
        loop.AddResetListener([] { Input::Reset(); });
    }
    if (!st.hookInstalled) {
        loop.AddPersistent(FramePhase::Input, [] { RunInputPhase(); });
        st.hookInstalled = true;
    }
    st.pending.push_back(s);
}

// Guards the scripting calls, because Apply uses the button as an array index unchecked.
void CheckButton(int button) {
    if (!ValidButton(button)) throw std::out_of_range("Invalid mouse button index " + std::to_string(button));
}

} // namespace

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

// Takes a position in the list, not a finger id; the position of a touch can change when an
// earlier one is removed.
Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) throw std::out_of_range("Index out of bounds.");
    return S().touches[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return S().touches; }

// Leaves out touches that ended or were canceled this frame, which touchCount still includes.
int Input::touchDownCount() {
    return static_cast<int>(std::ranges::count_if(S().touches, [](const Touch& t) {
        return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    }));
}

// An invalid button reads as not pressed here, whereas pressing or releasing one throws.
bool Input::GetMouseButton(int button) { return ValidButton(button) && S().held[button]; }
bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && S().down[button]; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && S().up[button]; }
Vector3 Input::mousePosition() { return Vector3(S().mouse); }

void Input::BeginTouch(int fingerId, Vector2 position) { Script({Change::Begin, fingerId, position}); }
void Input::MoveTouch(int fingerId, Vector2 position) { Script({Change::Move, fingerId, position}); }
void Input::EndTouch(int fingerId, Vector2 position) { Script({Change::End, fingerId, position}); }
void Input::CancelTouch(int fingerId) { Script({Change::Cancel, fingerId, Vector2{}}); }
void Input::SetMousePosition(Vector2 position) { Script({Change::MouseMove, 0, position}); }

void Input::PressMouseButton(int button) {
    CheckButton(button);
    Script({Change::MouseDown, button, Vector2{}});
}

void Input::ReleaseMouseButton(int button) {
    CheckButton(button);
    Script({Change::MouseUp, button, Vector2{}});
}

bool Input::GetKey(KeyCode key) { return S().keysHeld.count(static_cast<int>(key)) > 0; }
bool Input::GetKeyDown(KeyCode key) { return S().keysDown.count(static_cast<int>(key)) > 0; }
bool Input::GetKeyUp(KeyCode key) { return S().keysUp.count(static_cast<int>(key)) > 0; }
void Input::PressKey(KeyCode key) { Script({Change::KeyDown, static_cast<int>(key), Vector2{}}); }
void Input::ReleaseKey(KeyCode key) { Script({Change::KeyUp, static_cast<int>(key), Vector2{}}); }

// Drops held input without an up frame or an Ended phase, and forgets changes still queued.
void Input::Reset() {
    auto& st = S();
    st.keysHeld.clear();
    st.keysDown.clear();
    st.keysUp.clear();
    st.touches.clear();
    st.pending.clear();
    std::fill(std::begin(st.held), std::end(st.held), false);
    std::fill(std::begin(st.down), std::end(st.down), false);
    std::fill(std::begin(st.up), std::end(st.up), false);
    st.mouse = Vector2{};
}

} // namespace platform

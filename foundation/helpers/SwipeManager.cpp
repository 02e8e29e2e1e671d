/*
 * Turns the first touch or mouse button 0 into a swipe direction and velocity. The input readers
 * record press and release positions and the start time in one shared state; DetectSwipe measures
 * the stretch between them and, once it is long enough, stores the result and raises the event.
 * Detection runs from Update after a handler has been added, or on demand from the direction
 * queries. Awake has to run first, as it sets the instance and the pixel density that detection
 * relies on.
 */
#include "foundation/helpers/SwipeManager.h"

#include <cmath>
#include <utility>

#include "foundation/collections/OrderedMap.h"
#include "foundation/utility/Exceptions.h"
#include "platform/core/Time.h"
#include "platform/engine/Event.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"

namespace foundation {

namespace {

using platform::Vector2;

struct SwipeState {
    // Insertion order is matching order: GetSwipeDirByTouch takes the first match, so straight
    // directions are tried before diagonals.
    OrderedMap<Swipe, Vector2> cardinalDirections{
        {Swipe::Up, CardinalDirection::Up},           {Swipe::Down, CardinalDirection::Down},
        {Swipe::Right, CardinalDirection::Right},     {Swipe::Left, CardinalDirection::Left},
        {Swipe::UpRight, CardinalDirection::UpRight}, {Swipe::UpLeft, CardinalDirection::UpLeft},
        {Swipe::DownRight, CardinalDirection::DownRight}, {Swipe::DownLeft, CardinalDirection::DownLeft},
    };
    Vector2 swipeVelocity;
    float dpcm = 0;
    float swipeStartTime = 0;
    float swipeEndTime = 0;
    bool autoDetectSwipes = false;
    // Latch: set once a swipe is reported, cleared by the next press.
    bool swipeEnded = false;
    Swipe swipeDirection = Swipe::None;
    Vector2 firstPressPos;
    Vector2 secondPressPos;
    platform::Ref<SwipeManager> instance;
    platform::Event<Swipe, Vector2> onSwipeDetected;
};

// The class state belongs to the engine's run: an engine reset starts it afresh.
SwipeState& FreshState() {
    static SwipeState state;
    return state;
}

// The static's initializer adds the reset listener once, on the first call. A reset also clears
// autoDetectSwipes and dpcm, which then need Add and Awake again.
SwipeState& State() {
    static bool listening = [] {
        platform::FrameLoop::Main().AddResetListener([] { FreshState() = SwipeState{}; });
        return true;
    }();
    (void)listening;
    return FreshState();
}

SwipeManager& Instance() {
    auto& instance = State().instance;
    if (!instance) throw NullReferenceException();
    return *instance;
}

float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
float Magnitude(Vector2 v) { return std::sqrt(Dot(v, v)); }

} // namespace

int SwipeManager::SwipeDetectedEvent::Add(Handler handler) {
    // Switches on per-frame detection; Remove leaves it on.
    State().autoDetectSwipes = true;
    return State().onSwipeDetected.Add(std::move(handler));
}

void SwipeManager::SwipeDetectedEvent::Remove(int token) { State().onSwipeDetected.Remove(token); }

SwipeManager::SwipeDetectedEvent& SwipeManager::OnSwipeDetected() {
    static SwipeDetectedEvent event;
    return event;
}

void SwipeManager::Awake() {
    auto& st = State();
    st.instance = platform::Ref<SwipeManager>(this);
    float dpi = platform::Screen::dpi();
    // A dpi of 0 would make dpcm 0 and spoil the length division in DetectSwipe.
    if (dpi == 0) dpi = defaultDPI;
    st.dpcm = dpi / dpcmFactor;
}

void SwipeManager::Update() {
    if (State().autoDetectSwipes) DetectSwipe();
}

void SwipeManager::DetectSwipe() {
    auto& st = State();
    // The mouse is read only when the touch reader returns false. With triggerSwipeAtMinLength
    // off, this branch clears the direction in the frame after the release.
    if (!GetTouchInput() && !GetMouseInput()) {
        st.swipeDirection = Swipe::None;
        return;
    }
    // Update and several queries may all land here in one frame; without this check each would
    // raise the event again.
    if (st.swipeEnded) return;
    Vector2 currentSwipe = st.secondPressPos - st.firstPressPos;
    // Length in centimetres, so the threshold does not depend on pixel density: 200 pixels at a
    // dpcm of 100 is 2.
    float swipeCm = Magnitude(currentSwipe) / st.dpcm;
    auto& settings = Instance();
    if (swipeCm < settings.minSwipeLength) {
        // With the trigger setting on, the direction stays and swipeEnded remains false, so later
        // calls measure again.
        if (!settings.triggerSwipeAtMinLength) st.swipeDirection = Swipe::None;
        return;
    }
    st.swipeEndTime = platform::Time::time();
    // Distance over time. A press and its release are never in one frame; should the game clock
    // stand still between them (time scale 0) there is no speed to give.
    float duration = st.swipeEndTime - st.swipeStartTime;
    // Pixels per second: (300, 0) over 0.5 s gives (600, 0).
    st.swipeVelocity = duration > 0 ? currentSwipe / duration : Vector2{};
    st.swipeDirection = GetSwipeDirByTouch(currentSwipe);
    // Set before Invoke, so a handler that calls a direction query returns at the latch instead of
    // raising the event again.
    st.swipeEnded = true;
    auto& event = st.onSwipeDetected;
    if (event.Count() > 0) event.Invoke(st.swipeDirection, st.swipeVelocity);
}

bool SwipeManager::GetTouchInput() {
    if (platform::Input::touchCount() == 0) return false;
    auto& st = State();
    platform::Touch t = platform::Input::GetTouch(0);
    if (t.phase == platform::TouchPhase::Began) {
        st.firstPressPos = t.position;
        st.swipeStartTime = platform::Time::time();
        st.swipeEnded = false;
        // A press reports no input, because secondPressPos still belongs to the previous swipe.
        return false;
    }
    if (t.phase == platform::TouchPhase::Ended) {
        st.secondPressPos = t.position;
        return true;
    }
    return Instance().triggerSwipeAtMinLength;
}

bool SwipeManager::GetMouseInput() {
    auto& st = State();
    if (platform::Input::GetMouseButtonDown(0)) {
        auto p = platform::Input::mousePosition();
        st.firstPressPos = Vector2{p.x, p.y};
        st.swipeStartTime = platform::Time::time();
        st.swipeEnded = false;
        return false;
    }
    if (platform::Input::GetMouseButtonUp(0)) {
        auto p = platform::Input::mousePosition();
        st.secondPressPos = Vector2{p.x, p.y};
        return true;
    }
    // Reached whether or not the button is held; swipeEnded keeps a finished swipe from repeating.
    return Instance().triggerSwipeAtMinLength;
}

// Reads the last result without running detection, unlike the direction queries below.
bool SwipeManager::IsSwiping() { return State().swipeDirection != Swipe::None; }
bool SwipeManager::IsSwipingUp() { return IsSwipingDirection(Swipe::Up); }
bool SwipeManager::IsSwipingDown() { return IsSwipingDirection(Swipe::Down); }
bool SwipeManager::IsSwipingLeft() { return IsSwipingDirection(Swipe::Left); }
bool SwipeManager::IsSwipingRight() { return IsSwipingDirection(Swipe::Right); }
bool SwipeManager::IsSwipingUpLeft() { return IsSwipingDirection(Swipe::UpLeft); }
bool SwipeManager::IsSwipingUpRight() { return IsSwipingDirection(Swipe::UpRight); }
bool SwipeManager::IsSwipingDownLeft() { return IsSwipingDirection(Swipe::DownLeft); }
bool SwipeManager::IsSwipingDownRight() { return IsSwipingDirection(Swipe::DownRight); }

bool SwipeManager::IsSwipingDirection(Swipe direction) {
    DetectSwipe();
    return State().swipeDirection == direction;
}

bool SwipeManager::IsDirection(Vector2 direction, Vector2 cardinalDirection) {
    float angle = Instance().useEightDirections ? eightDirAngle : fourDirAngle;
    // For unit vectors the dot product is the cosine of the angle between them, so a larger
    // threshold is stricter.
    return Dot(direction, cardinalDirection) > angle;
}

Swipe SwipeManager::GetSwipeDirByTouch(Vector2 currentSwipe) {
    float length = Magnitude(currentSwipe);
    // Scales to unit length, (3, 4) becoming (0.6, 0.8); a near-zero swipe becomes the zero vector
    // rather than being divided by almost nothing.
    Vector2 normalized = length > 1e-5f ? currentSwipe / length : Vector2{};
    for (const auto& [swipe, cardinal] : State().cardinalDirections)
        if (IsDirection(normalized, cardinal)) return swipe;
    return Swipe::None;
}

} // namespace foundation

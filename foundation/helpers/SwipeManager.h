// Detects a swipe of one finger or of the left mouse button and classifies it into four or eight
// directions. Detection state is shared by the whole class: the component that woke last supplies
// the settings, and results are read through static queries or the OnSwipeDetected event.
#pragma once

#include <functional>

#include <boost/describe.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Vector.h"

namespace foundation {

enum class Swipe { None = 0, Up = 1, Down = 2, Left = 3, Right = 4, UpLeft = 5, UpRight = 6, DownLeft = 7, DownRight = 8 };
BOOST_DESCRIBE_ENUM(Swipe, None, Up, Down, Left, Right, UpLeft, UpRight, DownLeft, DownRight)

// Screen directions with y up; the diagonals are not normalised.
struct CardinalDirection {
    static constexpr platform::Vector2 Up{0, 1};
    static constexpr platform::Vector2 Down{0, -1};
    static constexpr platform::Vector2 Right{1, 0};
    static constexpr platform::Vector2 Left{-1, 0};
    static constexpr platform::Vector2 UpRight{1, 1};
    static constexpr platform::Vector2 UpLeft{-1, 1};
    static constexpr platform::Vector2 DownRight{1, -1};
    static constexpr platform::Vector2 DownLeft{-1, -1};
};

class SwipeManager : public platform::Cloneable<SwipeManager> {
public:
    // Shortest swipe that counts, in centimetres on the screen.
    float minSwipeLength = 0.5f;
    // A held touch or button counts as input on every frame.
    bool triggerSwipeAtMinLength = false;
    bool useEightDirections = false;

    static constexpr float eightDirAngle = 0.906f;
    static constexpr float fourDirAngle = 0.5f;
    static constexpr float defaultDPI = 72.0f;
    static constexpr float dpcmFactor = 2.54f;

    // Handlers get the direction and the swipe's velocity in pixels per second. Adding one turns on
    // detection every frame; removing handlers leaves it on.
    class SwipeDetectedEvent {
    public:
        using Handler = std::function<void(Swipe, platform::Vector2)>;
        int Add(Handler handler);
        void Remove(int token);
    };
    static SwipeDetectedEvent& OnSwipeDetected();

    // The last detection found a swipe; runs no detection.
    static bool IsSwiping();
    static bool IsSwipingUp();
    static bool IsSwipingDown();
    static bool IsSwipingLeft();
    static bool IsSwipingRight();
    static bool IsSwipingUpLeft();
    static bool IsSwipingUpRight();
    static bool IsSwipingDownLeft();
    static bool IsSwipingDownRight();
    // Runs one detection, then compares its result with `direction`.
    static bool IsSwipingDirection(Swipe direction);
    static bool IsDirection(platform::Vector2 direction, platform::Vector2 cardinalDirection);
    static Swipe GetSwipeDirByTouch(platform::Vector2 currentSwipe);

protected:
    void Awake() override;
    void Update() override;

private:
    static void DetectSwipe();
    static bool GetTouchInput();
    static bool GetMouseInput();
};

} // namespace foundation

// Input: the engine's touch and mouse state as game code reads it during a frame, and the control
// side through which the player and tests script fingers and the mouse. Scripted changes take
// effect in the input phase of the next frame. A begin, end, press or release closes the frame for
// that finger (or the mouse): what is scripted after it waits for the following frame, so a press
// and a release scripted together show up on two frames, as a real device reports them. Moves in
// between are merged.
#pragma once

#include <vector>

#include "platform/engine/Vector.h"

namespace platform {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// The keys the game reads; the platform's back button arrives as Escape.
enum class KeyCode { None = 0, Backspace = 8, Return = 13, Escape = 27, Space = 32 };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Read side. Touches are in the order their fingers went down; an ended or cancelled touch is
    // reported for the one frame of its end.
    static int touchCount();
    // Throws std::out_of_range for an index outside 0..touchCount()-1.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    // Fingers on the screen now: this frame's touches less those that ended or were cancelled in it.
    static int touchDownCount();

    // Buttons: 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Pointer position in screen pixels (z is 0).
    static Vector3 mousePosition();

    // Keys: held, went down this frame, went up this frame.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // Control side.
    static void PressKey(KeyCode key);
    static void ReleaseKey(KeyCode key);
    static void BeginTouch(int fingerId, Vector2 position);
    static void MoveTouch(int fingerId, Vector2 position);
    static void EndTouch(int fingerId, Vector2 position);
    static void CancelTouch(int fingerId);
    static void SetMousePosition(Vector2 position);
    static void PressMouseButton(int button);
    static void ReleaseMouseButton(int button);

    // Forgets every touch, button and scripted change (also done when the main frame loop resets).
    static void Reset();
};

} // namespace platform

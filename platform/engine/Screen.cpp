/*
 * Keeps one process-wide width, height and density, which the setters store as given.
 */
#include "platform/engine/Screen.h"

#include "platform/core/FrameLoop.h"

namespace platform {

namespace {

constexpr int DefaultWidth = 1080;
constexpr int DefaultHeight = 1920;

struct State {
    int width = DefaultWidth;
    int height = DefaultHeight;
    float dpi = 0;
};

State& S() {
    static State state;
    // Runs once, on the first use of any Screen function, so later resets of the main frame loop
    // bring the defaults back without registering the listener twice.
    static bool listening = [] {
        FrameLoop::Main().AddResetListener([] { Screen::Reset(); });
        return true;
    }();
    (void)listening;
    return state;
}

} // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }

void Screen::SetResolution(int width, int height) {
    S().width = width;
    S().height = height;
}

void Screen::SetDpi(float dpi) { S().dpi = dpi; }

void Screen::Reset() { S() = State{}; }

} // namespace platform

// Screen: the size of the screen in pixels and its density, as the device reports them. The
// player and tests set them; a headless screen reports no density (0) until one is set.
#pragma once

namespace platform {

class Screen {
public:
    static int width();
    static int height();
    // Dots per inch; 0 when the device does not report it.
    static float dpi();

    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);
    // Back to 1080 x 1920 with no density (also done when the main frame loop resets).
    static void Reset();
};

} // namespace platform

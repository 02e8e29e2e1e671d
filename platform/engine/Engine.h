// Engine: the whole headless engine at once; Reset puts it back to a fresh start for tests.
#pragma once

namespace platform {

class Engine {
public:
    // Destroys every scene and object (their OnDisable and OnDestroy run), forgets loaded resources
    // and built templates, and resets the application state and the main frame loop. Registered
    // scene and template builders stay.
    static void Reset();
};

} // namespace platform

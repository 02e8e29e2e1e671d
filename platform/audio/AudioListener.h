// The engine's audio listener: a global pause that silences every source while they keep their
// playing state and positions (paused, nothing advances), and a global output volume.
#pragma once

namespace platform {

class AudioListener {
public:
    static bool pause();
    static void SetPause(bool pause);
    static float volume();
    static void SetVolume(float volume);  // clamped to [0, 1]
    // Unpaused, full volume (tests).
    static void Reset();
};

} // namespace platform

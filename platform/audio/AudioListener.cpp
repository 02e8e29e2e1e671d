/*
 * Keeps the global pause flag and volume in one static state that the accessors share and Reset
 * overwrites with its defaults.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>

namespace platform {

namespace {
struct ListenerState {
    bool pause = false;
    float volume = 1.0f;
};
// Built on first use, whatever the static initialization order.
ListenerState& L() {
    static ListenerState state;
    return state;
}
} // namespace

bool AudioListener::pause() { return L().pause; }
void AudioListener::SetPause(bool pause) { L().pause = pause; }
float AudioListener::volume() { return L().volume; }
void AudioListener::SetVolume(float volume) { L().volume = std::clamp(volume, 0.0f, 1.0f); }
void AudioListener::Reset() { L() = ListenerState{}; }

} // namespace platform

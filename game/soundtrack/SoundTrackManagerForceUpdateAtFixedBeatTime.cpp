/*
 * Keeps sources in step by restarting the whole list whenever the shared loop timer reaches one
 * beat. Tick advances that timer by the frame time, and on a beat it stops and replays the sources
 * in the order they were added. The timer lives in the game data state, so whatever reads
 * GameTimeLoop sees the same position.
 */
#include "game/soundtrack/SoundTrackManagerForceUpdateAtFixedBeatTime.h"

#include "foundation/utility/Exceptions.h"
#include "game/soundtrack/BaseSoundTrack.h"
#include "game/state/GameDataState.h"
#include "platform/core/Time.h"

namespace game {

SoundTrackManagerForceUpdateAtFixedBeatTime::SoundTrackManagerForceUpdateAtFixedBeatTime(
    SkeletonSkinService& skinService, GameDataState& gameDataState, double fixedBeatTime)
    : skinService(&skinService), gameDataState(&gameDataState), fixedBeatTime(fixedBeatTime) {}

float SoundTrackManagerForceUpdateAtFixedBeatTime::Timer() const { return gameDataState->GameTimeLoop.Value(); }

void SoundTrackManagerForceUpdateAtFixedBeatTime::SetTimer(float value) { gameDataState->GameTimeLoop.SetValue(value); }

void SoundTrackManagerForceUpdateAtFixedBeatTime::BindData() { SetTimer(0); }

// The first source defines where the beat starts: it zeroes the timer and is restarted at once. A
// later source joins the list and gets its restart at the next beat.
void SoundTrackManagerForceUpdateAtFixedBeatTime::AddSoundTrack(const SoundSourceRef& audioSource) {
    if (!audioSource) throw foundation::ArgumentNullException("audioSource");
    if (!audioSource->clip())
        throw foundation::InvalidOperationException("The AudioSource must have an AudioClip assigned.");
    if (syncedTracks.empty()) {
        SetTimer(0);
        RestartNow(audioSource);
    }
    syncedTracks.emplace_back(audioSource, audioSource->loop());
}

void SoundTrackManagerForceUpdateAtFixedBeatTime::RemoveSoundTrack(const SoundSourceRef& audioSource) {
    if (!audioSource) return;
    // Drops every entry of this source, so one added twice goes completely; the slot is reset even
    // if none matched.
    std::erase_if(syncedTracks, [&](const SoundTrack& t) { return t.AudioSource.Get() == audioSource.Get(); });
    ResetSlot(*skinService, audioSource);
}

void SoundTrackManagerForceUpdateAtFixedBeatTime::Dispose() { SetTimer(0); }

void SoundTrackManagerForceUpdateAtFixedBeatTime::Tick() {
    if (syncedTracks.empty()) {
        SetTimer(0);
        return;
    }
    float timer = Timer() + platform::Time::deltaTime();
    if (fixedBeatTime > timer) {
        SetTimer(timer);
        return;
    }
    // Carries the overshoot into the next beat instead of zeroing, so beats do not drift: with a
    // beat of 4.8, a timer of 4.81 leaves 0.01.
    SetTimer(timer - static_cast<float>(fixedBeatTime));
    for (auto& track : syncedTracks) {
        if (!track.PlayedFirstTime) {
            ReportStart(track.AudioSource);
            track.PlayedFirstTime = true;
        }
        if (auto* source = track.AudioSource.Get()) {
            source->Stop();
            source->Play();
        }
        ReportStart(track.AudioSource);
    }
}

} // namespace game

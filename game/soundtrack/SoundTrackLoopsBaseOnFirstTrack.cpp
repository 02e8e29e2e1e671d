#include "game/soundtrack/SoundTrackLoopsBaseOnFirstTrack.h"

#include <cmath>

#include "foundation/utility/Exceptions.h"
#include "game/skin/SkeletonSkinService.h"
#include "game/state/GameDataState.h"
#include "platform/core/Time.h"

namespace game {

SoundTrackLoopsBaseOnFirstTrack::SoundTrackLoopsBaseOnFirstTrack(GameDataState& gameDataState, SkeletonSkinService& skinService,
                                                                 platform::di::TickableManager& tickableManager)
    : BaseSoundTrack(tickableManager), gameDataState(&gameDataState), skinService(&skinService) {}

float SoundTrackLoopsBaseOnFirstTrack::loopTimer() const { return gameDataState->GameTimeLoop.Value(); }

void SoundTrackLoopsBaseOnFirstTrack::SetLoopTimer(float value) { gameDataState->GameTimeLoop.SetValue(value); }

void SoundTrackLoopsBaseOnFirstTrack::BindData() {
    BaseSoundTrack::BindData();
    SetLoopTimer(0);
}

void SoundTrackLoopsBaseOnFirstTrack::AddSoundTrack(const SoundSourceRef& audioSource) {
    if (!audioSource) throw foundation::ArgumentNullException("audioSource");
    if (!audioSource->clip())
        throw foundation::InvalidOperationException("The AudioSource must have an AudioClip assigned.");
    // The manager restarts the source itself at every wrap.
    audioSource->SetLoop(false);
    SoundTrack track(audioSource);
    if (baseTrack) {
        syncedTracks.push_back(std::move(track));
        return;
    }
    baseTrack = std::move(track);
    gameDataState->BeatTime = audioSource->clip()->length();
    SetLoopTimer(0);
    PlayBaseTrack();
}

void SoundTrackLoopsBaseOnFirstTrack::RemoveSoundTrack(const SoundSourceRef& audioSource) {
    if (!audioSource) return;
    if (baseTrack && baseTrack->AudioSource.Get() == audioSource.Get()) {
        // The other sources play on to the end of their clip and are not restarted.
        baseTrack.reset();
        syncedTracks.clear();
        SetLoopTimer(0);
    } else {
        std::erase_if(syncedTracks, [&](const SoundTrack& t) { return t.AudioSource.Get() == audioSource.Get(); });
    }
    ResetSlot(*skinService, audioSource);
}

void SoundTrackLoopsBaseOnFirstTrack::Dispose() {
    BaseSoundTrack::Dispose();
    SetLoopTimer(0);
}

void SoundTrackLoopsBaseOnFirstTrack::InternalTick() {
    if (!baseTrack) {
        SetLoopTimer(0);
        return;
    }
    float timer = loopTimer() + platform::Time::deltaTime();
    auto* base = baseTrack->AudioSource.Get();
    const auto& clip = base ? base->clip() : nullptr;
    float length = clip ? clip->length() : 0.0f;
    if (length > 0 && timer >= length) {
        // One wrap per frame; a frame longer than the loop keeps the phase through the remainder.
        SetLoopTimer(std::fmod(timer, length));
        PlayBaseTrack();
        PlaySyncedTracks();
        return;
    }
    SetLoopTimer(timer);
}

void SoundTrackLoopsBaseOnFirstTrack::PlayTrack(const SoundTrack& track) {
    if (!track.AudioSource) return;
    RestartNow(track.AudioSource);
}

void SoundTrackLoopsBaseOnFirstTrack::PlayBaseTrack() {
    if (baseTrack) PlayTrack(*baseTrack);
}

void SoundTrackLoopsBaseOnFirstTrack::PlaySyncedTracks() {
    // A report handler may add or remove tracks; walk a copy.
    auto tracks = syncedTracks;
    for (const auto& track : tracks) PlayTrack(track);
}

} // namespace game

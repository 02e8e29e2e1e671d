#include "game/soundtrack/SoundTrackLoopsBaseOnFirstTrack.h"

#include <algorithm>
#include <cmath>

#include "foundation/utility/Exceptions.h"
#include "game/skin/SkeletonSkinService.h"
#include "game/state/GameDataState.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Time.h"

namespace game {

SoundTrackLoopsBaseOnFirstTrack::SoundTrackLoopsBaseOnFirstTrack(GameDataState& gameDataState, SkeletonSkinService& skinService,
                                                                 platform::di::TickableManager& tickableManager)
    : BaseSoundTrack(tickableManager), gameDataState(&gameDataState), skinService(&skinService) {}

float SoundTrackLoopsBaseOnFirstTrack::loopTimer() const { return gameDataState->GameTimeLoop.Value(); }

void SoundTrackLoopsBaseOnFirstTrack::SetLoopTimer(double value) {
    loopTime = value;
    gameDataState->GameTimeLoop.SetValue(static_cast<float>(value));
}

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
    const auto* mixer = audioSource->Core().mixer();
    baseStartSample = mixer ? mixer->renderedFrames() : -1;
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
    auto* base = baseTrack->AudioSource.Get();
    // A base track started in this frame before the tick sounds from this frame's render on:
    // counting this frame's time already would cut the first pass a frame short.
    if (baseStartSample >= 0) {
        const auto* mixer = base ? base->Core().mixer() : nullptr;
        if (mixer && mixer->renderedFrames() == baseStartSample) return;
        baseStartSample = -1;
    }
    // The scaled step in double, as the clock keeps it (its float copy is rounded).
    double timer = loopTime + platform::Time::unscaledDeltaTimeAsDouble() * platform::Time::timeScale();
    const auto& clip = base ? base->clip() : nullptr;
    const double length = clip && clip->frequency() > 0 ? static_cast<double>(clip->samples()) / clip->frequency() : 0.0;
    // Within half an output sample of the clip's end the whole clip has been rendered.
    constexpr double sameSample = 0.5 / platform::AudioMixer::SampleRate;
    if (length > 0 && timer >= length - sameSample) {
        // One wrap per frame; a frame longer than the loop keeps the phase through the remainder.
        SetLoopTimer(std::max(0.0, timer - length * std::floor((timer + sameSample) / length)));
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

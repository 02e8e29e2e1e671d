/*
 * Restarts sources on the boundaries of a fixed beat, long clips less often than short ones.
 * AddSoundTrack gives each clip a skip value, the number of beats to let pass between restarts,
 * and soundtrackSkips holds one countdown per value, shared by the clips that have it.
 * InternalTick advances the timer and, at a boundary, PlaySyncedTracks counts each group down or
 * restarts it. The beat length and the timer both live in GameDataState.
 */
#include "game/soundtrack/SoundTrackManagerBaseOnFixedBeatTime.h"

#include <climits>
#include <cmath>

#include "foundation/utility/Exceptions.h"
#include "foundation/audio/IAudioService.h"
#include "game/skin/SkeletonSkinService.h"
#include "game/state/GameDataState.h"
#include "platform/core/Time.h"

namespace game {

namespace {
constexpr double kWholeBeatTolerance = 0.001;  // seconds
}

// The unnamed last float is ignored; the beat is read from gameDataState whenever it is needed.
SoundTrackManagerBaseOnFixedBeatTime::SoundTrackManagerBaseOnFixedBeatTime(GameDataState& gameDataState,
                                                                           SkeletonSkinService& skinService,
                                                                           foundation::IAudioService& audioService,
                                                                           platform::di::TickableManager& tickableManager, float)
    : BaseSoundTrack(tickableManager), gameDataState(&gameDataState), skinService(&skinService), audioService(&audioService) {}

// Whole beats in the clip, minus one. With a beat of 2 s, a clip of 8 s gives 3 and one of 5 s
// gives 1. A clip of 7.9995 s would floor to 3 beats, but lies within the tolerance of 4 and so
// gives 3 as well. A clip of 1 s gives -1, which restarts on every beat.
int SoundTrackManagerBaseOnFixedBeatTime::CalculateSkipValue(float clipLength, float beat) {
    float quotient = clipLength / beat;
    // A beat of zero ends up here, as infinity or, for a clip of zero length, NaN.
    if (std::isnan(quotient) || std::isinf(quotient)) return INT_MAX;
    double beats = std::floor(quotient);
    double nearest = std::nearbyint(quotient);
    if (std::fabs(static_cast<double>(clipLength) - nearest * static_cast<double>(beat)) <= kWholeBeatTolerance) beats = nearest;
    double skip = beats - 1;
    // Clamped because converting an out-of-range double to int is undefined behaviour.
    if (skip >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (skip <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(skip);
}

float SoundTrackManagerBaseOnFixedBeatTime::Timer() const { return gameDataState->GameTimeLoop.Value(); }

float SoundTrackManagerBaseOnFixedBeatTime::fixedBeatTime() const { return gameDataState->BeatTime; }

void SoundTrackManagerBaseOnFixedBeatTime::SetTimer(float value) { gameDataState->GameTimeLoop.SetValue(value); }

std::optional<int> SoundTrackManagerBaseOnFixedBeatTime::SkipCountdown(int skipValue) const {
    auto it = soundtrackSkips.find(skipValue);
    if (it == soundtrackSkips.end()) return std::nullopt;
    return it->second;
}

void SoundTrackManagerBaseOnFixedBeatTime::BindData() {
    BaseSoundTrack::BindData();
    SetTimer(0);
}

void SoundTrackManagerBaseOnFixedBeatTime::AddSoundTrack(const SoundSourceRef& audioSource) {
    if (!audioSource) throw foundation::ArgumentNullException("audioSource");
    if (!audioSource->clip())
        throw foundation::InvalidOperationException("The AudioSource must have an AudioClip assigned.");
    int skip = CalculateSkipValue(audioSource->clip()->length(), fixedBeatTime());
    // A new group starts at 0 and so is due at the next beat. An existing group keeps its
    // countdown, so the new clip joins the others in step.
    if (soundtrackSkips.find(skip) == soundtrackSkips.end()) soundtrackSkips.try_emplace(skip, 0);
    // The first track sounds at once and the beat is counted from it; later ones wait for their
    // group's turn. It is recorded only after RestartNow, so a report handler running inside that
    // call still finds the list empty.
    if (syncedTracks.empty()) {
        SetTimer(0);
        RestartNow(audioSource);
    }
    syncedTracks.emplace_back(audioSource, audioSource->loop());
}

void SoundTrackManagerBaseOnFixedBeatTime::RemoveSoundTrack(const SoundSourceRef& audioSource) {
    if (!audioSource) return;
    std::erase_if(syncedTracks, [&](const SoundTrack& t) { return t.AudioSource.Get() == audioSource.Get(); });
    ResetSlot(*skinService, audioSource);
}

void SoundTrackManagerBaseOnFixedBeatTime::Dispose() {
    BaseSoundTrack::Dispose();
    SetTimer(0);
}

void SoundTrackManagerBaseOnFixedBeatTime::InternalTick() {
    if (syncedTracks.empty()) {
        SetTimer(0);
        return;
    }
    float beat = fixedBeatTime();
    float timer = Timer() + platform::Time::deltaTime();
    // Without a positive beat there are no boundaries to restart on.
    if (beat > 0 && timer >= beat) {
        // Keeps the phase after a long frame: with a beat of 0.5, a timer of 1.2 becomes 0.2, with
        // one restart for the two boundaries passed.
        SetTimer(std::fmod(timer, beat));
        PlaySyncedTracks();
        return;
    }
    SetTimer(timer);
}

void SoundTrackManagerBaseOnFixedBeatTime::PlaySyncedTracks() {
    if (syncedTracks.empty()) {
        SetTimer(0);
        return;
    }
    // The restart's lists reuse their buffers from beat to beat (a restart from inside a report
    // handler makes lists of its own).
    std::vector<int> skips;
    skips.swap(skipsBuffer);
    skips.clear();
    // The keys are copied because a report handler may call AddSoundTrack, which can insert into
    // soundtrackSkips during the walk.
    for (const auto& [skip, countdown] : soundtrackSkips) skips.push_back(skip);
    std::vector<SoundTrack> tracks;
    tracks.swap(tracksBuffer);
    for (int skip : skips) {
        auto it = soundtrackSkips.find(skip);
        if (it->second > 0) {
            it->second -= 1;
            continue;
        }
        // A report handler may change the list; walk a copy.
        tracks.assign(syncedTracks.begin(), syncedTracks.end());
        for (const auto& track : tracks) {
            auto* source = track.AudioSource.Get();
            if (!source || !source->clip()) continue;
            if (CalculateSkipValue(source->clip()->length(), fixedBeatTime()) != skip) continue;
            source->Stop();
            audioService->PlaySound(source->clip()->name(), track.AudioSource);
            ReportStart(track.AudioSource);
        }
        // Looked up again, since a handler may have changed the map after "it" was found. A value
        // of 3 lets the next three beats count down to 0 and restarts on the fourth, which suits a
        // clip of four beats.
        soundtrackSkips.find(skip)->second = skip;
    }
    // Emptied so that the kept buffer doesn't hold on to source references. A nested restart may
    // have handed back its own buffers already, so the larger ones are kept.
    tracks.clear();
    if (skips.capacity() > skipsBuffer.capacity()) skipsBuffer.swap(skips);
    if (tracks.capacity() > tracksBuffer.capacity()) tracksBuffer.swap(tracks);
}

} // namespace game

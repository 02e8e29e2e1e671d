/*
 * Schedules source starts on the audio clock, with two managers that share the track record and
 * the AudioTimeReached test. Each Tick looks for tracks whose NextPlayTime has come, calls
 * PlayScheduled with that planned time and moves it on by the track's Interval. They differ in how
 * AddSoundTrack picks the first time: from a fixed beat, or from the master track.
 */
#include "game/soundtrack/ScheduledSoundTrackManagers.h"

#include <cmath>

#include "foundation/utility/Exceptions.h"
#include "platform/audio/AudioMixer.h"

namespace game {

ScheduledSoundTrack::ScheduledSoundTrack(SoundSourceRef audioSource) : AudioSource(std::move(audioSource)) {
    if (!AudioSource) throw foundation::ArgumentNullException("audioSource");
}

bool AudioTimeReached(double dspTime) {
    // Compared in samples: a time on a frame boundary counts as reached on that frame even when
    // its double form lies a rounding error above the clock.
    return platform::AudioMixer::SampleAt(dspTime) <= platform::AudioMixer::Main().renderedFrames();
}

// ---- SoundTrackManagerPreplay ----

void SoundTrackManagerPreplay::AddSoundTrack(const SoundSourceRef& audioSource) {
    SoundTrack track(audioSource);
    double now = platform::AudioSettings::dspTime();
    track.Interval = fixedBeatTime;
    // Rounds the clock down to a beat boundary and adds one beat. At 1.1 s with a beat of about
    // 0.333 s, 0.1 s has passed since the boundary at 1.0, so the start is planned for about
    // 1.333. A clock exactly on a boundary gets the following one.
    track.NextPlayTime = fixedBeatTime + (now - std::fmod(now, fixedBeatTime));
    syncedTracks.push_back(std::move(track));
}

void SoundTrackManagerPreplay::RemoveSoundTrack(const SoundSourceRef& audioSource) {
    if (!audioSource) return;
    std::erase_if(syncedTracks, [&](const SoundTrack& t) { return t.AudioSource.Get() == audioSource.Get(); });
}

void SoundTrackManagerPreplay::Tick() {
    for (auto& track : syncedTracks) {
        auto* source = track.AudioSource.Get();
        if (!source || source->isPlaying() || !AudioTimeReached(track.NextPlayTime)) continue;
        source->PlayScheduled(track.NextPlayTime);
        track.NextPlayTime += track.Interval;
    }
}

// ---- SoundTrackManager ----

void SoundTrackManager::AddSoundTrack(const SoundSourceRef& audioSource) {
    auto track = std::make_shared<SoundTrack>(audioSource);
    float length = audioSource->clip() ? audioSource->clip()->length() : 0.0f;
    // Works out to the clip's length: 2 s gives 60 / 30 = 2. Without a clip the inner division
    // gives infinity and the interval becomes 0.
    track->Interval = 60.0 / static_cast<double>(60.0f / length);
    track->NextPlayTime = platform::AudioSettings::dspTime();
    track->HasSynced = false;
    // The first track becomes the master and is due at once; a later one waits for the master's
    // next start.
    if (masterLoop) {
        track->NextPlayTime = masterLoop->NextPlayTime;
        track->HasSynced = true;
    } else {
        masterLoop = track;
    }
    syncedTracks.push_back(track);
}

void SoundTrackManager::RemoveSoundTrack(const SoundSourceRef& audioSource) {
    if (!audioSource) return;
    if (masterLoop && masterLoop->AudioSource.Get() == audioSource.Get()) {
        masterLoop.reset();
        double now = platform::AudioSettings::dspTime();
        for (auto& track : syncedTracks) {
            if (track->HasSynced) continue;
            track->NextPlayTime = now;
            track->HasSynced = true;
        }
        return;
    }
    std::erase_if(syncedTracks, [&](const auto& t) { return t->AudioSource.Get() == audioSource.Get(); });
}

void SoundTrackManager::StartAt(SoundTrack& track) {
    if (auto* source = track.AudioSource.Get()) {
        if (source->isPlaying()) source->Stop();
        source->PlayScheduled(track.NextPlayTime);
    }
    // Adds to the planned time, not to the clock, so late ticks don't pile up: a start due at 10.0
    // and handled at 10.01 with an interval of 2 is next due at 12.0. The time moves on even when
    // the source is gone.
    track.NextPlayTime += track.Interval;
}

void SoundTrackManager::Tick() {
    // The master is also in syncedTracks. StartAt has moved its time on, so the loop below starts
    // it again only if that new time has been reached too.
    if (masterLoop && AudioTimeReached(masterLoop->NextPlayTime)) StartAt(*masterLoop);
    for (auto& track : syncedTracks)
        if (AudioTimeReached(track->NextPlayTime)) StartAt(*track);
}

} // namespace game

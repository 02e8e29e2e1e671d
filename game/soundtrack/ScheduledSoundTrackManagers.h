// Two managers that start sources on the audio clock, so a start lands on its exact output sample:
// SoundTrackManagerPreplay starts each stopped track at the next boundary of a fixed beat;
// SoundTrackManager keeps every track on the loop of the first one (the master).
#pragma once

#include <boost/describe.hpp>

#include <memory>
#include <vector>

#include "game/soundtrack/SoundTrackManagerBase.h"
#include "platform/di/Hooks.h"

namespace game {

// One track scheduled on the audio clock.
struct ScheduledSoundTrack {
    // Throws ArgumentNullException for a source that is none.
    explicit ScheduledSoundTrack(SoundSourceRef audioSource);
    SoundSourceRef AudioSource;
    // Seconds between starts.
    double Interval = 0;
    // Audio-clock time of the next start.
    double NextPlayTime = 0;
    bool HasSynced = false;
};

// Whether an audio-clock time has come: its output sample is the next one to be mixed or earlier.
bool AudioTimeReached(double dspTime);

class SoundTrackManagerPreplay : public platform::di::ITickable, public SoundTrackManagerBase {
public:
    using SoundTrack = ScheduledSoundTrack;

    void BindData() override {}
    void AddSoundTrack(const SoundSourceRef& audioSource) override;
    // Takes the source's tracks out; the slot is left as it is.
    void RemoveSoundTrack(const SoundSourceRef& audioSource) override;
    // This manager reports no start; the handler is kept for the contract.
    void Dispose() override {}
    void Tick() override;

    const std::vector<SoundTrack>& Tracks() const { return syncedTracks; }

private:
    std::vector<SoundTrack> syncedTracks;
    double fixedBeatTime = static_cast<double>(1.0f / 3.0f);
};
BOOST_DESCRIBE_STRUCT(SoundTrackManagerPreplay, (platform::di::ITickable, ISoundTrackManager), ())

class SoundTrackManager : public platform::di::ITickable {
public:
    using SoundTrack = ScheduledSoundTrack;

    void AddSoundTrack(const SoundSourceRef& audioSource);
    void RemoveSoundTrack(const SoundSourceRef& audioSource);
    void Tick() override;

    const std::shared_ptr<SoundTrack>& MasterLoop() const { return masterLoop; }
    const std::vector<std::shared_ptr<SoundTrack>>& Tracks() const { return syncedTracks; }

private:
    static void StartAt(SoundTrack& track);

    std::shared_ptr<SoundTrack> masterLoop;
    // The master's track is one of these, the same object.
    std::vector<std::shared_ptr<SoundTrack>> syncedTracks;
};
BOOST_DESCRIBE_STRUCT(SoundTrackManager, (platform::di::ITickable), ())

} // namespace game

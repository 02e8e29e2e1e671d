// The playback state of one audio source: its clip, levels, position and play/pause/schedule
// state, plus overlapping one-shot voices. The scene component wraps it; the mixer it is
// registered with renders it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace platform {

class AudioMixer;

enum class AudioSourceEventKind {
    Play,           // Play() took effect
    PlayScheduled,  // PlayScheduled() took effect; dspTime/outputSample give the requested start
    Started,        // the mixer began the clip; outputSample is the exact first output sample
    Stop,
    Pause,
    UnPause,
    Finished,       // a non-looping clip ran out; outputSample is the first sample after it
};

struct AudioSourceEvent {
    AudioSourceEventKind kind;
    float gameTime;        // Time::time() when it was recorded
    double dspTime;        // the audio clock at that moment (PlayScheduled: the requested time)
    int64_t outputSample;  // mixer sample the event refers to
};

class AudioSourceCore {
public:
    // Registers with `mixer` (none: rendered by nobody until AttachTo).
    explicit AudioSourceCore(AudioMixer* mixer);
    AudioSourceCore();  // registers with AudioMixer::Main()
    ~AudioSourceCore();
    AudioSourceCore(const AudioSourceCore&) = delete;
    AudioSourceCore& operator=(const AudioSourceCore&) = delete;

    void AttachTo(AudioMixer* mixer);
    AudioMixer* mixer() const { return mixer_; }

    const AudioClipPtr& clip() const { return main_.clip; }
    // Changing the clip stops the source and rewinds it; one-shot voices play on.
    void SetClip(AudioClipPtr clip);

    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to [0, 1]
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);    // clamped to [0, 3]; 0 holds the position
    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // A muted source keeps playing and advancing, silently.
    bool mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }

    // Position in the clip, in seconds and in clip samples. Setting seeks (clamped into the clip);
    // a seek while stopped sets where the next Play starts.
    float time() const;
    void SetTime(float seconds);
    int timeSamples() const;
    void SetTimeSamples(int samples);

    // Playing, or scheduled to play; false when stopped, paused, finished or inactive.
    bool isPlaying() const;
    bool isPaused() const { return state_ == State::Paused; }

    // The owning object's active state, set by the component wrapper. Deactivating stops the
    // source; an inactive source ignores Play, PlayScheduled and PlayOneShot.
    bool active() const { return active_; }
    void SetActive(bool active);

    // From a stopped source: starts at the current position (0 unless seeked). From a paused
    // one: resumes. From a playing one: restarts from the beginning.
    void Play();
    // Starts exactly at the output sample of `dspTime` on the mixer's clock (at once when that
    // has passed). A playing source is rewound and waits for that time.
    void PlayScheduled(double dspTime);
    // Stops, rewinds and silences the one-shot voices too.
    void Stop();
    void Pause();
    void UnPause();
    // Plays `clip` once over whatever the source plays, at volume x volumeScale; the source's own
    // clip, position and state are untouched.
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);
    int oneShotVoices() const { return static_cast<int>(oneShots_.size()); }

    const std::vector<AudioSourceEvent>& events() const { return events_; }
    void ClearEvents() { events_.clear(); }

private:
    friend class AudioMixer;
    enum class State { Stopped, Playing, Paused };

    struct Voice {
        AudioClipPtr clip;
        double position = 0;  // in clip frames, fractional when resampling
        float volumeScale = 1;
    };

    // Adds this source's next `frames` frames into the interleaved stereo `out`, which starts at
    // mixer sample `blockStart`.
    void MixInto(float* out, int frames, int64_t blockStart, int outputRate);
    // Mixes `voice` into out[from, to); returns the frame index where a non-looping voice ran
    // out, or -1 while it still plays.
    static int MixVoice(Voice& voice, float* out, int from, int to, float gain, double step, bool loop);
    void Record(AudioSourceEventKind kind, double dspTime, int64_t sample);
    void Record(AudioSourceEventKind kind);
    int64_t MixerSample() const;
    int MixerRate() const;

    AudioMixer* mixer_ = nullptr;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    bool active_ = true;
    State state_ = State::Stopped;
    Voice main_;  // the source's own clip and position
    // A start waits for this mixer sample (INT64_MIN: the next one rendered).
    bool startPending_ = false;
    int64_t startSample_ = 0;
    std::vector<Voice> oneShots_;
    std::vector<AudioSourceEvent> events_;
};

} // namespace platform

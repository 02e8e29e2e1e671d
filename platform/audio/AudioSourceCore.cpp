/*
 * Keeps the play state of one source and adds its sound to the mixer's output. Control calls such
 * as Play, Stop and SetTime only change the state, the position and the pending start; sound is
 * made later, when MixInto runs for a block and hands the main voice and the one-shots to
 * MixVoice. MixVoice advances a voice and reports the frame where it ended, which MixInto turns
 * into a Finished event or the removal of a one-shot. No lock is taken here, so control calls and
 * MixInto must not overlap.
 */
#include "platform/audio/AudioSourceCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Console.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
constexpr int64_t StartAtOnce = std::numeric_limits<int64_t>::min();
constexpr const char* DisabledWarning = "Can not play a disabled audio source";
} // namespace

AudioSourceCore::AudioSourceCore(AudioMixer* mixer) { AttachTo(mixer); }
AudioSourceCore::AudioSourceCore() : AudioSourceCore(&AudioMixer::Main()) {}

AudioSourceCore::~AudioSourceCore() {
    if (mixer_) mixer_->Unregister(this);
}

void AudioSourceCore::AttachTo(AudioMixer* mixer) {
    // Attaching to the current mixer again must not register the source twice.
    if (mixer == mixer_) return;
    if (mixer_) mixer_->Unregister(this);
    mixer_ = mixer;
    if (mixer_) mixer_->Register(this);
}

void AudioSourceCore::SetClip(AudioClipPtr clip) {
    if (clip == main_.clip) return;
    // Stop() is not used here because it would also clear the one-shot voices.
    if (state_ != State::Stopped) {
        state_ = State::Stopped;
        startPending_ = false;
        Record(AudioSourceEventKind::Stop);
    }
    main_.clip = std::move(clip);
    main_.position = 0;
}

void AudioSourceCore::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }
void AudioSourceCore::SetPitch(float pitch) { pitch_ = std::clamp(pitch, 0.0f, 3.0f); }

float AudioSourceCore::time() const {
    if (!main_.clip) return 0;
    return static_cast<float>(main_.position / main_.clip->frequency());
}

int AudioSourceCore::timeSamples() const { return static_cast<int>(main_.position); }

void AudioSourceCore::SetTime(float seconds) {
    if (!main_.clip || main_.clip->samples() == 0) return;
    double frames = static_cast<double>(seconds) * main_.clip->frequency();
    // The last valid position is samples - 1, since MixVoice reads the frame at the position
    // before it checks for the end. A 1000-frame clip at 500 Hz sought to 5 s gives frame 2500,
    // clamped to 999.
    main_.position = std::clamp(frames, 0.0, static_cast<double>(main_.clip->samples() - 1));
}

void AudioSourceCore::SetTimeSamples(int samples) {
    if (!main_.clip || main_.clip->samples() == 0) return;
    main_.position = static_cast<double>(std::clamp<int64_t>(samples, 0, main_.clip->samples() - 1));
}

bool AudioSourceCore::isPlaying() const { return active_ && state_ == State::Playing; }

void AudioSourceCore::SetActive(bool active) {
    if (active == active_) return;
    // An idle source skips Stop() so that no Stop event is recorded for it. Activating again does
    // not resume what was stopped.
    if (!active && (state_ != State::Stopped || !oneShots_.empty())) Stop();
    active_ = active;
}

void AudioSourceCore::Play() {
    if (!active_) {
        Console::Warning(DisabledWarning);
        return;
    }
    if (!main_.clip) return;
    // Resuming leaves startPending_ and startSample_ alone, so a scheduled start that was paused
    // before its time still waits for that sample.
    if (state_ == State::Paused) {
        state_ = State::Playing;
        Record(AudioSourceEventKind::Play);
        return;
    }
    // Only a playing source is rewound; a stopped one keeps the position set by a seek.
    if (state_ == State::Playing) main_.position = 0;
    state_ = State::Playing;
    startPending_ = true;
    startSample_ = StartAtOnce;
    Record(AudioSourceEventKind::Play);
}

void AudioSourceCore::PlayScheduled(double dspTime) {
    if (!active_) {
        Console::Warning(DisabledWarning);
        return;
    }
    if (!main_.clip) return;
    // Unlike Play(), this also rewinds a paused source, because it begins a new start instead of
    // resuming.
    if (state_ != State::Stopped) main_.position = 0;
    state_ = State::Playing;
    startPending_ = true;
    startSample_ = AudioMixer::SampleAt(dspTime);
    Record(AudioSourceEventKind::PlayScheduled, dspTime, startSample_);
}

void AudioSourceCore::Stop() {
    state_ = State::Stopped;
    startPending_ = false;
    main_.position = 0;
    oneShots_.clear();
    Record(AudioSourceEventKind::Stop);
}

void AudioSourceCore::Pause() {
    // A stopped source stays stopped, so one-shots playing on it are not held.
    if (state_ != State::Playing) return;
    state_ = State::Paused;
    Record(AudioSourceEventKind::Pause);
}

void AudioSourceCore::UnPause() {
    if (state_ != State::Paused) return;
    state_ = State::Playing;
    Record(AudioSourceEventKind::UnPause);
}

void AudioSourceCore::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!active_) {
        Console::Warning(DisabledWarning);
        return;
    }
    if (!clip) return;
    oneShots_.push_back(Voice{std::move(clip), 0.0, volumeScale});
}

int64_t AudioSourceCore::MixerSample() const { return mixer_ ? mixer_->renderedFrames() : 0; }
int AudioSourceCore::MixerRate() const { return AudioMixer::SampleRate; }

void AudioSourceCore::Record(AudioSourceEventKind kind, double dspTime, int64_t sample) {
    events_.push_back(AudioSourceEvent{kind, Time::time(), dspTime, sample});
}

void AudioSourceCore::Record(AudioSourceEventKind kind) {
    int64_t sample = MixerSample();
    Record(kind, static_cast<double>(sample) / MixerRate(), sample);
}

void AudioSourceCore::MixInto(float* out, int frames, int64_t blockStart, int outputRate) {
    // A paused source holds its one-shot voices too, as the listener pause does.
    if (!active_ || state_ == State::Paused) return;
    // A gain of zero still goes through MixVoice, which skips the samples but moves the position
    // on.
    const float gain = mute_ ? 0.0f : volume_;
    if (state_ == State::Playing && main_.clip) {
        bool mix = true;
        int from = 0;
        if (startPending_) {
            // The start lies beyond this block, so it stays pending. With blockStart 1000 and 512
            // frames, a start at 1512 waits, one at 1200 begins at frame 200 of the block, and one
            // at 900 has passed and begins at frame 0.
            if (startSample_ != StartAtOnce && startSample_ >= blockStart + frames) {
                mix = false;
            } else {
                if (startSample_ != StartAtOnce && startSample_ > blockStart) from = static_cast<int>(startSample_ - blockStart);
                startPending_ = false;
                int64_t at = blockStart + from;
                Record(AudioSourceEventKind::Started, static_cast<double>(at) / outputRate, at);
            }
        }
        if (mix) {
            // Clip frames to advance per output frame: a 22050 Hz clip at a 44100 Hz output steps
            // by 0.5, or by 1.0 at pitch 2.
            double step = static_cast<double>(pitch_) * main_.clip->frequency() / outputRate;
            int end = MixVoice(main_, out, from, frames, gain, step, loop_);
            if (end >= 0) {
                state_ = State::Stopped;
                main_.position = 0;
                // MixVoice gives the end as an index into the block, so an end of 300 in a block
                // starting at 1000 is sample 1300. It can equal `frames`, which names the first
                // sample of the next block.
                int64_t at = blockStart + end;
                Record(AudioSourceEventKind::Finished, static_cast<double>(at) / outputRate, at);
            }
        }
    }
    // The index moves on only when the voice is kept; after an erase the next voice has slid into
    // the same slot.
    for (size_t i = 0; i < oneShots_.size();) {
        Voice& voice = oneShots_[i];
        double step = static_cast<double>(pitch_) * voice.clip->frequency() / outputRate;
        if (MixVoice(voice, out, 0, frames, gain * voice.volumeScale, step, false) >= 0) {
            oneShots_.erase(oneShots_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

int AudioSourceCore::MixVoice(Voice& voice, float* out, int from, int to, float gain, double step, bool loop) {
    const AudioClip& clip = *voice.clip;
    const int64_t n = clip.samples();
    // An empty clip ends where it began, even when looping; the run loop below would otherwise
    // never advance.
    if (n == 0) {
        voice.position = 0;
        return from;
    }
    const int ch = clip.channels();
    const float* d = clip.data().data();
    const int right = ch > 1 ? 1 : 0;  // mono feeds both channels

    double pos = voice.position;
    // A position left fractional by an earlier pitch or seek takes the interpolating path even at
    // step 1.
    if (step == 1.0 && pos == std::floor(pos)) {
        // Same rate, no pitch: straight runs up to the clip's end, no interpolation.
        int64_t p = static_cast<int64_t>(pos);
        int i = from;
        while (i < to) {
            // A run stops at the end of the block or of the clip, whichever comes first. At p =
            // 900 in a 1000-frame looping clip with 512 frames to fill, the runs are 100 and then
            // 412.
            int run = static_cast<int>(std::min<int64_t>(to - i, n - p));
            if (gain != 0.0f) {
                const float* src = d + p * ch;
                float* dst = out + 2 * i;
                for (int k = 0; k < run; ++k) {
                    dst[2 * k] += gain * src[k * ch];
                    dst[2 * k + 1] += gain * src[k * ch + right];
                }
            }
            i += run;
            p += run;
            if (p >= n) {
                if (!loop) {
                    voice.position = 0;
                    return i;
                }
                p = 0;
            }
        }
        voice.position = static_cast<double>(p);
        return -1;
    }

    const double length = static_cast<double>(n);
    for (int i = from; i < to; ++i) {
        if (gain != 0.0f) {
            int64_t idx = static_cast<int64_t>(pos);
            // The last frame blends towards frame 0 when looping, so the seam is smooth; otherwise
            // it blends with itself to avoid reading past the data.
            int64_t next = idx + 1 < n ? idx + 1 : (loop ? 0 : idx);
            float frac = static_cast<float>(pos - static_cast<double>(idx));
            const float* a = d + idx * ch;
            const float* b = d + next * ch;
            out[2 * i] += gain * (a[0] + (b[0] - a[0]) * frac);
            out[2 * i + 1] += gain * (a[right] + (b[right] - a[right]) * frac);
        }
        pos += step;
        if (pos >= length) {
            if (!loop) {
                voice.position = 0;
                return i + 1;
            }
            // The remainder keeps the overshoot, so the loop does not drift: with length 100,
            // 100.5 becomes 0.5. It also handles a step longer than the whole clip.
            pos = std::fmod(pos, length);
        }
    }
    voice.position = pos;
    return -1;
}

} // namespace platform

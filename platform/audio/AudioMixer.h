// The software mixer: renders every registered source into 48 kHz stereo float blocks, drives
// the audio (dsp) clock, and hands the mix to a capture buffer and/or a streamed WAV file.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

class AudioSourceCore;
class WavWriter;

class AudioMixer {
public:
    static constexpr int SampleRate = 48000;
    static constexpr int Channels = 2;

    // The mixer behind AudioSettings::dspTime and default-constructed sources.
    static AudioMixer& Main();

    AudioMixer();
    ~AudioMixer();  // detaches every source still registered
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Sources register themselves (AudioSourceCore's constructor and AttachTo); mixed in
    // registration order.
    void Register(AudioSourceCore* source);
    void Unregister(AudioSourceCore* source);
    size_t sourceCount() const { return sources_.size(); }

    // Mixes the next `frames` frames and advances the clock. The block (interleaved stereo,
    // clipped to [-1, 1]) stays valid until the next render.
    std::span<const float> Render(int frames);
    // Renders `seconds` of audio, carrying the fractional sample over to the next call so
    // that a run of frames renders exactly seconds x rate samples in total.
    void RenderFrame(double seconds);

    // The audio clock in seconds: rendered frames / rate. Ignores the time scale.
    double dspTime() const { return static_cast<double>(renderedFrames_) / SampleRate; }
    int64_t renderedFrames() const { return renderedFrames_; }
    // Mixer sample at which a start scheduled for `dspTime` begins (nearest sample).
    static int64_t SampleAt(double dspTime);

    // Keeps every rendered block in memory (tests, short runs).
    void SetCapture(bool capture) { capture_ = capture; }
    const std::vector<float>& captured() const { return captured_; }
    void ClearCapture() { captured_.clear(); }

    // Streams the mix from now on into a 16-bit PCM stereo 48 kHz WAV file; throws
    // std::runtime_error when it cannot be created. Closing finishes the file.
    void OpenWavOutput(const std::string& path);
    void CloseWavOutput();
    bool wavOutputOpen() const { return wav_ != nullptr; }

    // Clock back to 0, outputs closed and cleared; sources stay registered (tests).
    void Reset();

private:
    std::vector<AudioSourceCore*> sources_;
    std::vector<float> block_;
    int64_t renderedFrames_ = 0;
    double carry_ = 0;
    bool capture_ = false;
    std::vector<float> captured_;
    std::unique_ptr<WavWriter> wav_;
};

// The engine's audio settings: the audio clock that scheduled starts are given in.
class AudioSettings {
public:
    static double dspTime() { return AudioMixer::Main().dspTime(); }
    static int outputSampleRate() { return AudioMixer::SampleRate; }
};

} // namespace platform

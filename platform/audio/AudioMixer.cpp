#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSourceCore.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Console.h"

namespace platform {

namespace {
// A long stall is rendered in pieces so one frame never allocates minutes of audio at once.
constexpr int MaxBlockFrames = AudioMixer::SampleRate;
} // namespace

AudioMixer& AudioMixer::Main() {
    static AudioMixer mixer;
    return mixer;
}

AudioMixer::AudioMixer() = default;

AudioMixer::~AudioMixer() {
    for (AudioSourceCore* source : sources_) source->mixer_ = nullptr;
}

void AudioMixer::Register(AudioSourceCore* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioMixer::Unregister(AudioSourceCore* source) { std::erase(sources_, source); }

int64_t AudioMixer::SampleAt(double dspTime) { return std::llround(dspTime * SampleRate); }

std::span<const float> AudioMixer::Render(int frames) {
    if (frames <= 0) return {};
    block_.assign(static_cast<size_t>(frames) * Channels, 0.0f);
    if (!AudioListener::pause()) {
        for (AudioSourceCore* source : sources_) source->MixInto(block_.data(), frames, renderedFrames_, SampleRate);
    }
    const float master = AudioListener::volume();
    for (float& v : block_) {
        v *= master;
        v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
    renderedFrames_ += frames;
    if (capture_) captured_.insert(captured_.end(), block_.begin(), block_.end());
    if (wav_) {
        try {
            wav_->WriteClipped(block_.data(), frames);  // clipped just above
        } catch (const std::exception& e) {
            // The game goes on without its recording rather than stopping the frame loop.
            Console::Error(e.what());
            wav_.reset();
        }
    }
    return block_;
}

void AudioMixer::RenderFrame(double seconds) {
    if (!(seconds > 0)) return;
    carry_ += seconds * SampleRate;
    // The tolerance keeps 1/60 s frames at 800 samples each instead of 799 + 801 when the sum
    // lands a hair below the integer.
    auto frames = static_cast<int64_t>(std::floor(carry_ + 1e-6));
    carry_ -= static_cast<double>(frames);
    while (frames > 0) {
        int n = static_cast<int>(std::min<int64_t>(frames, MaxBlockFrames));
        Render(n);
        frames -= n;
    }
}

void AudioMixer::OpenWavOutput(const std::string& path) {
    CloseWavOutput();
    wav_ = std::make_unique<WavWriter>(path, SampleRate, Channels);
}

void AudioMixer::CloseWavOutput() {
    if (!wav_) return;
    std::unique_ptr<WavWriter> writer = std::move(wav_);
    writer->Close();
}

void AudioMixer::Reset() {
    if (wav_) {
        try {
            CloseWavOutput();
        } catch (const std::exception& e) {
            Console::Error(e.what());
        }
    }
    renderedFrames_ = 0;
    carry_ = 0;
    captured_.clear();
    block_.clear();
}

} // namespace platform

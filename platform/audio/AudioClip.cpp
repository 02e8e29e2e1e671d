/*
 * Builds clips from interleaved samples and moves them to and from WAV files. Loading ends in the
 * constructor, so decoded files pass the same checks as samples made in memory.
 */
#include "platform/audio/AudioClip.h"

#include <sndfile.h>

#include <stdexcept>

#include "platform/audio/WavFile.h"

namespace platform {

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> data)
    : name_(std::move(name)), frequency_(frequency), channels_(channels), data_(std::move(data)) {
    if (frequency_ <= 0) throw std::invalid_argument("AudioClip: frequency must be positive");
    if (channels_ <= 0) throw std::invalid_argument("AudioClip: channels must be positive");
    // Integer division drops a partial frame: 7 values in stereo give 3 frames, and the resize
    // cuts the data to 6.
    samples_ = static_cast<int64_t>(data_.size()) / channels_;
    data_.resize(static_cast<size_t>(samples_ * channels_));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, const std::string& name) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // With no handle to ask, the null argument fetches the error of the failed open.
    if (!file) throw std::runtime_error("AudioClip: cannot open '" + path + "': " + sf_strerror(nullptr));
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0) {
        sf_close(file);
        throw std::runtime_error("AudioClip: '" + path + "' has no usable audio format");
    }
    std::vector<float> data(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_count_t read = sf_readf_float(file, data.data(), info.frames);
    sf_close(file);
    // A short read leaves zeros at the end of the buffer, which would otherwise pass for silence.
    if (read != info.frames) throw std::runtime_error("AudioClip: '" + path + "' is truncated");
    return std::make_shared<AudioClip>(name, info.samplerate, info.channels, std::move(data));
}

void AudioClip::WriteWav(const std::string& path) const {
    WavWriter writer(path, frequency_, channels_);
    writer.Write(data_.data(), samples_);
    writer.Close();
}

} // namespace platform

// A clip of sampled sound: interleaved float PCM with its sample rate and channel count, loaded
// from or written to WAV files. Clips are shared, immutable once made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
public:
    // `data` is interleaved, `channels` values per frame; a trailing partial frame is dropped.
    AudioClip(std::string name, int frequency, int channels, std::vector<float> data);

    // Reads any WAV that libsndfile understands; throws std::runtime_error naming the path when
    // the file cannot be opened or read.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path, const std::string& name);
    // Writes the clip as 16-bit PCM WAV; samples beyond full scale are clipped. Throws
    // std::runtime_error when the file cannot be written.
    void WriteWav(const std::string& path) const;

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Number of frames (one sample per channel each).
    int64_t samples() const { return samples_; }
    // Seconds, frames / rate in single precision.
    float length() const { return static_cast<float>(samples_) / static_cast<float>(frequency_); }
    const std::vector<float>& data() const { return data_; }
    // Sample of one channel of one frame; the caller keeps `frame` and `channel` in range.
    float Sample(int64_t frame, int channel) const { return data_[static_cast<size_t>(frame * channels_ + channel)]; }

private:
    std::string name_;
    int frequency_;
    int channels_;
    int64_t samples_;
    std::vector<float> data_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

} // namespace platform

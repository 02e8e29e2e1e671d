// Streams interleaved float frames into a 16-bit PCM WAV file through libsndfile, clipping
// anything beyond full scale instead of letting it wrap around.
#pragma once

#include <cstdint>
#include <string>

typedef struct sf_private_tag SNDFILE;

namespace platform {

class WavWriter {
public:
    // Throws std::runtime_error when the file cannot be created.
    WavWriter(const std::string& path, int sampleRate, int channels);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Clips the samples to full scale (NaN to silence) on the way. Throws std::runtime_error when
    // the write fails (disk full, closed file).
    void Write(const float* interleaved, int64_t frames);
    // For samples the caller has already clipped to [-1, 1] with no NaN or infinity among them
    // (the mixer's blocks): written as they are.
    void WriteClipped(const float* interleaved, int64_t frames);
    // Finishes the header; throws when the file could not be completed. Idempotent.
    void Close();
    int64_t framesWritten() const { return framesWritten_; }
    const std::string& path() const { return path_; }

private:
    void WriteFrames(const float* interleaved, int64_t frames);

    std::string path_;
    int channels_;
    SNDFILE* file_ = nullptr;
    int64_t framesWritten_ = 0;
};

} // namespace platform

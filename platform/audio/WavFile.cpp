/*
 * Writes float frames to a sound file through one libsndfile handle, which is open from
 * construction until Close or destruction. Write cleans samples in chunks and WriteClipped passes
 * them straight on; both end in WriteFrames, which checks the result and counts the frames.
 */
#include "platform/audio/WavFile.h"

#include <sndfile.h>

#include <algorithm>
#include <stdexcept>

namespace platform {

WavWriter::WavWriter(const std::string& path, int sampleRate, int channels) : path_(path), channels_(channels) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    file_ = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file_) throw std::runtime_error("WavWriter: cannot create '" + path + "': " + sf_strerror(nullptr));
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

WavWriter::~WavWriter() {
    // The result is dropped here, as a destructor should not throw; callers who need to know that
    // the file was completed call Close() first.
    if (file_) sf_close(file_);
}

void WavWriter::Write(const float* interleaved, int64_t frames) {
    if (!file_) throw std::runtime_error("WavWriter: '" + path_ + "' is closed");
    if (frames <= 0) return;
    // libsndfile's own clipping covers most of it, but NaN or infinities from a broken source
    // must not reach the converter at all. Clipped piecewise through a buffer on the stack.
    constexpr int64_t ChunkSamples = 4096;
    float chunk[ChunkSamples];
    // Rounded down so that a chunk holds whole frames: 2048 for stereo, 1365 for three channels.
    const int64_t chunkFrames = ChunkSamples / channels_;
    for (int64_t done = 0; done < frames;) {
        int64_t n = std::min(chunkFrames, frames - done);
        const float* from = interleaved + done * channels_;
        // Only NaN differs from itself. It needs its own test because std::clamp would let it
        // through, while infinities clamp to -1 or 1.
        for (int64_t i = 0; i < n * channels_; ++i) chunk[i] = from[i] != from[i] ? 0.0f : std::clamp(from[i], -1.0f, 1.0f);
        WriteFrames(chunk, n);
        done += n;
    }
}

void WavWriter::WriteClipped(const float* interleaved, int64_t frames) {
    if (!file_) throw std::runtime_error("WavWriter: '" + path_ + "' is closed");
    if (frames <= 0) return;
    WriteFrames(interleaved, frames);
}

void WavWriter::WriteFrames(const float* interleaved, int64_t frames) {
    sf_count_t written = sf_writef_float(file_, interleaved, frames);
    if (written != frames) throw std::runtime_error("WavWriter: write to '" + path_ + "' failed: " + sf_strerror(file_));
    framesWritten_ += frames;
}

void WavWriter::Close() {
    if (!file_) return;
    int rc = sf_close(file_);
    // Cleared before the throw so the destructor cannot close the handle a second time.
    file_ = nullptr;
    if (rc != 0) throw std::runtime_error("WavWriter: cannot finish '" + path_ + "'");
}

} // namespace platform

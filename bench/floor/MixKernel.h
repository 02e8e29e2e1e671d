// The plain mixing loop the floors use: a clip looped into an interleaved stereo block by
// contiguous runs (no test per sample but the clip's end), mono clips to both sides.
#pragma once

#include <algorithm>
#include <cstdint>

namespace groovlin::bench {

// Adds `frames` frames of the clip from `position` on (wrapping at its end) to `mix`; returns the
// position after them.
inline int64_t AddLooped(float* __restrict mix, const float* __restrict clip, int channels, int64_t length, int64_t position,
                         int frames) {
    int done = 0;
    while (done < frames) {
        if (position >= length) position = 0;
        const int run = static_cast<int>(std::min<int64_t>(frames - done, length - position));
        float* out = mix + 2 * done;
        const float* in = clip + position * channels;
        if (channels == 2) {
            for (int i = 0; i < 2 * run; ++i) out[i] += in[i];
        } else {
            for (int i = 0; i < run; ++i) {
                out[2 * i] += in[i];
                out[2 * i + 1] += in[i];
            }
        }
        done += run;
        position += run;
    }
    return position;
}

} // namespace groovlin::bench

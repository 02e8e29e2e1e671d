// The floor of a mix job: what rendering a song of the given clips into a WAV file costs when
// nothing else runs. It loads the clips, loops each from the start at every beat (as a fixed-beat
// stage restarts its tracks), sums them at the stage's volume, clips to full scale and streams
// 16-bit stereo frames at 48 kHz to the file, in blocks of one 60 fps frame, under a temporary name
// renamed when complete. No engine, no game: the figure `groovlin mix` is compared with.
//
//   groovlin_mix_floor SECONDS BEAT OUT.wav CLIP.wav...
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

#include "MixKernel.h"

namespace {

constexpr int kRate = 48000;
constexpr int kFrame = kRate / 60;

void Put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void WriteHeader(std::FILE* f, uint32_t dataBytes) {
    unsigned char h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0};
    Put32(h + 4, 36 + dataBytes);
    Put32(h + 24, kRate);
    Put32(h + 28, kRate * 4);
    Put16(h + 32, 4);
    Put16(h + 34, 16);
    h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
    Put32(h + 40, dataBytes);
    std::fwrite(h, 1, sizeof h, f);
}

struct Voice {
    std::shared_ptr<platform::AudioClip> clip;
    int64_t position = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s SECONDS BEAT OUT.wav CLIP.wav...\n", argv[0]);
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    const int64_t beat = std::llround(std::atof(argv[2]) * kRate);
    const std::filesystem::path out = argv[3];
    std::vector<Voice> voices;
    for (int i = 4; i < argc; ++i) voices.push_back({platform::AudioClip::LoadWav(argv[i], argv[i])});

    const auto temporary = out.string() + ".part";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return 1;
    const int64_t total = std::llround(seconds * kRate);
    WriteHeader(f, static_cast<uint32_t>(total * 4));
    std::vector<float> mix(static_cast<size_t>(kFrame) * 2);
    std::vector<int16_t> pcm(mix.size());
    for (int64_t done = 0; done < total;) {
        const int n = static_cast<int>(std::min<int64_t>(kFrame, total - done));
        std::fill(mix.begin(), mix.begin() + 2 * n, 0.0f);
        // A beat inside the block restarts every voice there: the block is mixed in two parts.
        int split = n;
        if (beat > 0) {
            const int64_t next = (done + beat - 1) / beat * beat;
            if (next > done && next < done + n) split = static_cast<int>(next - done);
            if (done % beat == 0)
                for (auto& v : voices) v.position = 0;
        }
        for (auto& v : voices) {
            v.position = groovlin::bench::AddLooped(mix.data(), v.clip->data().data(), v.clip->channels(), v.clip->samples(), v.position, split);
            if (split < n)
                v.position = groovlin::bench::AddLooped(mix.data() + 2 * split, v.clip->data().data(), v.clip->channels(), v.clip->samples(), 0, n - split);
        }
        for (int i = 0; i < 2 * n; ++i) {
            float x = std::clamp(mix[i], -1.0f, 1.0f);
            pcm[i] = static_cast<int16_t>(std::lrint(x * 32767.0f));
        }
        std::fwrite(pcm.data(), sizeof(int16_t), static_cast<size_t>(2 * n), f);
        done += n;
    }
    if (std::fclose(f) != 0) return 1;
    std::filesystem::rename(temporary, out);
    return 0;
}

// The mixing floor of a stage frame: one 60 fps frame of eight looping voices of the stage's clips
// mixed by a plain loop (sum at full gain, clip to full scale), built with -O3. The stage and game
// frame benchmarks are read against it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

#include "floor/MixKernel.h"

namespace {

using platform::AudioClip;

struct Voice {
    std::shared_ptr<AudioClip> clip;
    int64_t position = 0;
};

void BM_MixFloorEightVoices(benchmark::State& st) {
    std::vector<Voice> voices;
    for (const char* name : {"Drum-Beat", "Bass-Line", "Chord-Pad", "Melody-Lead", "Melody-Bell", "Voice-Ooh", "Voice-Aah", "Hat-Shaker"})
        voices.push_back({AudioClip::LoadWav(std::string(GROOVLIN_GENERATED_AUDIO_DIR) + "/" + name + ".wav", name)});
    constexpr int frames = platform::AudioMixer::SampleRate / 60;
    std::vector<float> mix(2 * frames);
    for (auto _ : st) {
        std::fill(mix.begin(), mix.end(), 0.0f);
        for (auto& v : voices)
            v.position = groovlin::bench::AddLooped(mix.data(), v.clip->data().data(), v.clip->channels(), v.clip->samples(), v.position, frames);
        for (auto& x : mix) x = std::clamp(x, -1.0f, 1.0f);
        benchmark::DoNotOptimize(mix.data());
        benchmark::ClobberMemory();
    }
    st.SetLabel("time per frame at 60 frames per second");
}
BENCHMARK(BM_MixFloorEightVoices)->Unit(benchmark::kMicrosecond);

} // namespace

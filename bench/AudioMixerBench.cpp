// Mixing cost of looping voices, as seconds of audio rendered per second of CPU.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSourceCore.h"

using namespace platform;

namespace {

// range(0): voices; range(1): 1 to resample every voice (pitch off 1), 0 for straight copies.
void BM_MixLoopingVoices(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    const bool resample = state.range(1) != 0;
    // Integer division: a rate of 48,000 would give blocks of 800 frames.
    constexpr int frames = AudioMixer::SampleRate / 60;  // one 60 fps frame

    // Declared before the sources, which hold its address, so that they are destroyed first.
    AudioMixer mixer;
    std::vector<std::unique_ptr<AudioSourceCore>> sources;
    for (int v = 0; v < voices; ++v) {
        // Every fourth voice is stereo, starting with voice 0: two of 8 voices, eight of 32.
        const int channels = v % 4 == 0 ? 2 : 1;
        // Four seconds per channel, so a voice at pitch 1 wraps around its loop about every 240
        // blocks.
        std::vector<float> data(static_cast<size_t>(4 * AudioMixer::SampleRate * channels));
        for (size_t i = 0; i < data.size(); ++i) data[i] = 0.1f * std::sin(0.001f * static_cast<float>(i) * static_cast<float>(v + 1));
        auto source = std::make_unique<AudioSourceCore>(&mixer);
        source->SetClip(std::make_shared<AudioClip>("Loop", AudioMixer::SampleRate, channels, std::move(data)));
        source->SetLoop(true);
        source->SetVolume(0.5f);
        if (resample) source->SetPitch(1.0f + 0.01f * static_cast<float>(v % 7));
        source->Play();
        sources.push_back(std::move(source));
    }
    for (auto _ : state) {
        auto block = mixer.Render(frames);
        // Keeps the compiler from dropping a render whose output is otherwise unread.
        benchmark::DoNotOptimize(block.data());
    }
    // 600 iterations render 10 seconds of audio. The rate divides that by CPU time, so a result of
    // 200 means one core mixes 200 times faster than playback.
    state.counters["audio_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames / AudioMixer::SampleRate,
                                                   benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_MixLoopingVoices)->ArgNames({"voices", "resample"})->ArgsProduct({{8, 32}, {0, 1}});

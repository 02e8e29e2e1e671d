/*
 * Writes clips as WAV files and reads them back, checks how the AudioClip constructor and LoadWav
 * treat odd or bad input, and measures the generated music loops. Sample data is interleaved, so
 * lengths count frames, not floats. The loop test reads its files from
 * GROOVLIN_GENERATED_AUDIO_DIR, so they have to exist before it runs.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "platform/audio/AudioClip.h"

using namespace platform;

namespace {

// The process id in the directory name keeps test processes running at the same time from
// overwriting each other's files.
std::filesystem::path TempWav(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("groovlin_audio_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir / (std::string(name) + ".wav");
}

} // namespace

TEST(AudioClip, WavRoundTripKeepsFormatAndSamplesToSixteenBitPrecisionAndClipsOverloads) {
    struct Case {
        int rate, channels;
    };
    for (Case c : {Case{48000, 1}, Case{44100, 2}, Case{24000, 2}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch");
        std::vector<float> data;
        const int frames = 1000;
        for (int f = 0; f < frames; ++f)
            for (int ch = 0; ch < c.channels; ++ch) data.push_back(0.8f * std::sin(0.01f * f * (ch + 1)));
        // Overloads must come back at full scale with their sign, not wrapped around.
        data[10] = 1.7f;
        // In mono the two overloads are frames 10 and 11; in stereo they are the left and right
        // samples of frame 5.
        data[11] = -3.0f;
        AudioClip clip("Tone", c.rate, c.channels, data);
        auto path = TempWav("roundtrip");
        clip.WriteWav(path.string());

        auto loaded = AudioClip::LoadWav(path.string(), "Loaded");
        EXPECT_EQ(loaded->name(), "Loaded");
        EXPECT_EQ(loaded->frequency(), c.rate);
        EXPECT_EQ(loaded->channels(), c.channels);
        ASSERT_EQ(loaded->samples(), frames);
        EXPECT_FLOAT_EQ(loaded->length(), static_cast<float>(frames) / static_cast<float>(c.rate));
        EXPECT_GT(loaded->data()[10], 0.999f);
        EXPECT_LT(loaded->data()[11], -0.999f);
        // Starts at 12 to pass over the two clipped samples. The tolerance is slightly more than
        // one 16-bit step, 1/32768.
        for (size_t i = 12; i < data.size(); ++i) ASSERT_NEAR(loaded->data()[i], data[i], 1.0f / 32000) << i;
        std::filesystem::remove(path);
    }
}

TEST(AudioClip, LengthIsFramesOverRateAndBadInputIsRefused) {
    // 384001 floats in two channels make 192000 whole frames with one float left over, and 192000
    // / 48000 gives 4 seconds.
    AudioClip clip("Loop", 48000, 2, std::vector<float>(2 * 192000 + 1));  // trailing half frame dropped
    EXPECT_EQ(clip.samples(), 192000);
    EXPECT_EQ(clip.length(), 4.0f);

    // A rate of zero would make the length a division by zero, and zero channels would do the same
    // to the frame count.
    EXPECT_THROW(AudioClip("Bad", 0, 1, {}), std::invalid_argument);
    EXPECT_THROW(AudioClip("Bad", 48000, 0, {}), std::invalid_argument);
    try {
        AudioClip::LoadWav("/nonexistent/groovlin/missing.wav", "Missing");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        // The message has to name the path, so that a failed load can be traced to its file.
        EXPECT_NE(std::string(e.what()).find("/nonexistent/groovlin/missing.wav"), std::string::npos);
    }
}

TEST(AudioClip, GeneratedClipsHaveExactBeatLengthsAndHeadroom) {
    struct Expected {
        const char* name;
        float length;
    };
    const Expected clips[] = {
        {"BG-home", 16.0f},    {"Drum-Beat", 4.0f},  {"Bass-Line", 4.0f},    {"Chord-Pad", 8.0f},  {"Melody-Lead", 8.0f},
        {"Melody-Bell", 4.0f}, {"Voice-Ooh", 8.0f},  {"Voice-Aah", 4.0f},    {"Hat-Shaker", 4.0f}, {"Drum-Shuffle", 2.5f},
        {"Bass-Pulse", 2.5f},  {"Voice-Hum", 5.0f},  {"Melody-Pluck", 5.0f},
    };
    // Decibels to amplitude: 10^(-3/20) is about 0.708, the peak that the clips must stay below.
    const float minus3dB = std::pow(10.0f, -3.0f / 20.0f);
    for (const Expected& e : clips) {
        SCOPED_TRACE(e.name);
        auto clip = AudioClip::LoadWav(std::string(GROOVLIN_GENERATED_AUDIO_DIR) + "/" + e.name + ".wav", e.name);
        EXPECT_EQ(clip->frequency(), 48000);
        // Compared exactly, with no tolerance: 2.5 s must be 120000 frames. One frame too many
        // would shift a loop further off the beat on each repeat.
        EXPECT_EQ(static_cast<double>(clip->samples()), static_cast<double>(e.length) * 48000.0);
        EXPECT_EQ(clip->length(), e.length);
        float peak = 0;
        for (float v : clip->data()) peak = std::max(peak, std::fabs(v));
        // The lower bound catches a file that has the right length but is practically silent.
        EXPECT_GT(peak, 0.05f);
        EXPECT_LT(peak, minus3dB);
        // Loop points start and end in silence, so restarts do not click.
        EXPECT_LT(std::fabs(clip->data().front()), 1e-3f);
        EXPECT_LT(std::fabs(clip->data().back()), 1e-3f);
    }
}

/*
 * Renders audio in blocks without a sound device and compares the captured output with values
 * worked out by hand. Sources are attached to a mixer and controlled between render calls; a call
 * such as Play takes effect from the first sample of the next block, while PlayScheduled can land
 * inside one. Rendering is what moves the mixer's clock, so sample positions are exact and
 * repeatable. The tests read the outcome from the captured samples, from source state and from
 * each source's event log.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSourceCore.h"
#include "platform/core/Console.h"
#include "platform/core/Time.h"

using namespace platform;
using Kind = AudioSourceEventKind;

namespace {

// Samples are interleaved, so the buffer needs frames * channels values. A flat level makes sums
// of several sources easy to read.
AudioClipPtr Constant(int frames, float value, int channels = 1, int rate = 48000) {
    return std::make_shared<AudioClip>("Constant", rate, channels, std::vector<float>(static_cast<size_t>(frames * channels), value));
}

// Frame f holds f / frames: every output value tells which clip position was read.
AudioClipPtr Ramp(int frames, int rate = 48000) {
    std::vector<float> data(static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f) data[static_cast<size_t>(f)] = static_cast<float>(f) / static_cast<float>(frames);
    return std::make_shared<AudioClip>("Ramp", rate, 1, std::move(data));
}

// Gives each test its own mixer but shares the static listener and clock, which is why those are
// reset. Sources are locals of the test body and so are destroyed before the mixer.
class AudioMixerTest : public testing::Test {
protected:
    void SetUp() override {
        AudioListener::Reset();
        Time::Reset();
        // Without capture there would be nothing for Left, Right and FirstSound to read.
        mixer.SetCapture(true);
    }
    void TearDown() override { AudioListener::Reset(); }

    // The capture is interleaved stereo: frame f sits at 2f and 2f + 1. There is no bounds check,
    // so the frame must have been rendered already.
    float Left(int64_t frame) const { return mixer.captured()[static_cast<size_t>(2 * frame)]; }
    float Right(int64_t frame) const { return mixer.captured()[static_cast<size_t>(2 * frame + 1)]; }
    // Scans from the given frame to the end of the capture and returns -1 when all of it is
    // silent, which tests use to assert silence.
    int64_t FirstSound(int64_t from = 0) const {
        for (int64_t f = from; 2 * f < static_cast<int64_t>(mixer.captured().size()); ++f)
            if (Left(f) != 0 || Right(f) != 0) return f;
        return -1;
    }
    static std::vector<Kind> Kinds(const AudioSourceCore& s) {
        std::vector<Kind> kinds;
        for (const auto& e : s.events()) kinds.push_back(e.kind);
        return kinds;
    }
    // Returns the first event of that kind, or null if there is none. The pointer refers into the
    // source's log, so read it before making calls that may add events.
    static const AudioSourceEvent* Find(const AudioSourceCore& s, Kind kind) {
        for (const auto& e : s.events())
            if (e.kind == kind) return &e;
        return nullptr;
    }

    AudioMixer mixer;
};

} // namespace

TEST_F(AudioMixerTest, EachSourceSoundsFromTheSampleItWasStartedAt) {
    // Three sources on separate channels of information: a started one, one started after a
    // block, one scheduled into the middle of a block.
    AudioSourceCore first(&mixer), second(&mixer), scheduled(&mixer);
    first.SetClip(Constant(100, 0.1f));
    second.SetClip(Constant(100, 0.2f));
    scheduled.SetClip(Constant(100, 0.4f));

    first.Play();
    mixer.Render(256);
    second.Play();
    // The third block covers samples 512 to 767, so the start falls 188 samples into it.
    scheduled.PlayScheduled(700.0 / 48000);  // sample 700, inside the third block
    EXPECT_TRUE(scheduled.isPlaying());
    mixer.Render(256);
    mixer.Render(256);
    mixer.Render(256);

    EXPECT_FLOAT_EQ(Left(0), 0.1f);
    EXPECT_FLOAT_EQ(Left(99), 0.1f);
    EXPECT_FLOAT_EQ(Left(100), 0.0f);
    // The first clip covers samples 0 to 99, so the next sound must come from the second source,
    // at the start of block two.
    EXPECT_EQ(FirstSound(100), 256);
    EXPECT_FLOAT_EQ(Left(256), 0.2f);
    EXPECT_FLOAT_EQ(Left(699), 0.0f);
    EXPECT_FLOAT_EQ(Left(700), 0.4f);
    EXPECT_FLOAT_EQ(Left(799), 0.4f);
    EXPECT_FLOAT_EQ(Left(800), 0.0f);

    const AudioSourceEvent* requested = Find(scheduled, Kind::PlayScheduled);
    const AudioSourceEvent* started = Find(scheduled, Kind::Started);
    ASSERT_TRUE(requested && started);
    EXPECT_DOUBLE_EQ(requested->dspTime, 700.0 / 48000);
    EXPECT_EQ(requested->outputSample, 700);
    EXPECT_EQ(started->outputSample, 700);
    EXPECT_EQ(Find(second, Kind::Started)->outputSample, 256);
    // Finished carries the sample just after the last one heard: 100 frames from sample 0 end at
    // 100.
    EXPECT_EQ(Find(first, Kind::Finished)->outputSample, 100);
}

TEST_F(AudioMixerTest, ScheduledStartsOnTheBeatGridLandOnExactSamplesAndLateOnesStartAtOnce) {
    AudioSourceCore source(&mixer), late(&mixer);
    source.SetClip(Constant(10, 0.5f));
    late.SetClip(Constant(10, 0.25f));
    // A one-third-second grid: 10.333... s is not a whole sample, the nearest one is used.
    source.PlayScheduled(10.0 + 1.0 / 3.0);
    // 700 frames of 800 samples each make 560000, well past the scheduled start.
    for (int i = 0; i < 700; ++i) mixer.RenderFrame(1.0 / 60.0);
    EXPECT_EQ(mixer.renderedFrames(), 560000);
    // 31/3 * 48000 = 496000. The time held as a double is not exactly 31/3, yet the start must
    // land on this sample.
    EXPECT_EQ(FirstSound(), 496000);
    EXPECT_EQ(Find(source, Kind::Started)->outputSample, 496000);

    // Sample 48000 has long been rendered, so the source starts with the next block, at 560000,
    // and plays its clip from the beginning.
    late.PlayScheduled(1.0);  // long past
    mixer.Render(64);
    EXPECT_EQ(Find(late, Kind::Started)->outputSample, 560000);
    EXPECT_FLOAT_EQ(Left(560000), 0.25f);
}

TEST_F(AudioMixerTest, RenderFrameCarriesFractionalSamplesSoFramesDoNotDrift) {
    struct Case {
        double step;
        int frames;
        int64_t expected;
    };
    // At 60 fps a frame is exactly 800 samples. At 7 fps it is about 6857.14, so frames must vary
    // between 6857 and 6858 for seven of them to add up to 48000.
    for (Case c : {Case{1.0 / 60.0, 3600, 2880000}, Case{1.0 / 7.0, 7, 48000}, Case{1.0 / 44.0, 440, 480000}}) {
        mixer.Reset();
        int64_t previous = 0, smallest = INT64_MAX, largest = 0;
        for (int i = 0; i < c.frames; ++i) {
            mixer.RenderFrame(c.step);
            int64_t n = mixer.renderedFrames() - previous;
            previous = mixer.renderedFrames();
            smallest = std::min(smallest, n);
            largest = std::max(largest, n);
        }
        EXPECT_EQ(mixer.renderedFrames(), c.expected) << c.step;
        // Frame sizes may differ by one sample at most, so the carried remainder is spread out
        // rather than made up in one large frame.
        EXPECT_LE(largest - smallest, 1) << c.step;
        EXPECT_DOUBLE_EQ(mixer.dspTime(), static_cast<double>(c.expected) / 48000);
    }
    // Reset empties the capture but leaves it switched on, so one second gives 48000 stereo
    // frames, or 96000 floats.
    mixer.Reset();
    for (int i = 0; i < 60; ++i) mixer.RenderFrame(1.0 / 60.0);
    EXPECT_EQ(mixer.captured().size(), 2u * 48000);
}

TEST_F(AudioMixerTest, VolumeMuteChannelsAndListenerVolumeShapeTheMix) {
    AudioSourceCore mono(&mixer), stereo(&mixer), muted(&mixer);
    mono.SetClip(Constant(1000, 0.5f));
    mono.SetVolume(0.5f);
    std::vector<float> lr;
    for (int f = 0; f < 1000; ++f) lr.insert(lr.end(), {0.1f, -0.2f});
    stereo.SetClip(std::make_shared<AudioClip>("LR", 48000, 2, lr));
    muted.SetClip(Constant(1000, 0.9f));
    muted.SetMute(true);
    AudioListener::SetVolume(0.5f);
    mono.Play();
    stereo.Play();
    muted.Play();
    mixer.Render(100);
    // Mono gives 0.5 * 0.5 = 0.25 on both sides, stereo adds 0.1 left and -0.2 right, and the
    // listener halves the sums to 0.175 and 0.025.
    EXPECT_FLOAT_EQ(Left(10), (0.25f + 0.1f) * 0.5f);
    EXPECT_FLOAT_EQ(Right(10), (0.25f - 0.2f) * 0.5f);
    // A muted source plays on silently.
    EXPECT_TRUE(muted.isPlaying());
    // The position advances while muted, so unmuting later joins the clip where it would have
    // been.
    EXPECT_EQ(muted.timeSamples(), 100);

    // The sum is clipped, never wrapped.
    AudioListener::SetVolume(1.0f);
    muted.SetMute(false);
    mixer.Render(1);
    // Unmuted, the left sum is 0.25 + 0.1 + 0.9 = 1.25, which must be held at 1.
    EXPECT_FLOAT_EQ(Left(100), 1.0f);
}

TEST_F(AudioMixerTest, PitchAndClipRateResampleByLinearInterpolation) {
    struct Case {
        int clipRate;
        float pitch;
        double step;  // clip frames per output frame
    };
    // The step is clipRate / 48000 * pitch. In the last case a double-rate clip at half pitch
    // cancels out to 1.0.
    for (Case c : {Case{24000, 1.0f, 0.5}, Case{48000, 2.0f, 2.0}, Case{48000, 0.75f, 0.75}, Case{96000, 0.5f, 1.0}}) {
        SCOPED_TRACE(testing::Message() << c.clipRate << " Hz at pitch " << c.pitch);
        mixer.Reset();
        mixer.SetCapture(true);
        AudioSourceCore source(&mixer);
        source.SetClip(Ramp(1000, c.clipRate));
        source.SetPitch(c.pitch);
        source.Play();
        mixer.Render(200);
        // Odd frames fall between clip frames when the step is fractional: at step 0.5, frame 7
        // reads position 3.5, so the ramp must give 0.0035.
        for (int f : {0, 1, 3, 7, 101})
            EXPECT_NEAR(Left(f), static_cast<float>(f * c.step / 1000), 1e-6f) << "frame " << f;
        EXPECT_EQ(source.timeSamples(), static_cast<int>(200 * c.step));
    }
}

TEST_F(AudioMixerTest, NonLoopingSourcesStopAtTheEndAndLoopingOnesWrap) {
    AudioSourceCore once(&mixer), looping(&mixer);
    once.SetClip(Ramp(300));
    once.SetVolume(0.5f);
    looping.SetClip(Constant(300, 0.25f));
    looping.SetLoop(true);
    once.Play();
    looping.Play();
    mixer.Render(1000);

    EXPECT_FALSE(once.isPlaying());
    // Reaching the end rewinds the source, which is what lets a later Play start from the
    // beginning.
    EXPECT_EQ(once.timeSamples(), 0);
    EXPECT_EQ(Find(once, Kind::Finished)->outputSample, 300);
    EXPECT_FLOAT_EQ(Left(299), 0.25f + 0.5f * 299.0f / 300);
    EXPECT_FLOAT_EQ(Left(300), 0.25f);
    EXPECT_TRUE(looping.isPlaying());
    // After three full passes of 300 frames, 100 frames of the fourth have been played.
    EXPECT_EQ(looping.timeSamples(), 1000 % 300);
    EXPECT_FLOAT_EQ(Left(999), 0.25f);

    // Play after the end starts over from the beginning.
    once.Play();
    mixer.Render(1);
    // The ramp's first frame is 0, so the level is that of the looping source alone; isPlaying
    // shows that the other one restarted.
    EXPECT_FLOAT_EQ(Left(1000), 0.25f);
    EXPECT_TRUE(once.isPlaying());
}

TEST_F(AudioMixerTest, PauseAndListenerPauseHoldPositionsAndResumeWhereTheyWere) {
    AudioSourceCore source(&mixer), other(&mixer);
    source.SetClip(Ramp(1000));
    other.SetClip(Constant(1000, 0.25f));
    source.Play();
    mixer.Render(100);

    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    other.Play();
    mixer.Render(100);
    // The output moved on to sample 200 while the paused source kept its clip position.
    EXPECT_EQ(source.timeSamples(), 100);
    EXPECT_FLOAT_EQ(Left(150), 0.25f);

    // The listener pause silences everything; the sources keep their state and positions.
    source.UnPause();
    AudioListener::SetPause(true);
    mixer.Render(100);
    EXPECT_EQ(FirstSound(200), -1);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(other.isPlaying());
    EXPECT_EQ(source.timeSamples(), 100);
    EXPECT_EQ(other.timeSamples(), 100);
    // The listener pause does not stop the DSP clock: it counts all 300 rendered samples,
    // including the 100 silent ones.
    EXPECT_DOUBLE_EQ(mixer.dspTime(), 300.0 / 48000);

    AudioListener::SetPause(false);
    mixer.Render(10);
    // The ramp resumes at clip frame 100, worth 0.1, on top of the constant 0.25.
    EXPECT_FLOAT_EQ(Left(300), 0.1f + 0.25f * 1.0f);
    // The constant cancels out in the difference, leaving the ramp's step of 1/1000. A skipped or
    // repeated frame at the resume point would show here.
    EXPECT_NEAR(Left(301) - Left(300), 0.001f, 1e-6f);
    EXPECT_EQ(source.timeSamples(), 110);

    // Play on a paused source resumes it too.
    source.Pause();
    source.Play();
    mixer.Render(1);
    EXPECT_EQ(source.timeSamples(), 111);
}

TEST_F(AudioMixerTest, SeekingSetsWhereTheClipPlaysFrom) {
    AudioSourceCore source(&mixer);
    source.SetClip(Ramp(48000));
    // Seeking works before Play: 0.5 s is frame 24000, and starting a stopped source keeps that
    // position instead of rewinding it.
    source.SetTime(0.5f);
    EXPECT_EQ(source.timeSamples(), 24000);
    source.Play();
    mixer.Render(10);
    EXPECT_FLOAT_EQ(Left(0), 0.5f);
    source.SetTimeSamples(12000);
    mixer.Render(10);
    EXPECT_FLOAT_EQ(Left(10), 0.25f);
    // The seek to 12000 happened during playback, and the ten frames rendered since then count
    // from there.
    EXPECT_FLOAT_EQ(source.time(), 12010.0f / 48000);
    source.SetTime(99.0f);  // clamped into the clip
    EXPECT_EQ(source.timeSamples(), 47999);

    // Play on a playing source restarts it; Stop rewinds.
    source.Play();
    EXPECT_EQ(source.timeSamples(), 0);
    source.SetTime(0.25f);
    source.Stop();
    EXPECT_EQ(source.timeSamples(), 0);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioMixerTest, OneShotsOverlapWithoutTouchingTheSourceAndStopCutsThem) {
    AudioSourceCore source(&mixer);
    auto click = Constant(100, 0.1f);
    source.SetVolume(0.5f);
    // The shot's scale multiplies the source volume: 0.1 * 0.5 * 2 = 0.1 for this one and 0.05 for
    // the next.
    source.PlayOneShot(click, 2.0f);
    mixer.Render(50);
    source.PlayOneShot(click, 1.0f);
    mixer.Render(80);
    EXPECT_EQ(source.clip(), nullptr);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(Left(10), 0.1f);
    // The first shot covers samples 0 to 99 and the second 50 to 149, so sample 60 has both and
    // sample 120 just the second.
    EXPECT_FLOAT_EQ(Left(60), 0.15f);
    EXPECT_FLOAT_EQ(Left(120), 0.05f);
    EXPECT_EQ(source.oneShotVoices(), 1);

    // Stop must cut both the second shot, still sounding, and this one, which has not been
    // rendered yet.
    source.PlayOneShot(click);
    source.Stop();
    mixer.Render(10);
    EXPECT_EQ(FirstSound(130), -1);
    EXPECT_EQ(source.oneShotVoices(), 0);
}

TEST_F(AudioMixerTest, EventLogRecordsGameAndDspTimeOfEachCall) {
    AudioSourceCore source(&mixer);
    source.SetClip(Constant(96000, 0.1f));
    // At half scale a one-second frame advances game time by 0.5 while the mixer renders a full
    // second, so the two clocks in the log differ.
    Time::SetTimeScale(0.5f);
    Time::BeginFrame(1.0);
    source.Play();
    mixer.RenderFrame(1.0);
    Time::BeginFrame(1.0);
    source.Pause();
    source.UnPause();
    mixer.Render(480);
    source.Stop();
    source.PlayScheduled(2.5);
    Time::SetTimeScale(1.0f);

    // Started comes from rendering, not from the Play call, so it appears after Play and before
    // Pause. The last PlayScheduled has no Started because nothing is rendered after it.
    ASSERT_EQ(Kinds(source), (std::vector<Kind>{Kind::Play, Kind::Started, Kind::Pause, Kind::UnPause, Kind::Stop, Kind::PlayScheduled}));
    const auto& e = source.events();
    EXPECT_FLOAT_EQ(e[0].gameTime, 0.5f);
    EXPECT_DOUBLE_EQ(e[0].dspTime, 0.0);
    EXPECT_EQ(e[1].outputSample, 0);
    EXPECT_FLOAT_EQ(e[2].gameTime, 1.0f);
    EXPECT_DOUBLE_EQ(e[2].dspTime, 1.0);
    EXPECT_EQ(e[2].outputSample, 48000);
    // 48000 + 480 samples have been rendered by the time of Stop, which is 1.01 s.
    EXPECT_DOUBLE_EQ(e[4].dspTime, 1.01);
    // A scheduled start logs the requested time, not the time of the call: 2.5 * 48000 = 120000.
    EXPECT_DOUBLE_EQ(e[5].dspTime, 2.5);
    EXPECT_EQ(e[5].outputSample, 120000);
}

TEST_F(AudioMixerTest, InactiveSourcesStopAndIgnorePlay) {
    ConsoleCapture console;
    AudioSourceCore source(&mixer);
    source.SetClip(Constant(1000, 0.5f));
    source.SetLoop(true);
    source.Play();
    mixer.Render(10);
    source.SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    source.Play();
    source.PlayOneShot(Constant(10, 0.5f));
    mixer.Render(10);
    // Neither the looping clip nor the one-shot requested while inactive may reach the output.
    EXPECT_EQ(FirstSound(10), -1);
    EXPECT_TRUE(console.Contains("Can not play a disabled audio source"));

    source.SetActive(true);
    source.Play();
    mixer.Render(10);
    // The second block was rendered in silence, so the Play after reactivation starts at sample
    // 20.
    EXPECT_EQ(FirstSound(10), 20);
}

TEST_F(AudioMixerTest, StreamsTheClippedMixToAStereoWavFile) {
    auto path = std::filesystem::temp_directory_path() / ("groovlin_mix_" + std::to_string(getpid()) + ".wav");
    AudioSourceCore source(&mixer);
    source.SetClip(Ramp(1000));
    source.Play();
    mixer.OpenWavOutput(path.string());
    EXPECT_TRUE(mixer.wavOutputOpen());
    // Three frames of 800 samples plus the block of 10 below give the 2410 frames expected in the
    // file.
    for (int i = 0; i < 3; ++i) mixer.RenderFrame(1.0 / 60.0);
    AudioSourceCore loud(&mixer);
    loud.SetClip(Constant(100, 1.0f));
    loud.Play();
    mixer.Render(10);
    mixer.CloseWavOutput();
    mixer.Render(10);  // after closing, nothing more is written

    auto written = AudioClip::LoadWav(path.string(), "Mix");
    EXPECT_EQ(written->frequency(), 48000);
    EXPECT_EQ(written->channels(), 2);
    ASSERT_EQ(written->samples(), 2410);
    // Picks the ramp's start, middle and last frame, the first silent frame after it, and one
    // inside the loud clip.
    for (int f : {0, 1, 500, 999, 1000, 2405}) {
        EXPECT_NEAR(written->Sample(f, 0), Left(f), 1.0f / 32000) << f;
        EXPECT_NEAR(written->Sample(f, 1), Right(f), 1.0f / 32000) << f;
    }
    EXPECT_GT(written->Sample(2405, 0), 0.999f);
    std::filesystem::remove(path);
    EXPECT_THROW(mixer.OpenWavOutput("/nonexistent/groovlin/mix.wav"), std::runtime_error);
}

TEST(AudioSettings, DspTimeFollowsTheMainMixerAndIgnoresTheTimeScale) {
    // The main mixer is shared by the whole process, so it is reset both before and after use to
    // keep its clock out of other tests.
    AudioMixer::Main().Reset();
    AudioSourceCore source;  // registered with the main mixer
    EXPECT_EQ(source.mixer(), &AudioMixer::Main());
    Time::SetTimeScale(0.0f);
    // 30 frames of 1/60 s are half a second of audio, although game time stands still at scale 0.
    for (int i = 0; i < 30; ++i) AudioMixer::Main().RenderFrame(1.0 / 60.0);
    Time::SetTimeScale(1.0f);
    EXPECT_DOUBLE_EQ(AudioSettings::dspTime(), 0.5);
    AudioMixer::Main().Reset();

    // A source outliving its mixer is left unattached instead of dangling.
    auto mixer = std::make_unique<AudioMixer>();
    AudioSourceCore orphan(mixer.get());
    EXPECT_EQ(mixer->sourceCount(), 1u);
    // Destroying the mixer must clear the source's pointer to it, since the source is still alive
    // and is destroyed later.
    mixer.reset();
    EXPECT_EQ(orphan.mixer(), nullptr);
}

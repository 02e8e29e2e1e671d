// Synthesises the game's audio clips into WAV files: the home music and the characters' loops.
// Everything is computed from fixed seeds, so every build writes the same files.
//
// Usage: groovlin_audio_gen <output folder>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Renders a fixed set of music clips from arithmetic alone. Each clip function places notes on a
// beat grid: an instrument returns the samples of one note, and Clip::Add mixes them into the clip
// at a start time. main then passes every clip through Finish, which fades and normalises it, and
// Write, which stores it as 16-bit WAV. Finish has to come before Write, because the mixed notes
// are summed without any limit. Noise is drawn from one generator per clip, so the order of the
// drum and string calls inside a clip is part of its sound.
constexpr int Rate = 48000;
constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2 * Pi;

// Note 69 is 440 Hz and 12 steps double the frequency, so 57 gives 220 Hz and 81 gives 880 Hz.
double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// xorshift32: small, fixed, and the same on every platform.
class Noise {
public:
    // A state of 0 would stay 0 through every shift and xor, so a zero seed is replaced by 1.
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Dividing the 32-bit state by 2^31 gives 0 to 2, and the subtraction moves that to -1 to
        // 1.
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t state_;
};

// A clip under construction: `channels` interleaved tracks of exactly `seconds` x Rate frames.
struct Clip {
    std::string name;
    int channels;
    // Counts frames, not samples: 4 s is 192000 frames, and a stereo clip holds two floats for
    // each. It must stay declared before `data`, whose initialiser reads it.
    int64_t frames;
    std::vector<float> data;
    float peak;  // target peak after normalising
    std::string beat;

    Clip(std::string n, int ch, double seconds, float targetPeak, std::string beatText)
        : name(std::move(n)), channels(ch), frames(std::llround(seconds * Rate)),
          data(static_cast<size_t>(frames * ch), 0.0f), peak(targetPeak), beat(std::move(beatText)) {}

    // Adds a mono signal starting at `start` seconds, panned (-1 left .. 1 right) when stereo.
    void Add(double start, const std::vector<float>& signal, float pan = 0) {
        int64_t first = std::llround(start * Rate);
        float gl = 1, gr = 1;
        if (channels == 2) {
            // Equal-power panning, scaled so that the centre leaves the level alone: pan 0 gives
            // cos(45°) x 1.414 = 1 on both sides, pan -1 gives 1.414 left and 0 right. A mono clip
            // ignores the pan.
            double angle = (pan + 1) * Pi / 4;
            gl = static_cast<float>(std::cos(angle) * std::sqrt(2.0));
            gr = static_cast<float>(std::sin(angle) * std::sqrt(2.0));
        }
        for (size_t i = 0; i < signal.size(); ++i) {
            int64_t f = first + static_cast<int64_t>(i);
            // Whatever falls outside the clip is dropped, not wrapped to the start. The last kick
            // of DrumBeat begins at 3.75 s and lasts 0.4 s, so its final 0.15 s is lost.
            if (f < 0 || f >= frames) continue;
            if (channels == 1) {
                // Notes add up where they overlap, and the sum may pass 1; Finish scales it back.
                data[static_cast<size_t>(f)] += signal[i];
            } else {
                data[static_cast<size_t>(2 * f)] += signal[i] * gl;
                data[static_cast<size_t>(2 * f + 1)] += signal[i] * gr;
            }
        }
    }
};

// Attack-decay-sustain-release envelope over a note held for `hold` seconds.
double Adsr(double t, double hold, double a, double d, double s, double r) {
    // `s` is a level, the other parameters are seconds. With ChordPad's hold of 0.7 and Pad's
    // 0.25, 0.4, 0.8, 0.35, the level at 0.45 s is 1 - 0.2 x 0.2 / 0.4 = 0.9. At 0.875 s, halfway
    // through the release, it is 0.8 x 0.5 = 0.4.
    if (t < 0) return 0;
    double level;
    if (t < a) level = t / a;
    else if (t < a + d) level = 1 - (1 - s) * (t - a) / d;
    else level = s;
    if (t > hold) {
        // Release from the level reached at the end of the hold.
        double atHold = hold < a ? hold / a : (hold < a + d ? 1 - (1 - s) * (hold - a) / d : s);
        double k = 1 - (t - hold) / r;
        return k <= 0 ? 0 : atHold * k;
    }
    return level;
}

// Band-limited correction for the saw's and pulse's jumps.
double PolyBlep(double phase, double inc) {
    // Callers subtract the result from a plain saw, 2 x phase - 1, with phase in 0 to 1 and `inc`
    // its step per sample. Only the sample on each side of the jump changes. At phase 0 the saw is
    // -1 and the correction -1, which gives 0, and just below 1 it is 1 - 1 = 0, so both sides
    // meet in the middle. `inc` must stay below 0.5 or the two ranges overlap.
    if (phase < inc) {
        double t = phase / inc;
        return t + t - t * t - 1;
    }
    if (phase > 1 - inc) {
        double t = (phase - 1) / inc;
        return t * t + t + t + 1;
    }
    return 0;
}

// Low-pass filter that remembers its last output, so every note needs its own instance. The
// coefficient is worked out on each call, which lets the cutoff move from sample to sample.
// Subtracting the output from the input gives the matching high-pass, as Snare and Hat do.
struct OnePole {
    double z = 0;
    double Run(double x, double cutoff) {
        double a = 1 - std::exp(-TwoPi * cutoff / Rate);
        z += a * (x - z);
        return z;
    }
};

// The result is unsigned, so a negative length would turn into a huge buffer.
size_t Frames(double seconds) { return static_cast<size_t>(std::llround(seconds * Rate)); }

// --- instruments: each returns the note's samples, tail included ------------------------------

std::vector<float> Pad(double freq, double hold, float amp) {
    double release = 0.35;
    // The buffer is as long as hold plus release, so the envelope has fallen to zero where the
    // samples stop.
    std::vector<float> out(Frames(hold + release));
    // Three saws slightly out of tune beat against each other and thicken the sound: 220 Hz
    // becomes about 218.7, 220 and 221.5 Hz. Their different start phases keep the jumps from
    // lining up at the onset.
    const double detune[3] = {-0.006, 0.0, 0.007};
    double phase[3] = {0.1, 0.4, 0.7};
    OnePole lp1, lp2;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / Rate;
        double s = 0;
        for (int v = 0; v < 3; ++v) {
            double inc = freq * (1 + detune[v]) / Rate;
            s += 2 * phase[v] - 1 - PolyBlep(phase[v], inc);
            phase[v] += inc;
            if (phase[v] >= 1) phase[v] -= 1;
        }
        // The cutoff swings between 400 and 1400 Hz once every 4 s, starting from 900 in each
        // note.
        double cutoff = 900 + 500 * std::sin(TwoPi * 0.25 * t);
        // Two one-pole filters in a row cut the highs twice as steeply as one would.
        s = lp2.Run(lp1.Run(s / 3, cutoff), cutoff);
        out[i] = static_cast<float>(amp * s * Adsr(t, hold, 0.25, 0.4, 0.8, release));
    }
    return out;
}

std::vector<float> Bass(double freq, double hold, float amp) {
    double release = 0.06;
    std::vector<float> out(Frames(hold + release));
    double phase = 0, sub = 0;
    OnePole lp1, lp2;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / Rate;
        double inc = freq / Rate;
        double saw = 2 * phase - 1 - PolyBlep(phase, inc);
        phase += inc;
        if (phase >= 1) phase -= 1;
        sub += TwoPi * freq / Rate;
        // The filter closes quickly after the attack: 1650 Hz at the start, about 672 Hz after 0.1
        // s, then towards 250 Hz.
        double cutoff = 250 + 1400 * std::exp(-t * 12);
        // The sine runs at the note's own pitch and bypasses the filter, so the fundamental stays
        // strong once the saw has been dulled.
        double s = lp2.Run(lp1.Run(0.6 * saw, cutoff), cutoff) + 0.5 * std::sin(sub);
        out[i] = static_cast<float>(amp * s * Adsr(t, hold, 0.005, 0.15, 0.7, release));
    }
    return out;
}

std::vector<float> Lead(double freq, double hold, float amp) {
    double release = 0.12;
    std::vector<float> out(Frames(hold + release));
    double phase = 0;
    OnePole lp1, lp2;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / Rate;
        // The vibrato reaches its full 0.4 % only after a third of a second, so short notes stay
        // steady.
        double vibrato = 1 + 0.004 * std::sin(TwoPi * 5.5 * t) * std::min(1.0, t * 3);
        double inc = freq * vibrato / Rate;
        // Pulse of width 0.35 from two saws.
        double p2 = phase + 0.35;
        if (p2 >= 1) p2 -= 1;
        double s1 = 2 * phase - 1 - PolyBlep(phase, inc);
        double s2 = 2 * p2 - 1 - PolyBlep(p2, inc);
        phase += inc;
        if (phase >= 1) phase -= 1;
        // The difference of the two saws is a pulse: -0.35 for 65 % of the period and 0.65 for the
        // other 35 %, which averages to 0, so the note has no constant offset.
        double s = lp2.Run(lp1.Run(0.5 * (s1 - s2), 2600), 3200);
        out[i] = static_cast<float>(amp * s * Adsr(t, hold, 0.02, 0.2, 0.75, release));
    }
    return out;
}

std::vector<float> Bell(double freq, float amp) {
    double length = 1.2;
    std::vector<float> out(Frames(length));
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / Rate;
        // The modulation fades faster than the loudness (5 against 3.2), so the strike is bright
        // and the tail close to a pure sine.
        double index = 2.2 * std::exp(-t * 5);
        double s = std::sin(TwoPi * freq * t + index * std::sin(TwoPi * 3.5 * freq * t));
        // A 2 ms rise avoids a click at the start. The decay alone would still be at about 2 %
        // after 1.2 s, so the last 50 ms are led down to zero.
        double env = std::exp(-t * 3.2) * std::min(1.0, t / 0.002) * std::min(1.0, (length - t) / 0.05);
        out[i] = static_cast<float>(amp * s * env);
    }
    return out;
}

// A sung vowel: harmonics of the pitch weighted by the vowel's formant resonances.
struct Vowel {
    // Centre frequencies and bandwidths are in Hz; the gains are relative to each other.
    double f[3];
    double bw[3];
    double gain[3];
};
constexpr Vowel Ooh{{320, 800, 2500}, {80, 100, 200}, {1.0, 0.35, 0.05}};
constexpr Vowel Aah{{750, 1200, 2600}, {90, 110, 200}, {1.0, 0.6, 0.12}};
constexpr Vowel Mmm{{250, 1800, 2700}, {60, 200, 300}, {1.0, 0.05, 0.02}};

std::vector<float> Voice(double freq, double hold, const Vowel& vowel, float amp, double attack = 0.12) {
    double release = 0.25;
    std::vector<float> out(Frames(hold + release));
    // Harmonics stop at about 4500 Hz: a note at 329.6 Hz gets 13. At least one is kept, so a very
    // high pitch still sounds.
    int harmonics = std::max(1, static_cast<int>(4500 / freq));
    std::vector<double> weight(static_cast<size_t>(harmonics));
    for (int k = 1; k <= harmonics; ++k) {
        double h = k * freq, w = 0;
        for (int j = 0; j < 3; ++j) {
            double x = (h - vowel.f[j]) / vowel.bw[j];
            // A harmonic at a formant's centre gets that formant's full gain, and one a bandwidth
            // away gets half.
            w += vowel.gain[j] / (1 + x * x);
        }
        weight[static_cast<size_t>(k - 1)] = w / std::sqrt(static_cast<double>(k));
    }
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / Rate;
        double vibrato = 1 + 0.006 * std::sin(TwoPi * 5.2 * t) * std::min(1.0, t * 2);
        phase += TwoPi * freq * vibrato / Rate;
        // Removes whole turns only. Each harmonic multiplies the phase by a whole number, so the
        // sines continue without a jump.
        if (phase > TwoPi * 1000) phase -= TwoPi * 1000;
        double s = 0;
        for (int k = 1; k <= harmonics; ++k) s += weight[static_cast<size_t>(k - 1)] * std::sin(k * phase);
        out[i] = static_cast<float>(amp * s * Adsr(t, hold, attack, 0.2, 0.85, release));
    }
    return out;
}

std::vector<float> Kick(float amp) {
    std::vector<float> out(Frames(0.4));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / Rate;
        double f = 48 + 110 * std::exp(-t * 30);
        // The pitch falls from 158 Hz towards 48 Hz, so the phase is summed step by step;
        // multiplying the current frequency by the time would give the wrong pitch.
        phase += TwoPi * f / Rate;
        double env = std::exp(-t * 9) * std::min(1.0, t / 0.001) * std::min(1.0, (0.4 - t) / 0.02);
        out[i] = static_cast<float>(amp * std::sin(phase) * env);
    }
    return out;
}

// The generator is passed by reference and moves on with every sample, so two snares in one clip
// differ. Adding or moving a noise call changes every later one in that clip.
std::vector<float> Snare(Noise& noise, float amp) {
    std::vector<float> out(Frames(0.25));
    OnePole hp;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / Rate;
        double n = noise.Next();
        // Takes away what lies below about 900 Hz and leaves the hiss.
        n -= hp.Run(n, 900);
        double tone = std::sin(TwoPi * 185 * t) * std::exp(-t * 30);
        double env = std::exp(-t * 18) * std::min(1.0, t / 0.001) * std::min(1.0, (0.25 - t) / 0.02);
        out[i] = static_cast<float>(amp * (0.7 * n + 0.5 * tone) * env);
    }
    return out;
}

std::vector<float> Hat(Noise& noise, double decay, float amp) {
    // After 6 / decay seconds the envelope is down to about 0.25 %. A decay of 45 gives 0.13 s,
    // while 14 would give 0.43 s and is held at 0.3 s.
    double length = std::min(0.3, 6 / decay);
    std::vector<float> out(Frames(length));
    OnePole lp;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / Rate;
        double n = noise.Next();
        n -= lp.Run(n, 6000);
        double env = std::exp(-t * decay) * std::min(1.0, t / 0.0005) * std::min(1.0, (length - t) / 0.005);
        out[i] = static_cast<float>(amp * n * env);
    }
    return out;
}

// Karplus-Strong string: a noise burst circulating through a damped delay line.
std::vector<float> Pluck(Noise& noise, double freq, float amp) {
    double length = 1.0;
    std::vector<float> out(Frames(length));
    // The averaging filter adds half a sample of delay to the loop.
    size_t period = static_cast<size_t>(std::lround(Rate / freq - 0.5));
    std::vector<double> line(period);
    for (double& v : line) v = noise.Next();
    size_t at = 0;
    double previous = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        double current = line[at];
        // Averaging neighbouring samples wears the high partials down first, as on a real string,
        // and 0.996 makes the low ones die away too.
        line[at] = 0.996 * 0.5 * (current + previous);
        previous = current;
        at = (at + 1) % period;
        double t = static_cast<double>(i) / Rate;
        out[i] = static_cast<float>(amp * current * std::min(1.0, (length - t) / 0.05));
    }
    return out;
}

// --- the harmony every clip shares: A minor, Am F C G, one chord per two beats at 120 bpm --------

struct Chord {
    int root;       // bass note
    int tones[3];   // mid voicing
};
// The values are MIDI notes. The chords are voiced close together so that the parts move little:
// from Am to F only the top note changes, 64 to 65. Four chords of two beats fill 4 s, the length
// that the 120 bpm loops share or double.
constexpr Chord Progression[4] = {
    {45, {57, 60, 64}},  // Am
    {41, {57, 60, 65}},  // F
    {48, {55, 60, 64}},  // C
    {43, {55, 59, 62}},  // G
};

// Seconds per beat: 60 / 120 = 0.5 and 60 / 96 = 0.625.
constexpr double Beat120 = 0.5;
constexpr double Beat96 = 0.625;

void Finish(Clip& clip) {
    // Short fades at both ends so a restart or a loop never clicks.
    const int64_t fade = Rate / 200;
    for (int64_t f = 0; f < fade && f < clip.frames; ++f) {
        float g = static_cast<float>(f) / static_cast<float>(fade);
        for (int c = 0; c < clip.channels; ++c) {
            clip.data[static_cast<size_t>(f * clip.channels + c)] *= g;
            clip.data[static_cast<size_t>((clip.frames - 1 - f) * clip.channels + c)] *= g;
        }
    }
    // Measured after the fades, so the loudest sample left lands exactly on the target peak. One
    // scale serves all channels and keeps the stereo balance, and a silent clip is left alone to
    // avoid dividing by 0.
    float max = 0;
    for (float v : clip.data) max = std::max(max, std::fabs(v));
    if (max > 0) {
        float scale = clip.peak / max;
        for (float& v : clip.data) v *= scale;
    }
}

Clip DrumBeat() {
    Clip clip("Drum-Beat", 1, 4.0, 0.4f, "120 bpm, 8 beats");
    Noise noise(0xD2A1u);
    for (int bar = 0; bar < 2; ++bar) {
        double b = bar * 4 * Beat120;
        clip.Add(b, Kick(1.0f));
        clip.Add(b + 1.5 * Beat120, Kick(0.7f));
        clip.Add(b + 2 * Beat120, Kick(1.0f));
        // Only the second bar has this extra kick, which leads back into the start of the loop.
        if (bar == 1) clip.Add(b + 3.5 * Beat120, Kick(0.6f));
        clip.Add(b + Beat120, Snare(noise, 0.8f));
        clip.Add(b + 3 * Beat120, Snare(noise, 0.8f));
    }
    return clip;
}

Clip BassLine() {
    Clip clip("Bass-Line", 1, 4.0, 0.28f, "120 bpm, 8 beats");
    const double eighth = Beat120 / 2;
    for (int c = 0; c < 4; ++c) {
        double start = c * 2 * Beat120;
        int root = Progression[c].root;
        // Semitones above the root: root, root, octave, fifth. Over Am that is 45, 45, 57, 52.
        const int pattern[4] = {0, 0, 12, 7};
        for (int e = 0; e < 4; ++e) clip.Add(start + e * eighth, Bass(Midi(root + pattern[e]), eighth * 0.8, e == 0 ? 1.0f : 0.75f));
    }
    return clip;
}

Clip ChordPad() {
    Clip clip("Chord-Pad", 1, 8.0, 0.2f, "120 bpm, 16 beats");
    for (int pass = 0; pass < 2; ++pass) {
        for (int c = 0; c < 4; ++c) {
            double start = (pass * 4 + c) * 2 * Beat120;
            const int* tones = Progression[c].tones;
            // The second pass lifts the top voice an octave.
            const int voicing[3] = {tones[0], tones[1], tones[2] + 12 * pass};
            // Each chord sounds for 0.7 s plus a release of 0.35 s, so it overlaps the next by
            // 0.05 s.
            for (int tone : voicing) clip.Add(start, Pad(Midi(tone), 2 * Beat120 - 0.3, 1.0f));
        }
    }
    return clip;
}

Clip MelodyLead() {
    Clip clip("Melody-Lead", 1, 8.0, 0.24f, "120 bpm, 16 beats");
    // (note, start beat, length in beats); A minor over Am F C G twice.
    struct N { int note; double at, len; };
    const N notes[] = {
        {76, 0, 1}, {72, 1, 0.5}, {74, 1.5, 0.5}, {72, 2, 1}, {69, 3, 1},
        {67, 4, 1.5}, {72, 5.5, 0.5}, {71, 6, 1.5},
        {76, 8, 0.5}, {77, 8.5, 0.5}, {76, 9, 1}, {72, 10, 1}, {77, 11, 1},
        {76, 12, 1}, {74, 13, 0.5}, {72, 13.5, 0.5}, {74, 14, 1.5},
    };
    // Holding 0.05 s less than written separates the notes, while the 0.12 s release still bridges
    // the gap.
    for (const N& n : notes) clip.Add(n.at * Beat120, Lead(Midi(n.note), n.len * Beat120 - 0.05, 1.0f));
    return clip;
}

Clip MelodyBell() {
    Clip clip("Melody-Bell", 1, 4.0, 0.24f, "120 bpm, 8 beats");
    const double eighth = Beat120 / 2;
    for (int c = 0; c < 4; ++c) {
        const Chord& chord = Progression[c];
        // Lowest, highest, middle, highest, an octave up: 69, 76, 72, 76 over Am. The bells ring
        // for 1.2 s at steps of 0.25 s, so they blend into the chord.
        const int order[4] = {chord.tones[0] + 12, chord.tones[2] + 12, chord.tones[1] + 12, chord.tones[2] + 12};
        for (int e = 0; e < 4; ++e) clip.Add((c * 4 + e) * eighth, Bell(Midi(order[e]), e == 0 ? 1.0f : 0.7f));
    }
    return clip;
}

Clip VoiceOoh() {
    Clip clip("Voice-Ooh", 1, 8.0, 0.2f, "120 bpm, 16 beats");
    const int line[8] = {64, 65, 64, 62, 69, 69, 67, 67};
    // 0.7 s of hold and 0.25 s of release end just before the next note at 1 s, so the voice never
    // overlaps itself.
    for (int i = 0; i < 8; ++i) clip.Add(i * 2 * Beat120, Voice(Midi(line[i]), 2 * Beat120 - 0.3, Ooh, 1.0f, 0.2));
    return clip;
}

Clip VoiceAah() {
    Clip clip("Voice-Aah", 1, 4.0, 0.2f, "120 bpm, 8 beats");
    // Off-beat calls: a short "aah" on the second beat of every chord.
    const int line[4] = {72, 72, 67, 71};
    for (int c = 0; c < 4; ++c) clip.Add((c * 2 + 0.5) * Beat120, Voice(Midi(line[c]), Beat120 * 1.1, Aah, 1.0f, 0.04));
    return clip;
}

Clip HatShaker() {
    Clip clip("Hat-Shaker", 1, 4.0, 0.16f, "120 bpm, 8 beats");
    Noise noise(0x5A4Eu);
    const double sixteenth = Beat120 / 4;
    for (int s = 0; s < 32; ++s) {
        // The loudest hits fall halfway between beats, those on the beat get 0.7 and the
        // sixteenths between them 0.45.
        float accent = s % 4 == 2 ? 1.0f : (s % 2 ? 0.45f : 0.7f);
        // Every second beat, the hit on its half uses the slow decay and rings on like an open
        // hat, over the hits that follow.
        clip.Add(s * sixteenth, Hat(noise, s % 8 == 6 ? 14.0 : 45.0, accent));
    }
    return clip;
}

// The 96 bpm set stays on an A minor pentatonic over an A pedal, so it fits with itself in any
// phase of its 2.5 s grid.
Clip DrumShuffle() {
    Clip clip("Drum-Shuffle", 1, 2.5, 0.4f, "96 bpm, 4 beats");
    Noise noise(0x96D7u);
    clip.Add(0, Kick(1.0f));
    clip.Add(1.5 * Beat96, Kick(0.6f));
    clip.Add(2 * Beat96, Kick(0.9f));
    clip.Add(Beat96, Snare(noise, 0.8f));
    clip.Add(3 * Beat96, Snare(noise, 0.8f));
    for (int b = 0; b < 4; ++b) {
        clip.Add(b * Beat96, Hat(noise, 40, 0.35f));
        // The second hat comes two thirds into the beat, about 0.42 s instead of 0.31 s, which
        // makes the shuffle.
        clip.Add((b + 2.0 / 3.0) * Beat96, Hat(noise, 40, 0.25f));
    }
    return clip;
}

Clip BassPulse() {
    Clip clip("Bass-Pulse", 1, 2.5, 0.28f, "96 bpm, 4 beats");
    const int line[8] = {33, 45, 33, 45, 33, 43, 31, 40};
    // A hold of 0.234 s plus the 0.06 s release stays inside the 0.3125 s step, so the notes
    // remain detached.
    for (int e = 0; e < 8; ++e) clip.Add(e * Beat96 / 2, Bass(Midi(line[e]), Beat96 / 2 * 0.75, e % 2 ? 0.7f : 1.0f));
    return clip;
}

Clip VoiceHum() {
    Clip clip("Voice-Hum", 1, 5.0, 0.2f, "96 bpm, 8 beats");
    struct N { int note; double at, len; };
    const N notes[] = {{57, 0, 1.5}, {60, 1.5, 0.5}, {62, 2, 2}, {64, 4, 1}, {62, 5, 1}, {60, 6, 1.6}};
    // The last note starts at 3.75 s and has died away by 4.88 s, before the clip ends at 5 s.
    for (const N& n : notes) clip.Add(n.at * Beat96, Voice(Midi(n.note), n.len * Beat96 - 0.12, Mmm, 1.0f, 0.08));
    return clip;
}

Clip MelodyPluck() {
    Clip clip("Melody-Pluck", 1, 5.0, 0.26f, "96 bpm, 8 beats");
    Noise noise(0x7C15u);
    const int line[16] = {69, 72, 76, 74, 72, 69, 67, 69, 72, 74, 76, 79, 76, 74, 72, 74};
    // A string rings for 1 s at steps of 0.3125 s, so up to four sound together. The clip's end
    // cuts the last ones short.
    for (int e = 0; e < 16; ++e) clip.Add(e * Beat96 / 2, Pluck(noise, Midi(line[e]), e % 4 == 0 ? 1.0f : 0.75f));
    return clip;
}

// Home music: eight bars at 120 bpm, a chord per bar, pad, bass, bells, a soft beat and a lead
// in the second half.
Clip BgHome() {
    Clip clip("BG-home", 2, 16.0, 0.6f, "120 bpm, 32 beats");
    Noise noise(0xB6E0u);
    const double bar = 4 * Beat120;
    for (int b = 0; b < 8; ++b) {
        // Here a chord lasts a bar of 2 s, so the progression takes 8 s and is played twice.
        const Chord& chord = Progression[b % 4];
        double start = b * bar;
        float pans[3] = {-0.5f, 0.0f, 0.5f};
        for (int i = 0; i < 3; ++i) clip.Add(start, Pad(Midi(chord.tones[i]), bar - 0.3, 0.5f), pans[i]);
        for (int q = 0; q < 4; ++q) clip.Add(start + q * Beat120, Bass(Midi(chord.root), Beat120 * (q == 0 ? 0.9 : 0.45), q == 0 ? 0.8f : 0.5f));
        const int arp[8] = {chord.tones[0] + 12, chord.tones[1] + 12, chord.tones[2] + 12, chord.tones[1] + 12,
                            chord.tones[0] + 24, chord.tones[2] + 12, chord.tones[1] + 12, chord.tones[2] + 12};
        // The bells alternate between the left and right sides.
        for (int e = 0; e < 8; ++e) clip.Add(start + e * Beat120 / 2, Bell(Midi(arp[e]), 0.22f), e % 2 ? 0.35f : -0.35f);
        // The drums join in the third bar, 4 s in.
        if (b >= 2) {
            clip.Add(start, Kick(0.6f));
            clip.Add(start + 2 * Beat120, Kick(0.6f));
            clip.Add(start + Beat120, Snare(noise, 0.3f));
            clip.Add(start + 3 * Beat120, Snare(noise, 0.3f));
            for (int e = 0; e < 8; ++e) clip.Add(start + e * Beat120 / 2, Hat(noise, 50, e % 2 ? 0.12f : 0.2f), 0.2f);
        }
    }
    struct N { int note; double at, len; };
    const N melody[] = {
        {76, 16, 2}, {74, 18, 1}, {72, 19, 1}, {72, 20, 2}, {69, 22, 2},
        {67, 24, 2}, {72, 26, 2}, {71, 28, 3}, {74, 31, 0.8},
    };
    // Start times count beats from the top of the clip: 16 is 8 s, the fifth bar, and the last
    // note fades out at 15.94 s.
    for (const N& n : melody) clip.Add(n.at * Beat120, Lead(Midi(n.note), n.len * Beat120 - 0.08, 0.35f), 0.1f);
    return clip;
}

bool Write(const Clip& clip, const std::filesystem::path& folder) {
    std::filesystem::path path = folder / (clip.name + ".wav");
    SF_INFO info{};
    info.samplerate = Rate;
    info.channels = clip.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
    if (!file) {
        // There is no handle after a failed open, so the reason is asked for with a null one.
        std::fprintf(stderr, "groovlin_audio_gen: cannot create %s: %s\n", path.string().c_str(), sf_strerror(nullptr));
        return false;
    }
    // Values beyond full scale are clamped during the conversion to 16 bits instead of wrapping
    // round.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // The count is in frames, so the same call fits mono and stereo data.
    sf_count_t written = sf_writef_float(file, clip.data.data(), clip.frames);
    bool ok = written == clip.frames && sf_close(file) == 0;
    if (!ok) std::fprintf(stderr, "groovlin_audio_gen: cannot write %s\n", path.string().c_str());
    return ok;
}

} // namespace

// Returns 2 for wrong usage and 1 when the folder or a file cannot be written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: groovlin_audio_gen <output folder>\n");
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::error_code ec;
    // A folder that already exists is no error, so the tool can run again over its earlier output.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "groovlin_audio_gen: cannot create %s: %s\n", folder.string().c_str(), ec.message().c_str());
        return 1;
    }
    // Every clip function owns its noise generator, so reordering or removing entries leaves the
    // other clips unchanged.
    const std::function<Clip()> makers[] = {BgHome, DrumBeat, BassLine, ChordPad, MelodyLead, MelodyBell, VoiceOoh,
                                            VoiceAah, HatShaker, DrumShuffle, BassPulse, VoiceHum, MelodyPluck};
    for (const auto& make : makers) {
        Clip clip = make();
        Finish(clip);
        // Stops at the first failure; clips written before it stay in the folder.
        if (!Write(clip, folder)) return 1;
        std::printf("%-14s %5.2f s  %d ch  %s\n", clip.name.c_str(), static_cast<double>(clip.frames) / Rate, clip.channels, clip.beat.c_str());
    }
    return 0;
}

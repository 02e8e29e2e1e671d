// The haptics library of the headless engine. There is nothing to vibrate on this machine, so each
// pattern the game plays is recorded as a call, in order, for tests and the player to read.
#pragma once

#include <string>
#include <vector>

namespace platform::sdk {

class HapticPatterns {
public:
    // The library's presets, by the platform's own numbering.
    enum class PresetType {
        None = -1, Selection = 0, Success = 1, Warning = 2, Failure = 3, LightImpact = 4, MediumImpact = 5,
        HeavyImpact = 6, RigidImpact = 7, SoftImpact = 8
    };

    enum class CallKind { Preset, Emphasis, Constant };
    struct Call {
        CallKind Kind = CallKind::Preset;
        PresetType Preset = PresetType::None;
        float Amplitude = 0.0f;
        float Frequency = 0.0f;
        float Duration = 0.0f;
        bool operator==(const Call&) const = default;
    };

    static void PlayPreset(PresetType preset);
    // A short tap of the given strength and sharpness, each from 0 to 1.
    static void PlayEmphasis(float amplitude, float frequency);
    // A steady vibration of the given strength and sharpness for `duration` seconds.
    static void PlayConstant(float amplitude, float frequency, float duration);

    // The calls since the last reset, in order; and each as a line ("PlayPreset LightImpact",
    // "PlayEmphasis 0.5 1", "PlayConstant 0.2 0.3 1.5").
    static const std::vector<Call>& Calls();
    static std::vector<std::string> CallTexts();
    // Forgets the calls (also done by the frame loop's reset).
    static void Reset();
};

const char* ToString(HapticPatterns::PresetType preset);

} // namespace platform::sdk

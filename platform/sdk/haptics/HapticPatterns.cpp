/*
 * Records haptic calls in one shared list instead of playing them. The Play functions append a
 * Call through Record, and the readers return that list directly or as formatted text. The list is
 * emptied by Reset or by a frame loop reset.
 */
#include "platform/sdk/haptics/HapticPatterns.h"

#include <fmt/format.h>

#include <mutex>

#include "platform/core/FrameLoop.h"

namespace platform::sdk {

namespace {
// The first access, even a read, registers the reset listener, and call_once keeps later accesses
// from adding more. The lambda needs no capture because calls is static.
std::vector<HapticPatterns::Call>& Recorded() {
    static std::vector<HapticPatterns::Call> calls;
    static std::once_flag hooked;
    std::call_once(hooked, [] { FrameLoop::Main().AddResetListener([] { calls.clear(); }); });
    return calls;
}

void Record(HapticPatterns::Call call) { Recorded().push_back(call); }
} // namespace

const char* ToString(HapticPatterns::PresetType preset) {
    using P = HapticPatterns::PresetType;
    switch (preset) {
    case P::None: return "None";
    case P::Selection: return "Selection";
    case P::Success: return "Success";
    case P::Warning: return "Warning";
    case P::Failure: return "Failure";
    case P::LightImpact: return "LightImpact";
    case P::MediumImpact: return "MediumImpact";
    case P::HeavyImpact: return "HeavyImpact";
    case P::RigidImpact: return "RigidImpact";
    case P::SoftImpact: return "SoftImpact";
    }
    return "Unknown";
}

void HapticPatterns::PlayPreset(PresetType preset) { Record({CallKind::Preset, preset}); }

void HapticPatterns::PlayEmphasis(float amplitude, float frequency) {
    // Duration is left at its default of 0, and the None preset marks a call that has no preset.
    Record({CallKind::Emphasis, PresetType::None, amplitude, frequency});
}

void HapticPatterns::PlayConstant(float amplitude, float frequency, float duration) {
    Record({CallKind::Constant, PresetType::None, amplitude, frequency, duration});
}

// Returns the live list, not a copy: later plays show up in it and may invalidate iterators, and a
// reset empties it.
const std::vector<HapticPatterns::Call>& HapticPatterns::Calls() { return Recorded(); }

std::vector<std::string> HapticPatterns::CallTexts() {
    std::vector<std::string> out;
    for (auto& c : Recorded()) {
        switch (c.Kind) {
        case CallKind::Preset: out.push_back(fmt::format("PlayPreset {}", ToString(c.Preset))); break;
        case CallKind::Emphasis: out.push_back(fmt::format("PlayEmphasis {} {}", c.Amplitude, c.Frequency)); break;
        case CallKind::Constant:
            out.push_back(fmt::format("PlayConstant {} {} {}", c.Amplitude, c.Frequency, c.Duration));
            break;
        }
    }
    return out;
}

void HapticPatterns::Reset() { Recorded().clear(); }

} // namespace platform::sdk

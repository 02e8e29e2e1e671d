/*
 * Checks the player's vibration setting, then forwards presets and patterns to the haptics
 * library; presets are range-checked first.
 */
#include "features/services/FeatureVibrateServices.h"

#include <stdexcept>
#include <string>

#include "platform/sdk/haptics/HapticPatterns.h"

namespace features {

using platform::sdk::HapticPatterns;

FeatureVibrateServices::FeatureVibrateServices(std::shared_ptr<FeatureUserSettingDataControllerData> controller)
    : featureUserSettingDataControllerData(std::move(controller)) {}

void FeatureVibrateServices::PlayPresetType(IFeatureVibrationPresetType vibrationPresetType) {
    // Read on each call, so a changed setting counts from the next vibration.
    if (!featureUserSettingDataControllerData->IsVibrationOn()) return;
    const auto value = static_cast<std::int32_t>(vibrationPresetType);
    // The enum can hold any 32-bit value through a cast, so the range is checked here: -1 (None)
    // and 8 (SoftImpact) pass, 9 throws.
    if (value < -1 || value > 8) {
        std::string message = "vibrationPresetType: ";
        message += std::to_string(value);
        message += " is not a vibration preset";
        throw std::out_of_range(message);
    }
    HapticPatterns::PlayPreset(static_cast<HapticPatterns::PresetType>(value));
}

void FeatureVibrateServices::PlayEmphasis(float amplitude, float frequency) {
    if (!featureUserSettingDataControllerData->IsVibrationOn()) return;
    // Both values are passed on unchanged; no range is enforced here.
    HapticPatterns::PlayEmphasis(amplitude, frequency);
}

void FeatureVibrateServices::PlayConstant(float amplitude, float frequency, float duration) {
    if (!featureUserSettingDataControllerData->IsVibrationOn()) return;
    HapticPatterns::PlayConstant(amplitude, frequency, duration);
}

} // namespace features

/*
 * Reads and changes the player's settings, which live in two places: the volumes in the shared
 * sound record, the vibration and flash light flags in the user data. Whether sound or music is on
 * is not stored but derived from its volume, so the switches and the setters work on the same
 * number. Both setters pass through one limiter, while the switches write only 0 or 1.
 */
#include "features/controllers/FeatureUserSettingDataControllerData.h"

#include <algorithm>
#include <cmath>

namespace features {
namespace {

// A value that is not a number switches the volume off rather than reaching the mixer.
float Limited(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

} // namespace

const platform::TypeInfo* FeatureUserSettingData::ControllerType() const {
    return platform::TypeRegistry::Instance().Find<FeatureUserSettingDataControllerData>();
}

FeatureUserSettingDataControllerData::FeatureUserSettingDataControllerData(
    std::shared_ptr<FeatureUserSettingData> featureUserSettingData, foundation::SoundSetting& soundSetting)
    : featureUserSettingData(std::move(featureUserSettingData)), soundSetting(soundSetting) {}

// Any volume above 0 counts as on, so setting the volume to 0 also switches the sound off.
bool FeatureUserSettingDataControllerData::IsSoundOn() const { return SoundValue() > 0; }
bool FeatureUserSettingDataControllerData::IsMusicOn() const { return MusicValue() > 0; }
float FeatureUserSettingDataControllerData::SoundValue() const { return soundSetting.SoundValue.Value(); }
float FeatureUserSettingDataControllerData::MusicValue() const { return soundSetting.MusicValue.Value(); }
bool FeatureUserSettingDataControllerData::IsVibrationOn() const { return featureUserSettingData->IsVibrationEnable; }
bool FeatureUserSettingDataControllerData::IsFlashLightOn() const { return featureUserSettingData->IsFlashLightEnable; }

// The earlier volume is not remembered: 0.3 goes to 0, and the next switch gives 1.
void FeatureUserSettingDataControllerData::SetSoundOnOff() { soundSetting.SoundValue.SetValue(IsSoundOn() ? 0.0f : 1.0f); }
void FeatureUserSettingDataControllerData::SetMusicOnOff() { soundSetting.MusicValue.SetValue(IsMusicOn() ? 0.0f : 1.0f); }
// 1.7 is stored as 1 and -0.2 as 0. The test for not-a-number is needed because clamping alone
// would let such a value through.
void FeatureUserSettingDataControllerData::SetSoundValue(float value) { soundSetting.SoundValue.SetValue(Limited(value)); }
void FeatureUserSettingDataControllerData::SetMusicValue(float value) { soundSetting.MusicValue.SetValue(Limited(value)); }

void FeatureUserSettingDataControllerData::SetVibrationOnOff() {
    featureUserSettingData->IsVibrationEnable = !featureUserSettingData->IsVibrationEnable;
}
void FeatureUserSettingDataControllerData::SetFlashLightOnOff() {
    featureUserSettingData->IsFlashLightEnable = !featureUserSettingData->IsFlashLightEnable;
}

} // namespace features

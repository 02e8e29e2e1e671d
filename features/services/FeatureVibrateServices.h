// Vibration behind the player's vibration setting: with vibration off every operation does
// nothing (an unknown preset included); with it on, presets and patterns go to the haptics library.
#pragma once

#include <boost/describe.hpp>

#include <cstdint>
#include <memory>

#include "features/controllers/FeatureUserSettingDataControllerData.h"
#include "platform/di/Deps.h"

namespace features {

// Numbered as the haptics library numbers its presets.
enum class IFeatureVibrationPresetType : std::int32_t {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = -1
};

class IFeatureVibrationService {
public:
    virtual ~IFeatureVibrationService() = default;
    // A value outside the presets throws std::out_of_range naming "vibrationPresetType".
    virtual void PlayPresetType(IFeatureVibrationPresetType vibrationPresetType) = 0;
    // A short tap; amplitude and frequency from 0 to 1.
    virtual void PlayEmphasis(float amplitude, float frequency) = 0;
    // A steady vibration for `duration` seconds.
    virtual void PlayConstant(float amplitude, float frequency, float duration) = 0;
};
BOOST_DESCRIBE_STRUCT(IFeatureVibrationService, (), ())

class FeatureVibrateServices : public IFeatureVibrationService {
public:
    using Inject = platform::di::Deps<FeatureUserSettingDataControllerData>;
    explicit FeatureVibrateServices(std::shared_ptr<FeatureUserSettingDataControllerData> featureUserSettingDataControllerData);

    void PlayPresetType(IFeatureVibrationPresetType vibrationPresetType) override;
    void PlayEmphasis(float amplitude, float frequency) override;
    void PlayConstant(float amplitude, float frequency, float duration) override;

private:
    std::shared_ptr<FeatureUserSettingDataControllerData> featureUserSettingDataControllerData;

    BOOST_DESCRIBE_CLASS(FeatureVibrateServices, (IFeatureVibrationService), (), (), (featureUserSettingDataControllerData))
};

} // namespace features

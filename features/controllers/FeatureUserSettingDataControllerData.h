// The only holder of FeatureUserSettingData (vibration and flash light), which also sets the two
// volumes of the shared sound record that the audio service follows. Nothing here saves.
#pragma once

#include <boost/describe.hpp>

#include <memory>

#include "features/userdata/FeatureLocalData.h"
#include "features/userdata/IFeatureLocalData.h"
#include "foundation/models/SoundSetting.h"
#include "platform/di/Deps.h"

namespace features {

class FeatureUserSettingDataControllerData : public IFeatureControllerData {
public:
    using Inject = platform::di::Deps<FeatureUserSettingData, platform::di::ByRef<foundation::SoundSetting>>;
    FeatureUserSettingDataControllerData(std::shared_ptr<FeatureUserSettingData> featureUserSettingData,
                                         foundation::SoundSetting& soundSetting);

    bool IsSoundOn() const;
    bool IsMusicOn() const;
    float SoundValue() const;
    float MusicValue() const;
    bool IsVibrationOn() const;
    bool IsFlashLightOn() const;

    // A volume that is on (any value above 0) goes to 0; one that is off goes to 1.
    void SetSoundOnOff();
    void SetMusicOnOff();
    // Limited to 0..1.
    void SetSoundValue(float value);
    void SetMusicValue(float value);
    void SetVibrationOnOff();
    void SetFlashLightOnOff();

private:
    std::shared_ptr<FeatureUserSettingData> featureUserSettingData;
    // The live sound record: loading copies the stored volumes into it.
    foundation::SoundSetting& soundSetting;

    BOOST_DESCRIBE_CLASS(FeatureUserSettingDataControllerData, (IFeatureControllerData), (), (),
                         (featureUserSettingData))
};

} // namespace features

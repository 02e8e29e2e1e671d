// The stored sound settings record that the audio service follows. Each member is an observable
// value; loading copies the loaded values in place of the ones made here, so subscribers subscribe
// after the user data is loaded.
#pragma once

#include <boost/describe.hpp>

#include "foundation/userdata/ILocalData.h"
#include "platform/reactive/ReactiveProperty.h"

namespace foundation {

class SoundSetting : public ILocalData {
public:
    platform::ReactiveProperty<bool> MasterVolume{true};
    platform::ReactiveProperty<bool> MuteMusic{false};
    platform::ReactiveProperty<bool> MuteSound{false};
    platform::ReactiveProperty<float> MusicValue{1.0f};
    platform::ReactiveProperty<float> SoundValue{1.0f};

    void Init() override {}

    BOOST_DESCRIBE_CLASS(SoundSetting, (ILocalData), (MasterVolume, MuteMusic, MuteSound, MusicValue, SoundValue), (), ())
};

} // namespace foundation

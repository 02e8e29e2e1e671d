// A demonstration of the sound manager for a scene of its own: two sliders set the sound and the
// music level, sound and music sources are played by their index in the lists, and a toggle says
// whether music started from here survives scene loads. Nothing in the game uses it.
#pragma once

#include <vector>

#include "foundation/audio/LoopingAudioSource.h"
#include "platform/core/Subscription.h"
#include "platform/engine/Component.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace foundation {

class SoundManagerDemo : public platform::Cloneable<SoundManagerDemo> {
public:
    SoundManagerDemo() = default;
    // A copy takes the references; it follows its sliders once it starts itself.
    SoundManagerDemo(const SoundManagerDemo& other);

    platform::Ref<platform::ui::Slider> SoundSlider;
    platform::Ref<platform::ui::Slider> MusicSlider;
    platform::Ref<platform::ui::Toggle> PersistToggle;
    std::vector<AudioSourceRef> SoundAudioSources;
    std::vector<AudioSourceRef> MusicAudioSources;

    // The clip of the sound source at `index`, once; an index outside the list, a source that is
    // gone or one without a clip plays nothing.
    void PlaySound(int index);
    // The music source at `index`, looping, fading in over a second while the other music fades
    // out; kept across scene loads while the persist toggle is on.
    void PlayMusic(int index);
    // The sliders' values become the sound manager's levels.
    void SoundVolumeChanged();
    void MusicVolumeChanged();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    static AudioSourceRef At(const std::vector<AudioSourceRef>& sources, int index);

    platform::Subscription soundSliderChanged_;
    platform::Subscription musicSliderChanged_;
};

} // namespace foundation

// The loading screen's view: a progress bar that eases towards each new target and a percentage
// text that follows it. Targets only ever move forwards; a lower or equal one is ignored, so the
// bar never runs back while later steps are being counted in.
#pragma once

#include <string>

#include "features/templates/FeatureViewTemplates.h"
#include "platform/anim/tween/Tween.h"
#include "platform/async/Task.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace features {

class FeatureLoadingScreenView : public platform::Cloneable<FeatureLoadingScreenView, FeatureBaseScreenViewTemplate> {
public:
    // Seconds of real time each move of the bar takes, whatever the time scale.
    static constexpr float ProgressTweenSeconds = 0.5f;

    FeatureLoadingScreenView() = default;
    // A copy takes the template's parts and text format, not its running tween or reached target.
    FeatureLoadingScreenView(const FeatureLoadingScreenView& other);

    platform::Ref<platform::ui::Slider> LoadingSlider;
    // May be absent.
    platform::Ref<platform::ui::Text> loadingProgressTxt;
    // The percentage format ("{0}" takes the whole percent); the presenter sets it.
    std::string loadingText;
    platform::tween::TweenPtr tween;
    // The last target accepted.
    float trueProgress = 0;

    // Eases the bar from where it is to `progress`; ignored without a bar or when `progress` is
    // not above the last target.
    virtual void SetProgress(float progress);
    // Sends the bar to the end; completes once the bar's current move has ended (at once when
    // none ever ran).
    virtual platform::Task<> CompleteLoading();

protected:
    void OnViewStart() override;
    void OnViewDestroy() override;

private:
    void ShowStep(float value);
};

} // namespace features

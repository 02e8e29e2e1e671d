// UIScreenTransition: the intro and outro timelines of a view, played as awaitable steps; while
// one plays the UI input dispatcher is off (with lockInput). One animation task at a time: a play
// asked for while another runs finishes at once and is not played. A timeline that has not
// stopped by its duration plus one second is stopped, so input never stays off.
#pragma once

#include <memory>
#include <optional>

#include "platform/anim/timeline/PlayableDirector.h"
#include "platform/async/Task.h"
#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"

namespace ui {

class UIScreenTransition : public platform::Cloneable<UIScreenTransition> {
public:
    UIScreenTransition() = default;
    UIScreenTransition(const UIScreenTransition& other);

    platform::Ref<platform::timeline::PlayableDirector> introAnimation;
    platform::Ref<platform::timeline::PlayableDirector> outroAnimation;
    // "if lockInput = true, disable event system while anim is running and otherwise."
    bool lockInput = true;
    platform::timeline::DirectorUpdateMode TimelineUpdateMode = platform::timeline::DirectorUpdateMode::UnscaledGameTime;

    const platform::Ref<platform::timeline::PlayableDirector>& IntroAnimation() const { return introAnimation; }
    const platform::Ref<platform::timeline::PlayableDirector>& OutroAnimation() const { return outroAnimation; }

    platform::Task<> PlayIntroAnim() { return PlayAnim(introAnimation); }
    platform::Task<> PlayOutroAnim() { return PlayAnim(outroAnimation); }
    platform::Task<> PlayAnim(platform::Ref<platform::timeline::PlayableDirector> timeline);
    void SetLookInput(bool value);
    void OnAnimComplete(platform::timeline::PlayableDirector& timeline);

    // Extra time a timeline gets past its duration before it is stopped.
    static constexpr double StopGraceSeconds = 1.0;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Watch(platform::Ref<platform::timeline::PlayableDirector> timeline, double seconds);

    platform::Ref<platform::ui::EventSystem> eventSystem;
    std::optional<platform::TaskCompletionSource<>> animationTask;
    int introToken_ = 0;
    int outroToken_ = 0;
    // Tells a watch started for an earlier play that it is out of date.
    int playCount_ = 0;
};

} // namespace ui

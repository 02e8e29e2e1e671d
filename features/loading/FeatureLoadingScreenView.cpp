/*
 * Moves the loading bar and its percentage text towards forward-only targets. An accepted target
 * replaces the running tween with a new one, which writes bar and text together at each step.
 * Finishing is a last move to 1 that the caller can wait for.
 */
#include "features/loading/FeatureLoadingScreenView.h"

#include <fmt/format.h>

#include "platform/async/Awaitables.h"
#include "platform/engine/GameObject.h"

namespace features {

FeatureLoadingScreenView::FeatureLoadingScreenView(const FeatureLoadingScreenView& other)
    : Cloneable(other),
      LoadingSlider(other.LoadingSlider),
      loadingProgressTxt(other.loadingProgressTxt),
      loadingText(other.loadingText) {}

void FeatureLoadingScreenView::OnViewStart() {
    if (LoadingSlider) LoadingSlider->SetValue(0);
}

void FeatureLoadingScreenView::OnViewDestroy() {
    if (tween) tween->Kill();
}

void FeatureLoadingScreenView::ShowStep(float value) {
    if (LoadingSlider) LoadingSlider->SetValue(value);
    // The cast drops the fraction, so 0.999 shows 99 and 100 appears only once the value reaches
    // 1.
    if (loadingProgressTxt)
        loadingProgressTxt->SetText(fmt::format(fmt::runtime(loadingText), static_cast<int>(value * 100)));
}

void FeatureLoadingScreenView::SetProgress(float progress) {
    if (!LoadingSlider || progress <= trueProgress) return;
    if (tween) tween->Kill();
    trueProgress = progress;
    platform::Ref<FeatureLoadingScreenView> self(this);
    platform::Ref<platform::ui::Slider> slider = LoadingSlider;
    // The start is read from the slider itself, so cutting a move short causes no jump.
    auto move = platform::tween::To<float>(
        [slider] { return slider ? slider->value() : 0.0f; },
        [self](float value) {
            if (self) self->ShowStep(value);
        },
        progress, ProgressTweenSeconds);
    move->SetUpdate(true).SetLink(gameObject());
    tween = move;
}

namespace {
platform::Task<> WaitForTween(platform::tween::TweenPtr running) {
    auto ended = [running] { return !running->IsActive(); };
    co_await platform::WaitUntil(ended);
}
} // namespace

platform::Task<> FeatureLoadingScreenView::CompleteLoading() {
    SetProgress(1);
    // If 1 was already the target, SetProgress did nothing, yet its tween may still be running and
    // is waited for.
    if (!tween || !tween->IsActive()) return platform::CompletedTask();
    return WaitForTween(tween);
}

} // namespace features

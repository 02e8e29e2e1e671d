/*
 * Closes a short notice on whichever comes first, an interstitial signal or a timer. BindData arms
 * both, and each of them ends in ClosePopup, which asks the presenter to close its view.
 * OnViewReady has to run before that, because until then the helper has no presenter and
 * ClosePopup does nothing. Disposing drops the subscriptions and cancels the timer, so nothing
 * started by one opening reaches the next.
 */
#include "features/ads/FeatureBreakAdsPopup.h"

#include "platform/async/Awaitables.h"
#include "platform/di/Binder.h"
#include "platform/di/Injectable.h"
#include "services/ads/AdSignals.h"
#include "ui/screenflow/ScreenAttributes.h"

namespace features {

FeatureBreakAdsViewHelper::FeatureBreakAdsViewHelper(std::shared_ptr<platform::di::SignalBus> signalBus)
    : SignalBus(std::move(signalBus)) {}

FeatureBreakAdsViewHelper::~FeatureBreakAdsViewHelper() {
    subscriptions.clear();
    // The waiting coroutine uses this helper through a plain pointer, so it has to be cancelled
    // before the helper is gone; otherwise it would call ClosePopup on a destroyed object.
    if (Cts) Cts->Cancel();
}

void FeatureBreakAdsViewHelper::OnViewReady(platform::Ref<FeatureBreakAdsPopupView> view,
                                            FeatureBreakAdsPopupPresenter& breakAdsPopupPresenter) {
    View = std::move(view);
    BreakAdsPopupPresenter = &breakAdsPopupPresenter;
}

void FeatureBreakAdsViewHelper::ClosePopup() {
    if (BreakAdsPopupPresenter) BreakAdsPopupPresenter->CloseView();
}

platform::Task<> FeatureBreakAdsViewHelper::BindData() {
    // Binding again replaces the earlier subscriptions instead of adding to them, so one signal
    // leads to one ClosePopup call.
    subscriptions.clear();
    subscriptions.push_back(SignalBus->Subscribe<services::InterstitialAdClosedSignal>([this] { ClosePopup(); }));
    subscriptions.push_back(SignalBus->Subscribe<services::InterstitialAdDisplayedFailedSignal>([this] { ClosePopup(); }));
    subscriptions.push_back(SignalBus->Subscribe<services::InterstitialAdDisplayedSignal>([this] { ClosePopup(); }));
    // Stops the timer of an earlier binding. Without this, a timer started 1.5 seconds ago would
    // close the new notice after only 0.5 seconds.
    if (Cts) Cts->Cancel();
    Cts = std::make_shared<platform::CancellationTokenSource>();
    // Not awaited, because waiting here would hold up the binding for the full two seconds.
    AutomaticCloseView(Cts->Token()).Forget();
    return platform::CompletedTask();
}

platform::Task<> FeatureBreakAdsViewHelper::AutomaticCloseView(platform::CancellationToken token) {
    try {
        co_await platform::Delay(AutomaticCloseSeconds, platform::DelayType::DeltaTime, token);
    } catch (const platform::OperationCanceledException&) {
        // Cancelled means disposed or bound again, so the routine ends without closing anything.
        co_return;
    }
    ClosePopup();
}

void FeatureBreakAdsViewHelper::Dispose() {
    subscriptions.clear();
    if (Cts) {
        Cts->Cancel();
        Cts.reset();
    }
}

FeatureBreakAdsPopupPresenter::FeatureBreakAdsPopupPresenter(std::shared_ptr<FeatureBreakAdsViewHelper> helper,
                                                             std::shared_ptr<platform::di::SignalBus> signalBus,
                                                             std::shared_ptr<ui::ScreenManager> screenManager,
                                                             std::shared_ptr<ui::SceneDirector> sceneDirector)
    : FeatureBasePopupPresenterTemplate(std::move(signalBus), std::move(screenManager), std::move(sceneDirector)),
      featureBreakAdsViewHelper(std::move(helper)) {}

FeatureBreakAdsPopupPresenter::~FeatureBreakAdsPopupPresenter() {
    // The helper may outlive this presenter (the container holds it too): it must not call back.
    if (featureBreakAdsViewHelper) {
        featureBreakAdsViewHelper->Dispose();
        featureBreakAdsViewHelper->BreakAdsPopupPresenter = nullptr;
    }
}

void FeatureBreakAdsPopupPresenter::OnViewReady() {
    FeatureBasePopupPresenterTemplate::OnViewReady();
    featureBreakAdsViewHelper->OnViewReady(View, *this);
}

platform::Task<> FeatureBreakAdsPopupPresenter::BindData() { return featureBreakAdsViewHelper->BindData(); }

void FeatureBreakAdsPopupPresenter::Dispose() {
    FeatureBasePopupPresenterTemplate::Dispose();
    // Unlike the destructor, this leaves the helper's presenter pointer set, so the popup can
    // still be closed after a later BindData.
    featureBreakAdsViewHelper->Dispose();
}

void FeatureBreakAdsInstaller::InstallBindings() { Container().Bind<FeatureBreakAdsViewHelper>().AsTransient(); }

void RegisterBreakAdsTypes(platform::TypeRegistry& registry) {
    platform::di::RegisterInjectable<FeatureBreakAdsViewHelper>(registry);
    platform::di::RegisterInjectable<FeatureBreakAdsPopupPresenter>(registry).Attr(
        ui::PopupInfoAttribute(FeatureBreakAdsPopupPresenter::ViewKey, true, true, true));
    registry.Register<FeatureBreakAdsPopupView>();
}

} // namespace features

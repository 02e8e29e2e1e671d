// The short notice shown just before an interstitial when break ads are on. It closes itself as
// soon as the interstitial is displayed, closes or fails to display, and at the latest after two
// seconds of game time. Its logic lives in FeatureBreakAdsViewHelper, a new one per presenter,
// which the container supplies (FeatureBreakAdsInstaller binds it).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Subscription.h"
#include "platform/core/TypeRegistry.h"
#include "platform/di/Deps.h"
#include "platform/di/Installer.h"
#include "platform/di/SignalBus.h"
#include "features/templates/FeaturePresenterTemplates.h"
#include "features/templates/FeatureViewTemplates.h"

namespace features {

class FeatureBreakAdsPopupView : public platform::Cloneable<FeatureBreakAdsPopupView, FeatureBasePopupViewTemplate> {};

class FeatureBreakAdsPopupPresenter;

class FeatureBreakAdsViewHelper {
public:
    // Game time after which the popup closes by itself.
    static constexpr double AutomaticCloseSeconds = 2.0;

    using Inject = platform::di::Deps<platform::di::SignalBus>;
    explicit FeatureBreakAdsViewHelper(std::shared_ptr<platform::di::SignalBus> signalBus);
    virtual ~FeatureBreakAdsViewHelper();

    virtual void OnViewReady(platform::Ref<FeatureBreakAdsPopupView> view, FeatureBreakAdsPopupPresenter& breakAdsPopupPresenter);
    virtual platform::Task<> BindData();
    // Each time the popup closes or hides: ends what the opening started.
    virtual void Dispose();

    platform::Ref<FeatureBreakAdsPopupView> View;
    FeatureBreakAdsPopupPresenter* BreakAdsPopupPresenter = nullptr;
    std::shared_ptr<platform::CancellationTokenSource> Cts;
    std::shared_ptr<platform::di::SignalBus> SignalBus;

private:
    platform::Task<> AutomaticCloseView(platform::CancellationToken token);
    void ClosePopup();

    std::vector<platform::Subscription> subscriptions;
};

class FeatureBreakAdsPopupPresenter : public FeatureBasePopupPresenterTemplate<FeatureBreakAdsPopupView> {
public:
    static constexpr const char* ViewKey = "FeatureBreakAdsPopupView";

    // The notice uses none of the template's shortcuts, so it opens without them as well.
    using Inject = platform::di::Deps<FeatureBreakAdsViewHelper, platform::di::SignalBus, platform::di::Optional<ui::ScreenManager>,
                                      platform::di::Optional<ui::SceneDirector>>;
    FeatureBreakAdsPopupPresenter(std::shared_ptr<FeatureBreakAdsViewHelper> featureBreakAdsViewHelper,
                                  std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<ui::ScreenManager> screenManager,
                                  std::shared_ptr<ui::SceneDirector> sceneDirector);
    ~FeatureBreakAdsPopupPresenter() override;

    platform::Task<> BindData() override;
    void Dispose() override;
    const std::shared_ptr<FeatureBreakAdsViewHelper>& Helper() const { return featureBreakAdsViewHelper; }

protected:
    void OnViewReady() override;

private:
    std::shared_ptr<FeatureBreakAdsViewHelper> featureBreakAdsViewHelper;
};

// Gives every break-ads presenter a view helper of its own.
class FeatureBreakAdsInstaller : public platform::di::Installer {
public:
    void InstallBindings() override;
};

// The presenter with its popup attribute (blur, close on a tap outside, overlay) and its view.
void RegisterBreakAdsTypes(platform::TypeRegistry& registry);

} // namespace features

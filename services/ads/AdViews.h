// Scene components a native or an immersive ad would be drawn into. Only their references and
// state are defined; no service of the system draws such ads.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Subscription.h"
#include "platform/engine/BoxCollider2D.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "services/ads/AdContracts.h"
#include "ui/presenters/ScreenContracts.h"
#include "ui/screenflow/IScreenManager.h"

namespace services {

class NativeAdsView : public platform::Cloneable<NativeAdsView> {
public:
    NativeAdsView() = default;
    // A copy takes the references and flags but no subscription: the screen change it listened to
    // is the original's.
    NativeAdsView(const NativeAdsView& other);

    platform::Ref<platform::GameObject> nonAdsHolder;
    platform::Ref<platform::GameObject> adsHolder;
    platform::Ref<platform::ui::RawImage> iconImage;
    platform::Ref<platform::ui::RawImage> adChoicesImage;
    platform::Ref<platform::ui::Text> headlineText;
    platform::Ref<platform::ui::Text> advertiserText;
    platform::Ref<platform::ui::Text> callToActionText;
    std::shared_ptr<INativeAdsService> nativeAdsService;
    std::vector<platform::Ref<platform::BoxCollider2D>> colliders;
    bool isEnable = false;
    bool isInit = false;
    // Ends with the view, so nothing reports a screen change into a destroyed view.
    platform::Subscription changeScreenDisposable;
    std::shared_ptr<::ui::IScreenPresenter> visibleScreen;
    std::shared_ptr<::ui::IScreenManager> screenManager;

protected:
    void OnDestroy() override { changeScreenDisposable.End(); }
};

class ImmersiveAdsView : public platform::Cloneable<ImmersiveAdsView> {};

inline NativeAdsView::NativeAdsView(const NativeAdsView& other)
    : Cloneable(other),
      nonAdsHolder(other.nonAdsHolder),
      adsHolder(other.adsHolder),
      iconImage(other.iconImage),
      adChoicesImage(other.adChoicesImage),
      headlineText(other.headlineText),
      advertiserText(other.advertiserText),
      callToActionText(other.callToActionText),
      nativeAdsService(other.nativeAdsService),
      colliders(other.colliders),
      isEnable(other.isEnable),
      isInit(other.isInit),
      visibleScreen(other.visibleScreen),
      screenManager(other.screenManager) {}

} // namespace services

// Scene components a native or an immersive ad would be drawn into. Only their references are
// defined; no service of the system draws such ads.
#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"
#include "services/ads/AdContracts.h"

namespace services {

class NativeAdsView : public platform::Cloneable<NativeAdsView> {
public:
    platform::Ref<platform::GameObject> nonAdsHolder;
    platform::Ref<platform::GameObject> adsHolder;
    platform::Ref<platform::ui::Text> headlineText;
    platform::Ref<platform::ui::Text> advertiserText;
    platform::Ref<platform::ui::Text> callToActionText;
    std::shared_ptr<INativeAdsService> nativeAdsService;
    bool isEnable = false;
    bool isInit = false;
};

class ImmersiveAdsView : public platform::Cloneable<ImmersiveAdsView> {};

} // namespace services

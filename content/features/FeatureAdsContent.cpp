#include "content/features/FeatureAdsContent.h"

#include "content/ui/ViewParts.h"
#include "features/ads/FeatureBreakAdsPopup.h"
#include "features/components/FeatureToastController.h"

namespace content {

using platform::GameObject;
using platform::Ref;

namespace {

void BuildBreakAdsPopupView(GameObject& root) {
    parts::ViewRoot<features::FeatureBreakAdsPopupView>(root, BreakAdsTransitionSeconds);
    auto& panel = parts::Box(root, "Panel", {800, 400});
    panel.AddComponent<platform::ui::Image>();
    parts::Label(panel, "Message", "Ad break: an ad is about to show.");
}

// The anchors sit at the bottom, top and centre of the layer the toast is placed over; the toast
// itself starts hidden and is moved under an anchor for each message.
void BuildToast(GameObject& root) {
    platform::ui::EnsureRect(root)->StretchToParent();
    auto toast = root.AddComponent<features::FeatureToastController>();
    auto anchor = [&root](const char* name, float y) {
        auto& go = GameObject::Create(name, &root.transform());
        parts::Place(go, {0.5f, y}, {0.5f, y}, {0, 0}, {0, 0});
        return Ref<GameObject>(go);
    };
    toast->bottomObj = anchor("Bottom", 0.15f);
    toast->topObj = anchor("Top", 0.85f);
    toast->centerObj = anchor("Center", 0.5f);
    auto& message = parts::Box(*toast->bottomObj, "Toast", {900, 140});
    message.AddComponent<platform::ui::Image>();
    toast->toastObj = Ref<GameObject>(message);
    toast->txtToast = parts::Label(message, "Text", "");
    message.SetActive(false);
}

} // namespace

void RegisterFeatureAdsContent(platform::AssetCatalog& catalog) {
    catalog.RegisterTemplate(features::FeatureBreakAdsPopupPresenter::ViewKey, BuildBreakAdsPopupView);
    catalog.RegisterTemplate(FeatureToastKey, BuildToast);
}

} // namespace content

/*
 * Builds the loading screen's object tree and offers it two ways: built directly under a given
 * parent, or registered as a template in the catalog. Both go through the same builder, so a
 * change to the tree reaches both. The builder stores the slider and the progress text in the view
 * as it creates them.
 */
#include "content/features/FeatureLoadingContent.h"

#include "content/ui/ViewParts.h"
#include "features/loading/FeatureLoadingScreenPresenter.h"
#include "platform/ui/Slider.h"

namespace content {

using platform::GameObject;

namespace {

// The loading screen opens at once: its transition takes no time.
void BuildLoadingView(GameObject& root) {
    auto view = parts::ViewRoot<features::FeatureLoadingScreenView>(root, 0);
    parts::Label(root, "Title", "Groovlin");
    auto& bar = GameObject::Create("LoadingSlider", &root.transform());
    parts::Place(bar, {0.5f, 0.2f}, {0.5f, 0.2f}, {800, 40}, {0, 0});
    bar.AddComponent<platform::ui::Image>();
    auto& fill = GameObject::Create("Fill", &bar.transform());
    platform::ui::EnsureRect(fill)->StretchToParent();
    fill.AddComponent<platform::ui::Image>();
    view->LoadingSlider = bar.AddComponent<platform::ui::Slider>();
    auto& text = parts::Box(root, "LoadingProgressText", {800, 80}, {0, 0});
    // Shares the bar's anchor point and stands 80 units above it, so the two keep their distance
    // whatever the screen height.
    parts::Place(text, {0.5f, 0.2f}, {0.5f, 0.2f}, {800, 80}, {0, 80});
    view->loadingProgressTxt = text.AddComponent<platform::ui::Text>();
}

} // namespace

platform::Ref<features::FeatureLoadingScreenView> BuildFeatureLoadingScreenView(platform::Transform& parent) {
    auto& root = GameObject::Create(features::FeatureLoadingScreenPresenter::ViewKey, &parent);
    BuildLoadingView(root);
    return root.GetComponent<features::FeatureLoadingScreenView>();
}

void RegisterFeatureLoadingContent(platform::AssetCatalog& catalog) {
    catalog.RegisterTemplate(features::FeatureLoadingScreenPresenter::ViewKey, BuildLoadingView);
}

} // namespace content

#include "content/game/GamePopupsContent.h"

#include "content/ui/ViewParts.h"
#include "game/internet/CheckInternetPresenter.h"

namespace content {

using platform::GameObject;

namespace {

void BuildCheckInternetView(GameObject& root) {
    parts::ViewRoot<game::CheckInternetView>(root, GamePopupTransitionSeconds);
    auto& panel = parts::Box(root, "Panel", {900, 600});
    panel.AddComponent<platform::ui::Image>();
    parts::Label(panel, "Message", "No internet connection. Please check your network.");
}

} // namespace

void RegisterGamePopupContent(platform::AssetCatalog& catalog) {
    catalog.RegisterTemplate("CheckInternetView", BuildCheckInternetView);
}

} // namespace content

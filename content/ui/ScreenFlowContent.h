// The screen flow's packaged content: the kit's message-box template "UIPopupNotice", and the
// showcase scene "ScreenFlowShowcase" with a screen holding a list of 200 rows ("ShowcaseListScreen"),
// a popup ("ShowcasePopup") and the row template ("ShowcaseRowView"), all built in code and
// registered under the keys the presenters name. The player and the benchmarks use the showcase
// to drive the screen flow end to end.
#pragma once

#include "ui/root/RootUICanvas.h"

#include <memory>
#include <string>
#include <vector>

#include "foundation/assets/IGameAssets.h"
#include "platform/assets/AssetCatalog.h"
#include "platform/core/TypeRegistry.h"
#include "platform/di/DiContainer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/adapters/ListAdapters.h"
#include "ui/items/ItemPresenters.h"
#include "ui/presenters/BaseScreenPresenter.h"
#include "ui/views/BaseView.h"

namespace content {

inline constexpr const char* ShowcaseSceneName = "ScreenFlowShowcase";
inline constexpr int ShowcaseRowCount = 200;
inline constexpr double ShowcaseTransitionSeconds = 0.25;

// One row of the showcase list: a label and a button.
class ShowcaseRowView : public platform::Cloneable<ShowcaseRowView, ui::UIItemView> {
public:
    platform::Ref<platform::ui::Text> label;
    platform::Ref<platform::ui::Button> button;
};

struct ShowcaseRowModel {
    int number = 0;
    std::string title;
};

class ShowcaseRowPresenter : public ui::BaseUIItemPresenter<ShowcaseRowView, ShowcaseRowModel> {
public:
    using Inject = platform::di::Deps<foundation::IGameAssets>;
    explicit ShowcaseRowPresenter(std::shared_ptr<foundation::IGameAssets> assets) : BaseUIItemPresenter(std::move(assets)) {}
    void BindData(const ShowcaseRowModel& param) override;
    void Dispose() override;
    const ShowcaseRowModel& Model() const { return model_; }
    // The model numbers this presenter was clicked for, in click order.
    const std::vector<int>& Clicks() const { return clicks_; }

private:
    ShowcaseRowModel model_;
    std::vector<int> clicks_;
    int clickToken_ = 0;
    platform::Ref<platform::ui::Button> clickButton_;
};

class ShowcaseList : public platform::Cloneable<ShowcaseList, ui::BasicListAdapter<ShowcaseRowModel, ShowcaseRowView, ShowcaseRowPresenter>> {};

class ShowcaseListScreenView : public platform::Cloneable<ShowcaseListScreenView, ui::BaseView> {
public:
    platform::Ref<ShowcaseList> list;
    platform::Ref<platform::ui::Button> openPopupButton;
};

class ShowcasePopupView : public platform::Cloneable<ShowcasePopupView, ui::BaseView> {
public:
    platform::Ref<platform::ui::Button> closeButton;
    platform::Ref<platform::ui::Text> message;
};

// The screen: fills its list with 200 rows when it binds; its button opens the popup.
class ShowcaseListScreen : public ui::BaseScreenPresenter<ShowcaseListScreenView> {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus>;
    explicit ShowcaseListScreen(std::shared_ptr<platform::di::SignalBus> signalBus) : BaseScreenPresenter(std::move(signalBus)) {}
    platform::Task<> BindData() override;
    void Dispose() override;
    int PopupRequests() const { return popupRequests_; }

private:
    int popupToken_ = 0;
    int popupRequests_ = 0;
    platform::Ref<platform::ui::Button> popupButton_;
};

class ShowcasePopup : public ui::BasePopupPresenter<ShowcasePopupView> {
public:
    using Inject = platform::di::Deps<platform::di::SignalBus>;
    explicit ShowcasePopup(std::shared_ptr<platform::di::SignalBus> signalBus) : BasePopupPresenter(std::move(signalBus)) {}
    platform::Task<> BindData() override;
    void Dispose() override;

private:
    int closeToken_ = 0;
    platform::Ref<platform::ui::Button> closeButton_;
};

// Registers the showcase's classes (with their view keys) in the type registry.
void RegisterScreenFlowTypes(platform::TypeRegistry& registry);
// Registers the templates and the showcase scene in the catalog.
void RegisterScreenFlowContent(platform::AssetCatalog& catalog);
// The bindings the screen flow needs in the project container: log service, asset library and
// the kit's screen-flow installer.
void InstallScreenFlowProject(platform::di::DiContainer& container);
// The kit's screen-flow installer alone, for a project that binds its own log and assets.
void InstallScreenFlowServices(platform::di::DiContainer& container);

} // namespace content

/*
 * Builds the showcase's screen, popup, row and message box in code and supplies the presenters
 * that drive them. Three kinds of registration have to agree: types carry a view key, the catalog
 * maps that key to a builder, and the container receives the services. A builder creates the
 * object tree and stores its parts in the view's fields; BindData later reads those fields, fills
 * in text or rows and subscribes to buttons. Each presenter keeps the button and a listener token,
 * where zero means not subscribed, so that Dispose can undo the subscription.
 */
#include "content/ui/ScreenFlowContent.h"

#include "foundation/assets/GameAssets.h"
#include "foundation/binding/BindingUtils.h"
#include "foundation/log/LogService.h"
#include "foundation/timeline/MarkerTrack.h"
#include "platform/context/SceneContext.h"
#include "platform/di/Injectable.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "ui/RegisterTypes.h"
#include "ui/popups/NotificationPopup.h"
#include "ui/root/BaseSceneInstaller.h"
#include "ui/root/KeystoneInstaller.h"
#include "ui/root/RootUICanvasBuilder.h"
#include "ui/screenflow/ScreenAttributes.h"

namespace content {

using platform::GameObject;
using platform::Ref;
namespace pui = platform::ui;

// ---- presenters

void ShowcaseRowPresenter::BindData(const ShowcaseRowModel& param) {
    // The model is stored before the view check, so Model() is up to date even when there is no
    // view to show it.
    model_ = param;
    if (!View()) return;
    if (View()->label) View()->label->SetText(param.title);
    clickButton_ = View()->button;
    if (clickButton_) {
        auto* self = this;
        clickToken_ = clickButton_->onClick.Add([self] {
            // The number is read from model_ at the moment of the click, not captured on
            // subscribing, so a click is recorded for the row bound at that time.
            self->clicks_.push_back(self->model_.number);
        });
    }
}

void ShowcaseRowPresenter::Dispose() {
    // The listener holds a raw pointer to this presenter, so it must be removed before the
    // presenter goes away.
    if (clickButton_ && clickToken_) clickButton_->onClick.Remove(clickToken_);
    clickToken_ = 0;
}

platform::Task<> ShowcaseListScreen::BindData() {
    if (!View) co_return;
    std::vector<ShowcaseRowModel> rows;
    // Numbers run from 0 to 199, with titles "Row 0" to "Row 199".
    for (int i = 0; i < ShowcaseRowCount; ++i) rows.push_back({i, "Row " + std::to_string(i)});
    auto container = foundation::BindingUtils::GetCurrentContainer();
    if (View->list) {
        auto list = View->list;
        // The coroutine waits here for the list, so the popup button gets its listener only once
        // the adapter has been initialised.
        co_await list->InitItemAdapter(std::move(rows), container);
    }
    popupButton_ = View->openPopupButton;
    // The token check keeps a repeated bind from adding a second listener, which would count each
    // click twice.
    if (popupButton_ && !popupToken_) {
        auto* self = this;
        popupToken_ = popupButton_->onClick.Add([self] { ++self->popupRequests_; });
    }
}

void ShowcaseListScreen::Dispose() {
    BaseScreenPresenter::Dispose();
    // popupButton_ is the presenter's own reference, so removing the listener does not go through
    // View after the base class has been disposed.
    if (popupButton_ && popupToken_) popupButton_->onClick.Remove(popupToken_);
    popupToken_ = 0;
}

platform::Task<> ShowcasePopup::BindData() {
    if (!View) co_return;
    closeButton_ = View->closeButton;
    if (closeButton_ && !closeToken_) {
        // The listener holds only a weak pointer, so the button does not keep the popup alive. A
        // click after the popup is gone does nothing, and lock() keeps it alive while CloseView()
        // is called. shared_from_this() requires the popup to be owned by a shared_ptr.
        std::weak_ptr<ShowcasePopup> weak = std::static_pointer_cast<ShowcasePopup>(shared_from_this());
        closeToken_ = closeButton_->onClick.Add([weak] {
            if (auto self = weak.lock()) self->CloseView();
        });
    }
    if (View->message) View->message->SetText("Hello from the popup");
}

void ShowcasePopup::Dispose() {
    BasePopupPresenter::Dispose();
    if (closeButton_ && closeToken_) closeButton_->onClick.Remove(closeToken_);
    closeToken_ = 0;
}

// ---- templates

namespace {

std::shared_ptr<platform::timeline::TimelineAsset> WaitTimeline(double seconds) {
    auto asset = std::make_shared<platform::timeline::TimelineAsset>();
    // A single clip starting at 0 gives the timeline its length, 0.25 seconds for the showcase
    // views.
    asset->CreateTrack<foundation::MarkerTrack>("Transition").CreateClip<foundation::MarkerClip>(0, seconds);
    return asset;
}

// With equal anchors, size is the actual size. With anchors apart, it is added to the stretched
// span: anchors {0, 1} and {1, 1} with size {0, 120} give the parent's full width and a height of
// 120.
Ref<pui::RectTransform> Place(GameObject& go, platform::Vector2 anchorMin, platform::Vector2 anchorMax, platform::Vector2 size,
                              platform::Vector2 position) {
    auto rt = pui::EnsureRect(go);
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(position);
    return rt;
}

// The view's own parts: its fade group, a full-size image, and a transition with intro and outro.
template <class TView>
Ref<TView> ViewRoot(GameObject& root, double seconds) {
    pui::EnsureRect(root)->StretchToParent();
    root.AddComponent<pui::Image>();
    auto view = root.AddComponent<TView>();
    auto transition = root.AddComponent<ui::UIScreenTransition>();
    for (int i = 0; i < 2; ++i) {
        auto& player = GameObject::Create(i == 0 ? "Intro" : "Outro", &root.transform());
        auto director = player.AddComponent<platform::timeline::PlayableDirector>();
        director->extrapolationMode = platform::timeline::DirectorWrapMode::None;
        // With zero or negative seconds the director gets no timeline, but it is still assigned
        // below, so the transition has both references either way.
        if (seconds > 0) director->SetPlayableAsset(WaitTimeline(seconds));
        (i == 0 ? transition->introAnimation : transition->outroAnimation) = director;
    }
    return view;
}

// The one anchor serves as both minimum and maximum, so the button keeps its size when the parent
// is resized. The caller must store the returned button in a view field for a presenter to reach
// it.
Ref<pui::Button> AddButton(GameObject& parent, const std::string& name, platform::Vector2 anchor, platform::Vector2 size,
                           platform::Vector2 position, const std::string& caption) {
    auto& go = GameObject::Create(name, &parent.transform());
    Place(go, anchor, anchor, size, position);
    go.AddComponent<pui::Image>();
    auto button = go.AddComponent<pui::Button>();
    auto& label = GameObject::Create("Label", &go.transform());
    pui::EnsureRect(label)->StretchToParent();
    label.AddComponent<pui::Text>()->SetText(caption);
    return button;
}

void BuildRow(GameObject& root) {
    pui::EnsureRect(root);
    auto view = root.AddComponent<ShowcaseRowView>();
    auto& body = GameObject::Create("Body", &root.transform());
    // The body stretches with the root, so the image, button and label follow whatever size the
    // row is given.
    pui::EnsureRect(body)->StretchToParent();
    body.AddComponent<pui::Image>();
    view->button = body.AddComponent<pui::Button>();
    auto& label = GameObject::Create("Label", &body.transform());
    pui::EnsureRect(label)->StretchToParent();
    view->label = label.AddComponent<pui::Text>();
}

void BuildListScreen(GameObject& root) {
    auto view = ViewRoot<ShowcaseListScreenView>(root, ShowcaseTransitionSeconds);
    // The list fills the screen below a header of 200 pixels.
    auto& listObject = GameObject::Create("List", &root.transform());
    auto rt = pui::EnsureRect(listObject);
    rt->StretchToParent();
    // The height shrinks by 200 and the centre moves down by 100, so the bottom edge stays put. In
    // a parent 1000 high, the list is 800 high and starts 200 below the top.
    rt->sizeDelta = {0, -200};
    rt->SetAnchoredPosition({0, -100});
    listObject.AddComponent<pui::Image>();
    listObject.AddComponent<pui::RectMask2D>();
    // Content is a child of the masked object, so rows reaching outside the list's rectangle are
    // clipped.
    auto& content = GameObject::Create("Content", &listObject.transform());
    auto list = listObject.AddComponent<ShowcaseList>();
    list->Parameters.Content = pui::EnsureRect(content);
    // This key must match the one BuildRow is registered under, and that template must be
    // available when this builder runs.
    list->Parameters.ItemPrefab = platform::AssetSystem::TemplateRoot("ShowcaseRowView");
    list->Parameters.DefaultItemSize = 160;
    list->Parameters.ContentSpacing = 0;
    view->list = list;
    // The button's centre is 100 below the top edge and its height is 150, so it spans 25 to 175
    // and fits inside the header.
    view->openPopupButton = AddButton(root, "OpenPopup", {0.5f, 1}, {400, 150}, {0, -100}, "Open popup");
}

void BuildPopup(GameObject& root) {
    auto view = ViewRoot<ShowcasePopupView>(root, ShowcaseTransitionSeconds);
    auto& panel = GameObject::Create("Panel", &root.transform());
    Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 600}, {0, 0});
    panel.AddComponent<pui::Image>();
    auto& message = GameObject::Create("Message", &panel.transform());
    pui::EnsureRect(message)->StretchToParent();
    view->message = message.AddComponent<pui::Text>();
    view->closeButton = AddButton(panel, "Close", {0.5f, 0}, {300, 120}, {0, 100}, "Close");
}

void BuildNotificationPopup(GameObject& root) {
    auto view = ViewRoot<ui::NotificationPopupUIView>(root, ShowcaseTransitionSeconds);
    auto& panel = GameObject::Create("Panel", &root.transform());
    Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 700}, {0, 0});
    panel.AddComponent<pui::Image>();
    auto& title = GameObject::Create("Title", &panel.transform());
    // Title, text and buttons are stacked without overlap: measured from the top of the 700 high
    // panel, they cover 20 to 140, 160 to 460 and 540 to 660.
    Place(title, {0, 1}, {1, 1}, {0, 120}, {0, -80});
    view->txtTitle = title.AddComponent<pui::Text>();
    auto& text = GameObject::Create("Content", &panel.transform());
    Place(text, {0, 0.5f}, {1, 0.5f}, {0, 300}, {0, 40});
    view->txtContent = text.AddComponent<pui::Text>();
    // Notice and Close are alternative button groups over the same panel area, one with OK and
    // Cancel, the other with a single OK. Nothing here hides either of them.
    auto& notice = GameObject::Create("Notice", &panel.transform());
    pui::EnsureRect(notice)->StretchToParent();
    auto& close = GameObject::Create("Close", &panel.transform());
    pui::EnsureRect(close)->StretchToParent();
    view->noticeObj = Ref<GameObject>(notice);
    view->closeObj = Ref<GameObject>(close);
    view->btnOkNotice = AddButton(notice, "OkNotice", {0.25f, 0}, {300, 120}, {0, 100}, "OK");
    view->btnCancel = AddButton(notice, "Cancel", {0.75f, 0}, {300, 120}, {0, 100}, "Cancel");
    view->btnOk = AddButton(close, "Ok", {0.5f, 0}, {300, 120}, {0, 100}, "OK");
}

void BuildShowcaseScene(platform::Scene) {
    auto root = ui::BuildRootUICanvas();
    GameObject::Create("EventSystem").AddComponent<pui::EventSystem>();
    auto context = GameObject::Create("SceneContext").AddComponent<platform::SceneContext>();
    Ref<ui::RootUICanvas> canvasRef = root;
    // The installer is only stored here and runs when it is called with a container. It captures
    // the canvas reference by value because the local is gone by then.
    context->installers.push_back([canvasRef](platform::di::DiContainer& container) {
        ui::BaseSceneInstaller installer(canvasRef);
        container.Install(installer);
    });
}

} // namespace

void RegisterScreenFlowTypes(platform::TypeRegistry& registry) {
    ui::RegisterTypes(registry);
    // The key in the attribute must equal the template key in RegisterScreenFlowContent. The row
    // presenter below has no key, as its template reaches the list through ItemPrefab.
    platform::di::RegisterInjectable<ShowcaseListScreen>(registry).Attr(ui::ScreenInfoAttribute("ShowcaseListScreen"));
    platform::di::RegisterInjectable<ShowcasePopup>(registry).Attr(ui::PopupInfoAttribute("ShowcasePopup"));
    platform::di::RegisterInjectable<ShowcaseRowPresenter>(registry);
}

void RegisterScreenFlowContent(platform::AssetCatalog& catalog) {
    catalog.RegisterTemplate("UIPopupNotice", BuildNotificationPopup);
    catalog.RegisterTemplate("ShowcaseRowView", BuildRow);
    catalog.RegisterTemplate("ShowcaseListScreen", BuildListScreen);
    catalog.RegisterTemplate("ShowcasePopup", BuildPopup);
    catalog.RegisterScene(ShowcaseSceneName, BuildShowcaseScene);
}

void InstallScreenFlowProject(platform::di::DiContainer& c) {
    c.Bind<foundation::ILogService>().To<foundation::LogService>().AsSingle();
    c.Bind<foundation::IGameAssets>().To<foundation::GameAssets>().AsCached();
    // Sharing this call keeps both entry points on the same screen-flow installer.
    InstallScreenFlowServices(c);
}

void InstallScreenFlowServices(platform::di::DiContainer& c) { c.Install<ui::ScreenFlowInstaller>(); }

} // namespace content

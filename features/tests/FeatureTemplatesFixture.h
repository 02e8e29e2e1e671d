// Support for the feature template's screen tests: the screen-flow fixture with feature screens,
// popups and their views, the queue-action services and the feature signals declared.
#pragma once

#include <memory>
#include <string>

#include "features/RegisterTypes.h"
#include "features/signals/FeatureSignals.h"
#include "features/templates/FeaturePresenterTemplates.h"
#include "ui/tests/ScreenFlowFixture.h"

namespace fttest {

using namespace platform;
using flowtest::Log;

// The views add nothing of their own; they give the catalog and presenters distinct types.
// HomeView also serves MissingScreen, and ConfirmView serves both popups.
class HomeView : public Cloneable<HomeView, features::FeatureBaseScreenViewTemplate> {};
class ShopView : public Cloneable<ShopView, features::FeatureBaseScreenViewTemplate> {};
class ConfirmView : public Cloneable<ConfirmView, features::FeatureBasePopupViewTemplate> {};

// The tab ends up in the shared log behind a prefix, so a test can tell which presenter received
// which model: "gems" becomes "shop gems".
struct ShopModel {
    std::string tab;
};

// The screen without a model. Its binding finishes at once and logs nothing, so opening it leaves
// the log unchanged.
class HomeScreen : public features::FeatureBaseScreenPresenterTemplate<HomeView> {
public:
    using Inject = di::Deps<di::SignalBus, ::ui::GameQueueActionContext, foundation::ILogService, ::ui::ScreenManager,
                            ::ui::SceneDirector>;
    using FeatureBaseScreenPresenterTemplate::FeatureBaseScreenPresenterTemplate;
    Task<> BindData() override { return CompletedTask(); }
    // True only when all four pointers were filled by injection; the signal bus is not part of the
    // check.
    bool HasServices() const { return GameQueueActionContext && Logger && ScreenManager && SceneDirector; }
};

// The screen with a model. Its dependency list puts the log service last, unlike HomeScreen's;
// keep each list in step with the constructor it inherits.
class ShopScreen : public features::FeatureBaseScreenPresenterTemplate<ShopView, ShopModel> {
public:
    using Inject = di::Deps<di::SignalBus, ::ui::GameQueueActionContext, ::ui::ScreenManager, ::ui::SceneDirector,
                            foundation::ILogService>;
    using FeatureBaseScreenPresenterTemplate::FeatureBaseScreenPresenterTemplate;
    Task<> BindData(std::shared_ptr<ShopModel> model) override {
        // Reads the model without a null check, so callers must pass one.
        Log().push_back("shop " + model->tab);
        return CompletedTask();
    }
    bool HasServices() const { return GameQueueActionContext && Logger && ScreenManager && SceneDirector; }
};

class ConfirmPopup : public features::FeatureBasePopupPresenterTemplate<ConfirmView> {
public:
    using Inject = di::Deps<di::SignalBus, ::ui::ScreenManager, ::ui::SceneDirector>;
    using FeatureBasePopupPresenterTemplate::FeatureBasePopupPresenterTemplate;
    Task<> BindData() override { return CompletedTask(); }
    // This popup asks for neither the log service nor the queue context, so only these two
    // pointers are checked.
    bool HasServices() const { return ScreenManager && SceneDirector; }
};

// The popup with a model. It shares its view type with ConfirmPopup, but also takes the log
// service, which its base keeps under the name logService.
class ConfirmShopPopup : public features::FeatureBasePopupScreenPresenterTemplate<ConfirmView, ShopModel> {
public:
    using Inject = di::Deps<di::SignalBus, ::ui::ScreenManager, ::ui::SceneDirector, foundation::ILogService>;
    using FeatureBasePopupScreenPresenterTemplate::FeatureBasePopupScreenPresenterTemplate;
    Task<> BindData(std::shared_ptr<ShopModel> model) override {
        Log().push_back("confirm " + model->tab);
        return CompletedTask();
    }
    bool HasServices() const { return logService && ScreenManager && SceneDirector; }
};

// Its view template is not in the catalog.
class MissingScreen : public features::FeatureBaseScreenPresenterTemplate<HomeView> {
public:
    using Inject = HomeScreen::Inject;
    using FeatureBaseScreenPresenterTemplate::FeatureBaseScreenPresenterTemplate;
    Task<> BindData() override { return CompletedTask(); }
};

// Registers every presenter, template, scene and signal before a test loads its first scene.
// Presenters and templates meet by name: the string in the attribute must equal a catalog key.
class FeatureScreenTest : public flowtest::ScreenFlowTest {
protected:
    void SetUp() override {
        ScreenFlowTest::SetUp();
        auto& registry = TypeRegistry::Instance();
        features::RegisterTypes(registry);
        di::RegisterInjectable<HomeScreen>(registry).Attr(::ui::ScreenInfoAttribute("Home"));
        di::RegisterInjectable<ShopScreen>(registry).Attr(::ui::ScreenInfoAttribute("Shop"));
        di::RegisterInjectable<ConfirmPopup>(registry).Attr(::ui::PopupInfoAttribute("Confirm"));
        // Both popups name the same key, so one template supplies the view for either of them.
        di::RegisterInjectable<ConfirmShopPopup>(registry).Attr(::ui::PopupInfoAttribute("Confirm"));
        // No template is registered under "Nowhere", which is what makes opening this screen fail.
        di::RegisterInjectable<MissingScreen>(registry).Attr(::ui::ScreenInfoAttribute("Nowhere"));
        auto& catalog = AssetSystem::Catalog();
        catalog.RegisterTemplate("Home", [](GameObject& root) { flowtest::BuildView<HomeView>(root, 0); });
        catalog.RegisterTemplate("Shop", [](GameObject& root) { flowtest::BuildView<ShopView>(root, 0); });
        catalog.RegisterTemplate("Confirm", [](GameObject& root) { flowtest::BuildView<ConfirmView>(root, 0); });
        // The three scenes have the same content and differ by name only. The builder captures the
        // fixture, so it may run only while the test is alive.
        for (std::string name : {"Lobby", "Arena", "Gallery"}) catalog.RegisterScene(name, [this](Scene) { BuildScene(); });
        // The bindings are handed over as a step that receives the container, so they belong to
        // the project container's own installation.
        ProjectContext::AddInstallStep([](di::DiContainer& c) {
            c.Bind<::ui::GameQueueActionServices>().AsCached();
            c.Bind<::ui::GameQueueActionContext>().AsCached();
            c.DeclareSignal<features::FeatureManuallyPreloadSignal>();
            c.DeclareSignal<features::FeaturePreProcessButtonClickSignal>();
            c.DeclareSignal<features::FeaturePostProcessButtonClickSignal>();
        });
    }
    // The reference is good only as long as the project container keeps its bus.
    di::SignalBus& Bus() { return *ProjectContext::Container().Resolve<di::SignalBus>(); }
};

} // namespace fttest

/*
 * Creates presenters with their views on demand and reacts to the signals they fire, deciding
 * which presenter is current, which one lies beneath it and where its view hangs. GetScreen
 * answers from the cache, joins a load in flight or starts InstantiateScreen; a presenter enters
 * the active stack later, when its show signal reaches OnShowScreen. Closing also takes two steps:
 * the close methods ask a presenter to close, and OnCloseScreen brings back the one below once the
 * signal arrives. Init has to run first, because it supplies the services and subscriptions the
 * rest relies on.
 */
#include "ui/screenflow/ScreenManager.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/binding/BindingUtils.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "ui/popups/NotificationPopup.h"
#include "ui/presenters/BaseScreenPresenter.h"
#include "ui/screenflow/ScreenAttributes.h"
#include "ui/views/IScreenView.h"

namespace ui {

void ScreenManager::Init(std::shared_ptr<platform::di::SignalBus> signalBusParam,
                         std::shared_ptr<foundation::ILogService> logServiceParam,
                         std::shared_ptr<foundation::IGameAssets> gameAssetsParam) {
    // Drops the old subscriptions before making new ones, so a repeated Init does not leave two
    // handlers answering one signal.
    Dispose();
    signalBus = std::move(signalBusParam);
    logService = std::move(logServiceParam);
    gameAssets = std::move(gameAssetsParam);
    activeScreens.clear();
    typeToLoadedScreenPresenter.clear();
    typeToPendingScreen.clear();
    // The handlers reach the manager through a handle, so a late signal finds it gone, not freed.
    platform::Ref<ScreenManager> self(this);
    // Clean-up hangs on the start signal rather than the finish signal, so the old scene's
    // presenters are let go before the new scene registers its own.
    subscriptions_.push_back(signalBus->Subscribe<StartLoadingNewSceneSignal>([self] {
        if (self) self->CleanUpAllScreen();
    }));
    subscriptions_.push_back(signalBus->Subscribe<ScreenShowSignal>([self](const ScreenShowSignal& s) {
        if (self) self->OnShowScreen(s);
    }));
    subscriptions_.push_back(signalBus->Subscribe<ScreenCloseSignal>([self](const ScreenCloseSignal& s) {
        if (self) self->OnCloseScreen(s);
    }));
    subscriptions_.push_back(signalBus->Subscribe<ManualInitScreenSignal>([self](const ManualInitScreenSignal& s) {
        if (self) self->OnManualInitScreen(s);
    }));
    subscriptions_.push_back(signalBus->Subscribe<ScreenSelfDestroyedSignal>([self](const ScreenSelfDestroyedSignal& s) {
        if (self) self->OnDestroyScreen(s);
    }));
    subscriptions_.push_back(signalBus->Subscribe<PopupBlurBgShowedSignal>([self] {
        if (self) self->OnPopupBlurBgShowed();
    }));
}

void ScreenManager::Dispose() {
    subscriptions_.clear();
}

void ScreenManager::OnDestroy() { Dispose(); }

bool ScreenManager::CheckScreenIsPopup(const IScreenPresenter& presenter) {
    return dynamic_cast<const detail::PopupPresenterTag*>(&presenter) != nullptr;
}

bool ScreenManager::CheckPopupIsOverlay(const IScreenPresenter& presenter) {
    if (!CheckScreenIsPopup(presenter)) return false;
    // typeid on the reference yields the presenter's dynamic class, and only that class's own
    // registration counts. A popup subclass without an attribute of its own is therefore treated
    // as not overlay.
    auto* attribute = OwnAttribute<PopupInfoAttribute>(typeid(presenter));
    return attribute && attribute->IsOverlay();
}

platform::Ref<platform::Transform> ScreenManager::LayerOf(const IScreenPresenter& presenter) const {
    return CheckPopupIsOverlay(presenter) ? currentOverlayRoot : currentRootScreen;
}

platform::Task<std::shared_ptr<IScreenPresenter>> ScreenManager::GetScreen(std::type_index type, std::string typeName,
                                                                            PresenterFactory factory) {
    if (auto cached = typeToLoadedScreenPresenter.find(type); cached != typeToLoadedScreenPresenter.end())
        co_return cached->second;
    if (auto pending = typeToPendingScreen.find(type); pending != typeToPendingScreen.end()) {
        // The task is copied out of the map before the wait, because a clean-up meanwhile clears
        // the map and invalidates the iterator.
        auto load = pending->second;
        co_return co_await load;
    }
    platform::Ref<ScreenManager> self(this);
    // Taken before the wait: if it is 3 here and a clean-up makes it 4 meanwhile, the comparison
    // at the end fails and the presenter is returned uncached.
    int generation = generation_;
    auto load = InstantiateScreen(type, typeName, std::move(factory));
    typeToPendingScreen[type] = load;
    // After a clean-up the key may be gone or hold a newer load of the same type, so the entry is
    // looked up again and compared before it is erased.
    auto forget = [&] {
        if (!self) return;
        auto it = self->typeToPendingScreen.find(type);
        if (it != self->typeToPendingScreen.end() && it->second.State() == load.State()) self->typeToPendingScreen.erase(it);
    };
    std::shared_ptr<IScreenPresenter> presenter;
    try {
        presenter = co_await load;
    } catch (...) {
        // A failed load has to leave the pending map as well, or later requests for the type would
        // join the old failure instead of starting afresh.
        forget();
        throw;
    }
    forget();
    // A load that outlived a clean-up belongs to a scene that is gone: its callers get it, the
    // cache of the new scene does not.
    if (self && generation == self->generation_) self->typeToLoadedScreenPresenter[type] = presenter;
    co_return presenter;
}

// Builds the presenter first and its view second. An exception thrown at any step passes through
// GetScreen, which drops the pending entry and rethrows to its caller.
platform::Task<std::shared_ptr<IScreenPresenter>> ScreenManager::InstantiateScreen(std::type_index type, std::string typeName,
                                                                                    PresenterFactory factory) {
    platform::Ref<ScreenManager> self(this);
    auto container = foundation::BindingUtils::GetCurrentContainer();
    std::shared_ptr<IScreenPresenter> presenter = factory(*container);
    presenter->Initialize();
    const platform::TypeInfo* info = platform::TypeRegistry::Instance().Find(type);
    const ScreenInfoAttribute* attribute = info ? platform::FindAttribute<ScreenInfoAttribute>(info->attributes) : nullptr;
    if (!attribute) throw std::runtime_error("The presenter " + typeName + " carries no ScreenInfoAttribute");
    std::string key = attribute->ScreenAssetPath();
    auto handle = gameAssets->LoadAssetAsync<platform::GameObject>(key, true, "");
    platform::Ref<platform::GameObject> prefab = co_await handle.Task();
    if (!prefab) throw std::runtime_error("The view template " + key + " could not be loaded");
    // The layer is chosen after the wait, since a scene may have set new roots while the template
    // loaded. If the manager is gone, the layer is empty and the copy gets no parent.
    platform::Ref<platform::Transform> layer = self ? self->LayerOf(*presenter) : platform::Ref<platform::Transform>();
    platform::GameObject& copy = platform::Instantiate(*prefab, layer.Get());
    auto view = copy.GetComponent<IScreenView>();
    if (!view) {
        // The copy already exists as an object at this point, so it is destroyed before the error
        // leaves; otherwise a view without a presenter would remain.
        platform::Destroy(copy);
        throw std::runtime_error("The view template " + key + " has no screen view");
    }
    presenter->SetView(view.As<IUIView>());
    co_return presenter;
}

void ScreenManager::OnShowScreen(const ScreenShowSignal& signal) {
    auto presenter = signal.ScreenPresenter;
    if (!presenter) return;
    // Must be read before SetCurrent replaces the value. When OnCloseScreen has just cleared the
    // current presenter, this gives null and the steps for a covered screen are skipped.
    previousActiveScreen = currentActiveScreen.Value();
    SetCurrent(presenter);
    presenter->SetViewParent(LayerOf(*presenter));
    // Erasing before pushing moves a presenter already in the stack to the top: showing A in [A,
    // B] gives [B, A], with no duplicate.
    std::erase(activeScreens, presenter);
    activeScreens.push_back(presenter);
    if (!previousActiveScreen || previousActiveScreen == presenter) return;
    if (presenter->IsClosePrevious()) {
        // The close signal that follows finds this presenter below the new top, so OnCloseScreen
        // removes it without reopening anything.
        previousActiveScreen->CloseViewAsync().Forget();
        previousActiveScreen.reset();
        return;
    }
    previousActiveScreen->OnOverlap();
    // Under a popup the previous screen stays visible for now; OnPopupBlurBgShowed hides it if a
    // blurred background appears.
    if (!CheckScreenIsPopup(*presenter)) previousActiveScreen->HideView();
}

void ScreenManager::OnCloseScreen(const ScreenCloseSignal& signal) {
    auto closed = signal.ScreenPresenter;
    if (!closed) return;
    // A presenter that is not on top, or has already left the stack, is taken out quietly: the
    // current screen stays current and nothing is reopened.
    if (activeScreens.empty() || activeScreens.back() != closed) {
        std::erase(activeScreens, closed);
    } else {
        SetCurrent(nullptr);
        activeScreens.pop_back();
        if (!activeScreens.empty()) {
            auto top = activeScreens.back();
            // With [A, B] and B closing, A becomes the top. If A was hidden it is opened again and
            // reports itself through its show signal; if B was a popup over a still open A, no
            // such signal would come, so OnShowScreen is called directly.
            if (top->ScreenStatus() != ScreenStatus::Opened) top->OpenViewAsync().Forget();
            else OnShowScreen(ScreenShowSignal{top});
        }
    }
    closed->SetViewParent(currentHiddenRoot);
}

void ScreenManager::OnManualInitScreen(const ManualInitScreenSignal& signal) {
    auto presenter = signal.ScreenPresenter;
    if (!presenter) return;
    std::type_index type = typeid(*presenter);
    // The first presenter of a type wins: a later registration of the same class changes neither
    // the cache nor any view.
    if (typeToLoadedScreenPresenter.contains(type)) return;
    typeToLoadedScreenPresenter[type] = presenter;
    auto* attribute = OwnAttribute<ScreenInfoAttribute>(typeid(*presenter));
    std::string path = attribute ? attribute->ScreenAssetPath() : std::string();
    // A class without its own attribute yields an empty path, which is handled like a missing
    // child and logged.
    platform::Transform* child = currentRootScreen && !path.empty() ? currentRootScreen->Find(path) : nullptr;
    if (!child) {
        logService->Error("The " + path + " object may be not instantiated in the RootUICanvas!!!");
        return;
    }
    auto view = child->gameObject().GetComponent<IScreenView>();
    if (!view) {
        logService->Error("The " + path + " object may be not instantiated in the RootUICanvas!!!");
        return;
    }
    presenter->SetView(view.As<IUIView>());
    if (signal.IncludingBindData) presenter->BindData().Forget();
}

void ScreenManager::OnDestroyScreen(const ScreenSelfDestroyedSignal& signal) {
    auto presenter = signal.ScreenPresenter;
    if (!presenter) return;
    if (previousActiveScreen == presenter) previousActiveScreen.reset();
    typeToLoadedScreenPresenter.erase(typeid(*presenter));
    std::erase(activeScreens, presenter);
}

void ScreenManager::OnPopupBlurBgShowed() {
    // The status check keeps a screen that is already hidden from being hidden a second time.
    if (previousActiveScreen && previousActiveScreen->ScreenStatus() != ScreenStatus::Hide) previousActiveScreen->HideView();
}

platform::Task<> ScreenManager::CloseCurrentScreen() {
    if (activeScreens.empty()) co_return;
    auto top = activeScreens.back();
    // The stack is not popped here; OnCloseScreen does that when the presenter reports its close.
    co_await top->CloseViewAsync();
}

void ScreenManager::CloseAllScreen() {
    // The stack is emptied before the closes start. OnCloseScreen then finds nothing beneath a
    // closing presenter, whereas with a full stack it would reopen the next one down.
    auto copy = std::move(activeScreens);
    activeScreens.clear();
    for (auto& presenter : copy) presenter->CloseViewAsync().Forget();
    SetCurrent(nullptr);
    previousActiveScreen.reset();
}

platform::Task<> ScreenManager::CloseAllScreenAsync() {
    auto copy = std::move(activeScreens);
    activeScreens.clear();
    std::vector<platform::Task<>> closes;
    for (auto& presenter : copy) closes.push_back(presenter->CloseViewAsync());
    SetCurrent(nullptr);
    previousActiveScreen.reset();
    // The closes were all requested in the loop above, so this only waits for them, in stack order
    // from the bottom.
    for (auto& close : closes) co_await close;
}

void ScreenManager::CleanUpAllScreen() {
    activeScreens.clear();
    SetCurrent(nullptr);
    previousActiveScreen.reset();
    // Moved to a local so that the loop does not walk the member map, from which OnDestroyScreen
    // erases entries.
    auto cached = std::move(typeToLoadedScreenPresenter);
    typeToLoadedScreenPresenter.clear();
    for (auto& [type, presenter] : cached)
        if (presenter->ScreenStatus() == ScreenStatus::Opened) presenter->Dispose();
    typeToPendingScreen.clear();
    ++generation_;
}

void ScreenManager::Update() {
    if (!enableBackToClose || !platform::Input::GetKeyDown(platform::KeyCode::Escape)) return;
    // With two or more active screens Escape closes the top one; with one or none it asks whether
    // to quit. Over a single screen the confirmation becomes the second entry once shown, so the
    // next Escape closes it.
    if (activeScreens.size() >= 2) {
        platform::Console::Info("Close last screen");
        activeScreens.back()->CloseViewAsync().Forget();
        return;
    }
    platform::Console::Info("Show popup confirm quit app");
    auto model = std::make_shared<NotificationPopupModel>();
    model->Title = "Are you sure?";
    model->Content = "Do you really want to quit?";
    model->Type = NotificationType::Option;
    platform::Ref<ScreenManager> self(this);
    model->OkNoticeAction = [self] {
        if (self) self->QuitApplication();
    };
    OpenScreen<NotificationPopupPresenter, NotificationPopupModel>(model).Forget();
}

void ScreenManager::QuitApplication() { platform::Application::Quit(); }

} // namespace ui

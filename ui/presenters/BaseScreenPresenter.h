// The presenter bases of every screen and popup: the status, the open, close, hide and destroy
// sequences and the signals by which a presenter reports each change. Subclasses fill BindData
// (each opening), OnViewReady (first time the view is ready) and Dispose (what an opening took).
//   BaseScreenPresenter<TView>            a screen
//   BaseScreenPresenter<TView, TModel>    a screen opened with a model
//   BasePopupPresenter<TView>             a popup
//   BasePopupPresenter<TView, TModel>     a popup opened with a model
// A presenter whose view object was destroyed is closed or hidden without touching the view: its
// status becomes Closed, no signal is fired, and it is disposed unless this opening already was.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "foundation/log/ILogService.h"
#include "platform/async/Awaitables.h"
#include "platform/di/Deps.h"
#include "platform/di/SignalBus.h"
#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "ui/presenters/RuntimeName.h"
#include "ui/presenters/ScreenContracts.h"
#include "ui/screenflow/ScreenFlowSignals.h"
#include "ui/screenflow/ScreenHelper.h"
#include "ui/views/IScreenView.h"

namespace ui {

namespace detail {
// Carried by every popup presenter: what makes a presenter a popup is this base.
class PopupPresenterTag {
public:
    // The tag holds no data. A dynamic_cast to it from a presenter pointer tells a popup from a
    // plain screen.
    virtual ~PopupPresenterTag() = default;
};
} // namespace detail

// The void default lets BaseScreenPresenter<TView> pick the specialization below, from which the
// version with a model then derives.
template <class TView, class TModel = void>
class BaseScreenPresenter;

// Status starts as Closed, and the open, close, hide and destroy methods move it. The asynchronous
// ones hold a shared_ptr to the presenter while they wait, so it must be owned by a shared_ptr
// before any of them is called.
template <class TView>
class BaseScreenPresenter<TView, void> : public IScreenPresenter,
                                         public std::enable_shared_from_this<BaseScreenPresenter<TView, void>> {
public:
    // The log service arrives through the container's injection method.
    using InjectMethod = platform::di::Deps<platform::di::Optional<foundation::ILogService>>;
    // The logger is optional, so each use tests it first.
    void Construct(std::shared_ptr<foundation::ILogService> logService) { logger = std::move(logService); }

    explicit BaseScreenPresenter(std::shared_ptr<platform::di::SignalBus> signalBus) : SignalBus(std::move(signalBus)) {}

    // Empty until SetView has accepted a view.
    const std::string& ScreenId() const final { return screenId_; }
    bool IsClosePrevious() const override { return isClosePrevious_; }
    virtual void SetIsClosePrevious(bool value) { isClosePrevious_ = value; }
    ui::ScreenStatus ScreenStatus() const final { return status_; }

    // Does not wait for the view. If the view is not ready yet, OnViewReady runs after this call
    // has returned.
    void SetView(platform::Ref<IUIView> viewInstance) final { SetViewRoutine(std::move(viewInstance)).Forget(); }

    void SetViewParent(platform::Ref<platform::Transform> parent) final {
        if (!parent) {
            if (logger) logger->LogWithColor("is null", platform::Color{0, 1, 0, 1});
            return;
        }
        if (View) View->ViewRect()->transform().SetParent(parent.Get(), true);
    }
    platform::Ref<platform::Transform> GetViewParent() const final {
        if (!View) return {};
        return platform::Ref<platform::Transform>(View->ViewRect()->transform().parent());
    }
    platform::Ref<platform::ui::RectTransform> CurrentTransform() const final {
        return View ? View->ViewRect() : platform::Ref<platform::ui::RectTransform>();
    }
    // Index 0 is a valid position, so -1 reports that there is no view.
    int ViewSiblingIndex() const final { return View ? View->ViewRect()->transform().GetSiblingIndex() : -1; }
    void SetViewSiblingIndex(int index) final {
        if (View) View->ViewRect()->transform().SetSiblingIndex(index);
    }

    void Initialize() override {}
    platform::Task<> BindData() override = 0;

    // Binds first and checks the status afterwards. Reopening an open screen therefore refreshes
    // its data but fires no second show signal and plays no second transition.
    platform::Task<> OpenViewAsync() override {
        auto self = this->shared_from_this();
        co_await BindData();
        if (status_ == ui::ScreenStatus::Opened) co_return;
        BecomeOpened();
        // Listeners hear of the screen before its opening transition, with the status already
        // Opened.
        SignalBus->Fire(ScreenShowSignal{self});
        if (View) co_await View->Open();
    }

    platform::Task<> CloseViewAsync() override {
        auto self = this->shared_from_this();
        if (status_ == ui::ScreenStatus::Closed) co_return;
        if (ViewWasDestroyed()) {
            CloseWithoutView();
            co_return;
        }
        // Set before the wait, so a second close during the transition returns at the check above
        // instead of firing the signal and disposing twice.
        SetScreenStatus(ui::ScreenStatus::Closed);
        if (View) co_await View->Close();
        // Fired after the transition and before Dispose, so listeners still find what this opening
        // bound.
        SignalBus->Fire(ScreenCloseSignal{self});
        Dispose();
    }

    void CloseView() override { CloseViewAsync().Forget(); }

    // Closed is not filtered out: hiding a closed presenter that still has its view moves it to
    // Hide and runs Dispose again. Subclass Dispose methods must tolerate repeated calls.
    void HideView() override {
        if (status_ == ui::ScreenStatus::Hide || status_ == ui::ScreenStatus::Destroyed) return;
        if (ViewWasDestroyed()) {
            CloseWithoutView();
            return;
        }
        SetScreenStatus(ui::ScreenStatus::Hide);
        if (View) View->Hide();
        Dispose();
    }

    // Dispose comes before DestroySelf so that subclasses can still reach the view's widgets, for
    // instance to remove listeners. Without a view only the status changes.
    void DestroyView() override {
        if (status_ == ui::ScreenStatus::Destroyed) return;
        SetScreenStatus(ui::ScreenStatus::Destroyed);
        if (View) {
            Dispose();
            View->DestroySelf();
        }
    }

    void OnOverlap() override {}
    // Subclasses release what one opening took, after calling this.
    void Dispose() override { disposedSinceOpened_ = true; }

protected:
    void SetScreenStatus(ui::ScreenStatus status) { status_ = status; }

    // Overrides must call this, or the presenter will not report that its view was destroyed. The
    // handler holds a weak pointer, so the view's event does not keep the presenter alive, and it
    // does nothing once the presenter is gone.
    virtual void OnViewReady() {
        std::weak_ptr<BaseScreenPresenter> weak = this->shared_from_this();
        viewDestroyedToken_ = View->ViewDidDestroy().Add([weak] {
            if (auto self = weak.lock()) self->OnViewDestroyed();
        });
    }
    // Leaves the status as it is; the next close or hide notices the missing view and sets Closed.
    virtual void OnViewDestroyed() { SignalBus->Fire(ScreenSelfDestroyedSignal{this->shared_from_this()}); }

    // Clearing the flag marks that this opening has something to release.
    void BecomeOpened() {
        status_ = ui::ScreenStatus::Opened;
        disposedSinceOpened_ = false;
    }
    // A view was handed over and its object is gone.
    bool ViewWasDestroyed() const { return hadView_ && !View; }
    // The flag prevents a double release. If the popup or screen was hidden, which disposes it,
    // and its view then vanished, a later close sets Closed and skips Dispose.
    void CloseWithoutView() {
        status_ = ui::ScreenStatus::Closed;
        if (!disposedSinceOpened_) Dispose();
    }

    // Tests false when unset and also once the view object has been destroyed, so check it again
    // after every co_await.
    platform::Ref<TView> View;
    std::shared_ptr<platform::di::SignalBus> SignalBus;
    std::shared_ptr<foundation::ILogService> logger;

private:
    platform::Task<> SetViewRoutine(platform::Ref<IUIView> viewInstance) {
        auto self = this->shared_from_this();
        platform::Ref<TView> view = viewInstance.template As<TView>();
        // Thrown before any field is assigned, so a view of the wrong type leaves the previous one
        // in place.
        if (!view) throw std::bad_cast();
        View = view;
        // Stays true from here on. It separates a view that was lost from one that was never
        // given, which an empty View alone cannot do.
        hadView_ = true;
        screenId_ = ScreenHelper::GetScreenId<TView>();
        if (!View->IsReadyToUse()) {
            auto* presenter = this;
            // The wait also ends when the view is destroyed, since a destroyed view would never
            // become ready. The raw pointer stays valid because self lives in this coroutine.
            auto ready = [presenter] { return !presenter->View || presenter->View->IsReadyToUse(); };
            co_await platform::WaitUntil(ready);
            if (!View) co_return;
        }
        OnViewReady();
    }

    std::string screenId_;
    bool isClosePrevious_ = false;
    ui::ScreenStatus status_ = ui::ScreenStatus::Closed;
    // Starts true because nothing has been taken before the first opening.
    bool disposedSinceOpened_ = true;
    bool hadView_ = false;
    int viewDestroyedToken_ = 0;
};

// A screen opened with a model.
template <class TView, class TModel>
class BaseScreenPresenter : public BaseScreenPresenter<TView, void>, public IScreenPresenterWithModel<TModel> {
    using Base = BaseScreenPresenter<TView, void>;

public:
    platform::Task<> OpenView(std::shared_ptr<TModel> model) override {
        if (model) Model = std::move(model);
        return OpenViewAsync();
    }
    // Binds the model here, then hands over to the base sequence for status, signal and
    // transition. With no model at all it logs a warning and still opens the view, unbound.
    platform::Task<> OpenViewAsync() override {
        auto self = this->shared_from_this();
        if (!Model) {
            if (Logger) Logger->Warning(RuntimeClassName(typeid(*this)) + " don't have Model!!!");
        } else {
            co_await BindData(Model);
        }
        co_await Base::OpenViewAsync();
    }
    // The base sequence calls this overload, but the model has already been bound by then, so it
    // does nothing. It is final so that subclasses bind in the overload with the model.
    platform::Task<> BindData() final { return platform::CompletedTask(); }
    // OpenViewAsync passes a non-null model.
    virtual platform::Task<> BindData(std::shared_ptr<TModel> screenModel) = 0;

protected:
    BaseScreenPresenter(std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger)
        : Base(std::move(signalBus)), Logger(std::move(logger)) {}

    // Comes from the constructor and is separate from the base's injected logger; either can be
    // null on its own.
    std::shared_ptr<foundation::ILogService> Logger;
    std::shared_ptr<TModel> Model;
};

template <class TView, class TModel = void>
class BasePopupPresenter;

template <class TView>
class BasePopupPresenter<TView, void> : public BaseScreenPresenter<TView, void>, public detail::PopupPresenterTag {
    using Base = BaseScreenPresenter<TView, void>;

public:
    explicit BasePopupPresenter(std::shared_ptr<platform::di::SignalBus> signalBus) : Base(std::move(signalBus)) {}

    // Repeats the screen sequence rather than calling it, because the popup signal and the frame
    // wait belong between the show signal and the transition.
    platform::Task<> OpenViewAsync() override {
        auto self = this->shared_from_this();
        co_await this->BindData();
        if (this->ScreenStatus() == ui::ScreenStatus::Opened) co_return;
        this->BecomeOpened();
        this->SignalBus->Fire(ScreenShowSignal{self});
        this->SignalBus->Fire(PopupShowedSignal{self});
        // The popup's first frame is laid out before its transition starts.
        co_await platform::Yield(platform::FramePhase::PostLateUpdate);
        // Tested after the wait, as the view may have been destroyed meanwhile.
        if (this->View) co_await this->View->Open();
    }

    platform::Task<> CloseViewAsync() override {
        auto self = this->shared_from_this();
        if (this->ScreenStatus() == ui::ScreenStatus::Closed) co_return;
        if (this->ViewWasDestroyed()) {
            this->CloseWithoutView();
            co_return;
        }
        this->SetScreenStatus(ui::ScreenStatus::Closed);
        if (this->View) co_await this->View->Close();
        // Both signals follow the closing transition, the popup one first.
        this->SignalBus->Fire(PopupHiddenSignal{self});
        this->SignalBus->Fire(ScreenCloseSignal{self});
        this->Dispose();
    }

    // Reports PopupHiddenSignal as closing does, but no ScreenCloseSignal, because the popup is
    // hidden and not closed.
    void HideView() override {
        if (this->ScreenStatus() == ui::ScreenStatus::Hide) return;
        if (this->ViewWasDestroyed()) {
            this->CloseWithoutView();
            return;
        }
        this->SetScreenStatus(ui::ScreenStatus::Hide);
        if (this->View) this->View->Hide();
        this->SignalBus->Fire(PopupHiddenSignal{this->shared_from_this()});
        this->Dispose();
    }
};

// A popup opened with a model.
template <class TView, class TModel>
class BasePopupPresenter : public BasePopupPresenter<TView, void>, public IScreenPresenterWithModel<TModel> {
    using Base = BasePopupPresenter<TView, void>;

public:
    platform::Task<> OpenView(std::shared_ptr<TModel> model) final {
        if (model) Model = std::move(model);
        return OpenViewAsync();
    }
    // Same order as for a screen with a model: bind, then the popup sequence of the base.
    platform::Task<> OpenViewAsync() override {
        auto self = this->shared_from_this();
        if (!Model) {
            if (logService) logService->Warning(RuntimeClassName(typeid(*this)) + " don't have Model!!!");
        } else {
            co_await BindData(Model);
        }
        co_await Base::OpenViewAsync();
    }
    platform::Task<> BindData() final { return platform::CompletedTask(); }
    virtual platform::Task<> BindData(std::shared_ptr<TModel> popupModel) = 0;

protected:
    BasePopupPresenter(std::shared_ptr<platform::di::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logService_)
        : Base(std::move(signalBus)), logService(std::move(logService_)) {}

    std::shared_ptr<foundation::ILogService> logService;
    // Survives closing, so opening without a model binds the previous one again.
    std::shared_ptr<TModel> Model;
};

} // namespace ui

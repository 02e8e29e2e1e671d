// The contracts of views, presenters and models that the screen flow works with, and the status a
// screen or popup presenter reports.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/async/Task.h"
#include "platform/di/Hooks.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"

namespace ui {

// Marker of every view (screen views and item views).
class IUIView {
public:
    virtual ~IUIView() = default;
};

class IUIPresenter {
public:
    virtual ~IUIPresenter() = default;
    virtual void SetView(platform::Ref<IUIView> viewInstance) = 0;
};

template <class T>
class IUIPresenterWithModel : public IUIPresenter {
public:
    virtual void Init(platform::Ref<IUIView> viewInstance, T param) = 0;
};

class IUIModel {
public:
    virtual ~IUIModel() = default;
};
class IScreenModel : public IUIModel {};

enum class ScreenStatus : std::int32_t { Opened = 0, Closed = 1, Hide = 2, Destroyed = 3 };

class IScreenPresenter : public IUIPresenter, public platform::di::IInitializable, public platform::di::IDisposable {
public:
    virtual const std::string& ScreenId() const = 0;
    virtual bool IsClosePrevious() const = 0;
    virtual ui::ScreenStatus ScreenStatus() const = 0;
    virtual void SetViewParent(platform::Ref<platform::Transform> parent) = 0;
    virtual platform::Ref<platform::Transform> GetViewParent() const = 0;
    virtual platform::Ref<platform::ui::RectTransform> CurrentTransform() const = 0;
    virtual platform::Task<> BindData() = 0;
    virtual platform::Task<> OpenViewAsync() = 0;
    virtual platform::Task<> CloseViewAsync() = 0;
    virtual void CloseView() = 0;
    virtual void HideView() = 0;
    virtual void DestroyView() = 0;
    virtual void OnOverlap() = 0;
    virtual int ViewSiblingIndex() const = 0;
    virtual void SetViewSiblingIndex(int index) = 0;
};

// A presenter opened with a model; a null model keeps the one of the previous opening.
template <class TModel>
class IScreenPresenterWithModel {
public:
    virtual ~IScreenPresenterWithModel() = default;
    virtual platform::Task<> OpenView(std::shared_ptr<TModel> model) = 0;
};

} // namespace ui

// IScreenManager: the one service through which screens and popups are opened, stacked, layered
// and closed. Callers name a presenter type (optionally with a model); the manager hands back the
// presenter of that type, creating it with its view on first use, and opens it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/async/Task.h"
#include "platform/core/Console.h"
#include "platform/core/TypeName.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Transform.h"
#include "platform/reactive/ReactiveProperty.h"
#include "ui/presenters/ScreenContracts.h"

namespace ui {

class RootUICanvas;

// Builds a presenter of one type in a container (injection included).
using PresenterFactory = std::function<std::shared_ptr<IScreenPresenter>(platform::di::DiContainer&)>;

class IScreenManager {
public:
    virtual ~IScreenManager() = default;

    // The presenter of `type`, from the cache or newly made with its view; does not open it.
    virtual platform::Task<std::shared_ptr<IScreenPresenter>> GetScreen(std::type_index type, std::string typeName,
                                                                         PresenterFactory factory) = 0;
    virtual platform::Task<> CloseCurrentScreen() = 0;
    virtual void CloseAllScreen() = 0;
    virtual platform::Task<> CloseAllScreenAsync() = 0;
    virtual void CleanUpAllScreen() = 0;
    virtual platform::Ref<platform::Transform> CurrentRootScreen() const = 0;
    virtual void SetCurrentRootScreen(platform::Ref<platform::Transform> value) = 0;
    virtual platform::Ref<platform::Transform> CurrentHiddenRoot() const = 0;
    virtual void SetCurrentHiddenRoot(platform::Ref<platform::Transform> value) = 0;
    virtual platform::Ref<platform::Transform> CurrentOverlayRoot() const = 0;
    virtual void SetCurrentOverlayRoot(platform::Ref<platform::Transform> value) = 0;
    virtual platform::Ref<RootUICanvas> GetRootUICanvas() const = 0;
    virtual void SetRootUICanvas(platform::Ref<RootUICanvas> value) = 0;
    virtual const platform::ReactiveProperty<std::shared_ptr<IScreenPresenter>>& CurrentActiveScreen() const = 0;
    // The screen or overlay layer a presenter's view belongs under.
    virtual platform::Ref<platform::Transform> LayerOf(const IScreenPresenter& presenter) const = 0;

    template <class T>
    platform::Task<std::shared_ptr<T>> GetScreen() {
        auto presenter = co_await GetScreen(typeid(T), std::string(platform::QualifiedTypeName<T>()), &Make<T>);
        co_return std::dynamic_pointer_cast<T>(presenter);
    }

    template <class T>
    platform::Task<std::shared_ptr<T>> OpenScreen() {
        std::shared_ptr<T> presenter = co_await GetScreen<T>();
        if (!presenter) {
            platform::Console::Error("The " + platform::ShortTypeName(platform::QualifiedTypeName<T>()) + " screen does not exist");
            co_return nullptr;
        }
        co_await presenter->OpenViewAsync();
        co_return presenter;
    }

    template <class TPresenter, class TModel>
    platform::Task<std::shared_ptr<TPresenter>> OpenScreen(std::shared_ptr<TModel> model) {
        std::shared_ptr<TPresenter> presenter = co_await GetScreen<TPresenter>();
        if (!presenter) {
            platform::Console::Error("The " + platform::ShortTypeName(platform::QualifiedTypeName<TPresenter>()) +
                                     " screen does not exist");
            co_return nullptr;
        }
        presenter->SetViewParent(LayerOf(*presenter));
        co_await static_cast<IScreenPresenterWithModel<TModel>&>(*presenter).OpenView(std::move(model));
        co_return presenter;
    }

private:
    template <class T>
    static std::shared_ptr<IScreenPresenter> Make(platform::di::DiContainer& container) {
        return container.Instantiate<T>();
    }
};

} // namespace ui

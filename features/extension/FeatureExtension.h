// FeatureExtension: the feature layer's small static helpers: colours from text, random points
// in boxes and on UI rectangles, world-to-UI placement, camera framing of a map, logging and the
// network check from any object, pooled item presenters handed out again, and weighted or timed
// random picks. Main thread only.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "features/templates/FeaturePresenterTemplates.h"
#include "features/templates/FeatureViewTemplates.h"
#include "foundation/log/ILogService.h"
#include "foundation/utility/Exceptions.h"
#include "platform/core/Disposable.h"
#include "platform/core/Random.h"
#include "platform/core/Subscription.h"
#include "platform/di/DiContainer.h"
#include "platform/engine/Bounds.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Color.h"
#include "platform/engine/Transform.h"
#include "platform/reactive/Observable.h"
#include "platform/ui/RectTransform.h"

namespace features {

class FeatureExtension {
public:
    // The colour the text names ("#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a colour name);
    // opaque white when it names none.
    static platform::Color TryGetColorFromString(std::string_view text);

    static bool IsNullOrEmpty(const char* text) { return !text || !*text; }
    static bool IsNullOrEmpty(std::string_view text) { return text.empty(); }

    // x, then y, then z, each uniform over the box's extent on its axis, both ends included.
    static platform::Vector3 RandomPointInBounds(const platform::Bounds& bounds);
    static platform::Vector2 Random2DPointInBounds(const platform::Bounds& bounds);
    // A point drawn uniformly over the rectangle as the UI camera shows it, local to the rectangle;
    // (0, 0) when the screen point does not reach the rectangle's plane.
    static platform::Vector2 GetRandomPointInUIRect(const platform::ui::RectTransform& rect,
                                                     const platform::Camera* uiCamera);
    // Where a point of the scene camera's world shows on the UI root, local to it (z = 0). Gives the
    // UI camera the scene camera's size. The canvas scaler's reference resolution over the root is
    // read once, on the first call, and kept for every later call. Throws InvalidOperationException
    // when neither the root nor a parent of it has a canvas scaler.
    static platform::Vector3 GetUIPositionFromWorldPosition(const platform::ui::RectTransform& rootUIShow,
                                                            const platform::Camera& mainCam,
                                                            platform::Camera& uiCamera, platform::Vector3 worldPosition);
    // Forgets the reference resolution kept by GetUIPositionFromWorldPosition.
    static void ResetCanvasSize();

    // The Euler angles as an editor shows them: signed, in (-180, 180] where it can.
    static platform::Vector3 GetRealRotationFromInSpector(const platform::Transform& transform);
    // Frames a map of mapWidth x mapHeight units plus one unit of margin on each side.
    static void AutoSizeCameraOrthographicSize(platform::Camera& camera, float mapWidth, float mapHeight,
                                               float ratioCamera);

    // Logging through the current scene's log service, resolved on every call; the receiver is
    // only the caller's convenience.
    template <class TReceiver>
    static void LogMessage(const TReceiver&, std::string_view message, platform::Color color) {
        LogWithColor(message, color);
    }
    template <class TReceiver>
    static void LogMessage(const TReceiver&, std::string_view message) {
        Log(message);
    }
    template <class TReceiver>
    static bool HasInternetConnection(const TReceiver&) {
        return NetworkReachable();
    }

    // An item presenter for `view`: the first free one of `cachedPresenters` (a new one from the
    // container, added to the list, when none is free; a new one, kept nowhere, without a list),
    // given the view, then bound between preBindData and postBindData. Binding makes it busy; it
    // is free again once its owner disposes it.
    template <class TView, class TPresenter>
    static std::shared_ptr<TPresenter> GetOrCreateMvpItem(platform::di::DiContainer& container, platform::Ref<TView> view,
                                                          std::vector<std::shared_ptr<TPresenter>>* cachedPresenters = nullptr,
                                                          const std::function<void()>& preBindData = {},
                                                          const std::function<void()>& postBindData = {}) {
        static_assert(std::is_base_of_v<FeatureBaseItemViewTemplate, TView>, "the view is a feature item view");
        static_assert(std::is_base_of_v<FeatureBaseItemPresenterTemplate<TView>, TPresenter>,
                      "the presenter is a feature item presenter of the view");
        auto presenter = FreeOrNew(container, cachedPresenters);
        presenter->SetView(std::move(view));
        if (preBindData) preBindData();
        presenter->BindData();
        if (postBindData) postBindData();
        return presenter;
    }
    template <class TModel, class TView, class TPresenter>
    static std::shared_ptr<TPresenter> GetOrCreateMvpItem(platform::di::DiContainer& container, const TModel& model,
                                                          platform::Ref<TView> view,
                                                          std::vector<std::shared_ptr<TPresenter>>* cachedPresenters = nullptr,
                                                          const std::function<void()>& preBindData = {},
                                                          const std::function<void()>& postBindData = {}) {
        static_assert(std::is_base_of_v<FeatureBaseItemViewTemplate, TView>, "the view is a feature item view");
        static_assert(std::is_base_of_v<FeatureBaseItemPresenterTemplate<TView, TModel>, TPresenter>,
                      "the presenter is a feature item presenter of the view and model");
        auto presenter = FreeOrNew(container, cachedPresenters);
        presenter->SetView(std::move(view));
        if (preBindData) preBindData();
        presenter->BindData(model);
        if (postBindData) postBindData();
        return presenter;
    }

    // Picks index i with the chance weights[i] / sum, drawn with a generator of this call; falls
    // back to defaultElementIndex when nothing was picked (all weights zero, or rounding).
    // ArgumentException "Invalid input" for empty lists or lists of different lengths; the lists'
    // index error when the fallback lies outside the list.
    template <class T>
    static T RandomGachaWithWeight(const std::vector<T>& elements, const std::vector<float>& weights,
                                   int defaultElementIndex = 0) {
        if (elements.empty() || weights.empty() || elements.size() != weights.size())
            throw foundation::ArgumentException("Invalid input");
        size_t picked = PickWeighted(weights, defaultElementIndex);
        return elements[picked];
    }
    // The dictionary forms: keys are the elements, values the weights, in enumeration order.
    template <class Map>
        requires requires { typename Map::key_type; typename Map::mapped_type; } &&
                 std::is_arithmetic_v<typename Map::mapped_type>
    static typename Map::key_type RandomGachaWithWeight(const Map& weighted, int defaultElementIndex = 0) {
        std::vector<typename Map::key_type> elements;
        std::vector<float> weights;
        for (const auto& [element, weight] : weighted) {
            elements.push_back(element);
            weights.push_back(static_cast<float>(weight));
        }
        return RandomGachaWithWeight(elements, weights, defaultElementIndex);
    }

    // A timed pick on the game clock: a tick at once and then every currentCycle seconds hands
    // everyCycle a random item; on the first tick the cooldown has run out, onComplete gets the item
    // at finalItemIndex (a random one for -1) and the pick ends. randomTimerDispose is not used:
    // the pick keeps its timer to itself. An empty list where an item must be drawn, or a
    // finalItemIndex outside the list, is refused at once (ArgumentException, or the lists'
    // index error).
    template <class T>
    static void GachaItemWithTimer(std::vector<T> items, std::shared_ptr<platform::IDisposable> randomTimerDispose,
                                   std::function<void(const T&)> onComplete, std::function<void(const T&)> everyCycle,
                                   float currentCooldownTime = 1.0f, float currentCycle = 0.5f,
                                   int finalItemIndex = -1) {
        (void)randomTimerDispose;
        bool drawsAtRandom = everyCycle || (onComplete && finalItemIndex == -1);
        if (drawsAtRandom && items.empty()) throw foundation::ArgumentException("No items to pick from", "items");
        if (onComplete && finalItemIndex != -1 &&
            (finalItemIndex < 0 || static_cast<size_t>(finalItemIndex) >= items.size()))
            foundation::ThrowListIndexOutOfRange();

        struct State {
            std::vector<T> items;
            std::function<void(const T&)> onComplete, everyCycle;
            float cooldown, cycle;
            int finalIndex;
            platform::Subscription timer;
        };
        auto state = std::make_shared<State>(State{std::move(items), std::move(onComplete), std::move(everyCycle),
                                                   currentCooldownTime, currentCycle, finalItemIndex, {}});
        auto draw = [](const State& s) -> const T& {
            return s.items[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(s.items.size())))];
        };
        // The timer's callback owns the state and the state the timer: the pick lives until it ends
        // itself (or the frame loop is reset).
        state->timer = platform::TimerObservable(0, currentCycle, true, platform::DelayType::DeltaTime)
                           .Subscribe([state, draw](const int64_t&) {
                               if (state->everyCycle) state->everyCycle(draw(*state));
                               if (state->cooldown > 0) {
                                   state->cooldown -= state->cycle;
                                   return;
                               }
                               if (state->onComplete)
                                   state->onComplete(state->finalIndex == -1
                                                         ? draw(*state)
                                                         : state->items[static_cast<size_t>(state->finalIndex)]);
                               auto timer = std::move(state->timer);
                               timer.Dispose();
                           });
    }

private:
    template <class TPresenter>
    static std::shared_ptr<TPresenter> FreeOrNew(platform::di::DiContainer& container,
                                                 std::vector<std::shared_ptr<TPresenter>>* cachedPresenters) {
        if (!cachedPresenters) return container.Instantiate<TPresenter>();
        for (auto& cached : *cachedPresenters)
            if (cached && cached->IsFree()) return cached;
        auto created = container.Instantiate<TPresenter>();
        cachedPresenters->push_back(created);
        return created;
    }
    static void Log(std::string_view message);
    static void LogWithColor(std::string_view message, platform::Color color);
    static bool NetworkReachable();
    static size_t PickWeighted(const std::vector<float>& weights, int defaultElementIndex);
};

} // namespace features

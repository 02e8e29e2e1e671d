// AsyncOperation: a scene load or unload that completes on a later frame. A load held back with
// allowSceneActivation false stops at progress 0.9 until activation is allowed.
#pragma once

#include <functional>

#include "platform/async/Task.h"
#include "platform/engine/Event.h"
#include "platform/engine/Scene.h"

namespace platform {

class AsyncOperation {
public:
    bool isDone() const { return done_; }
    float progress() const { return progress_; }
    bool allowSceneActivation() const { return allowSceneActivation_; }
    void SetAllowSceneActivation(bool allow) { allowSceneActivation_ = allow; }
    // The scene loaded (for a load) or unloaded; the empty handle until done.
    Scene scene() const { return scene_; }

    // Runs `handler` when the operation completes, or at once when it already has.
    void OnCompleted(std::function<void(AsyncOperation&)> handler);
    // Completes when the operation does.
    Task<> AsTask() const { return completion_.GetTask(); }

private:
    friend class detail::SceneLoadQueue;
    void Complete(Scene scene);

    bool done_ = false;
    float progress_ = 0;
    bool allowSceneActivation_ = true;
    Scene scene_;
    Event<AsyncOperation&> completed_;
    TaskCompletionSource<> completion_;
};

} // namespace platform

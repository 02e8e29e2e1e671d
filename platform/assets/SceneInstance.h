// SceneInstance: what a scene load by key gives: the scene once it is in, and the engine's load
// operation, through which a scene loaded without activation is activated later.
#pragma once

#include <memory>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Scene.h"

namespace platform {

class SceneInstance {
public:
    SceneInstance() = default;
    explicit SceneInstance(std::shared_ptr<AsyncOperation> operation) : operation_(std::move(operation)) {}

    // The loaded scene; the empty handle while activation is held back.
    Scene scene() const { return operation_ ? operation_->scene() : Scene(); }
    // Lets a held-back load finish; the operation completes once the scene is in.
    std::shared_ptr<AsyncOperation> ActivateAsync() const {
        if (operation_) operation_->SetAllowSceneActivation(true);
        return operation_;
    }
    const std::shared_ptr<AsyncOperation>& Operation() const { return operation_; }

private:
    std::shared_ptr<AsyncOperation> operation_;
};

} // namespace platform

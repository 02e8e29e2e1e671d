// The load-queue room of the scene runtime: asynchronous scene loads and unloads wait here for the
// start of a frame; a load that waits for activation holds back everything queued after it.
// Engine-internal.
#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Scene.h"

namespace platform::detail {

class SceneLoadQueue {
public:
    // `run` performs the work and gives the scene for the operation.
    void Queue(std::shared_ptr<AsyncOperation> op, std::function<Scene()> run, bool isLoad);
    void RunPending();
    void Clear() { pending_.clear(); }

private:
    struct PendingOp {
        std::shared_ptr<AsyncOperation> op;
        std::function<Scene()> run;
        bool isLoad;
    };
    std::deque<PendingOp> pending_;
};

} // namespace platform::detail

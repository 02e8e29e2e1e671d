/*
 * Runs scene work first in, first out: RunPending takes entries off the front, performs each one
 * and completes its operation with the resulting scene.
 */
#include "platform/engine/SceneLoadQueue.h"

namespace platform::detail {

void SceneLoadQueue::Queue(std::shared_ptr<AsyncOperation> op, std::function<Scene()> run, bool isLoad) {
    pending_.push_back(PendingOp{std::move(op), std::move(run), isLoad});
}

void SceneLoadQueue::RunPending() {
    // Work queued while this runs waits for the next frame.
    size_t count = pending_.size();
    // The empty check matters when a run clears the queue, as the count was taken beforehand.
    for (size_t i = 0; i < count && !pending_.empty(); ++i) {
        auto& next = pending_.front();
        if (next.isLoad && !next.op->allowSceneActivation()) {
            next.op->progress_ = 0.9f;
            break;
        }
        // Taken off the queue before it runs, since the work itself may queue or clear entries.
        PendingOp item = std::move(next);
        pending_.pop_front();
        Scene scene = item.run();
        item.op->Complete(scene);
    }
}

} // namespace platform::detail

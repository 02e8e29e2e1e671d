// Drives the main frame loop until a task has completed, for a headless driver or a test that
// has nothing else to do meanwhile. In lockstep each frame itself waits for the work other threads
// owe it; free-running, the loop waits between frames for work posted to the main thread (a pool
// job's completion, an HTTP result), but never longer than one frame step of real time.
#pragma once

#include <chrono>

#include "platform/async/Task.h"
#include "platform/core/FrameLoop.h"

namespace platform {

// True when the task completed within `maxFrames` frames.
template <class T>
bool RunFramesUntilCompleted(const Task<T>& task, int maxFrames) {
    auto& loop = FrameLoop::Main();
    for (int i = 0; i < maxFrames; ++i) {
        if (task.IsCompleted()) return true;
        loop.RunFrame();
        if (!task.IsCompleted() && !loop.Lockstep()) loop.WaitForPosted(std::chrono::duration<double>(loop.FixedStep()));
    }
    return task.IsCompleted();
}

} // namespace platform

// Drives the main frame loop until a task has completed, for a headless driver or a test that
// has nothing else to do meanwhile. Between frames it waits for work that other threads post to
// the main thread (a pool job's completion, an HTTP transfer's result) instead of sleeping or
// spinning, but never longer than one frame step of real time, so waits on the frame clocks go on.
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
        if (!task.IsCompleted()) loop.WaitForPosted(std::chrono::duration<double>(loop.FixedStep()));
    }
    return task.IsCompleted();
}

} // namespace platform

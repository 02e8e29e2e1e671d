#include "platform/core/FrameLoop.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Time.h"

namespace platform {

FrameLoop& FrameLoop::Main() {
    static FrameLoop loop;
    return loop;
}

int FrameLoop::Add(FramePhase phase, std::function<void()> hook) {
    int token = nextToken_++;
    hooks_[static_cast<int>(phase)].push_back(Hook{token, std::move(hook)});
    return token;
}

Subscription FrameLoop::Subscribe(FramePhase phase, std::function<void()> hook) {
    int token = Add(phase, std::move(hook));
    // A hook already dropped by Reset is not found; tokens are never reused.
    std::weak_ptr<FrameLoop*> self = self_;
    return Subscription([self, token] {
        if (auto loop = self.lock()) (*loop)->Remove(token);
    });
}

int FrameLoop::AddPersistent(FramePhase phase, std::function<void()> hook) {
    int token = nextToken_++;
    hooks_[static_cast<int>(phase)].push_back(Hook{token, std::move(hook), true});
    return token;
}

void FrameLoop::Remove(int token) {
    for (auto& list : hooks_) {
        auto it = std::find_if(list.begin(), list.end(), [&](const Hook& h) { return h.token == token; });
        if (it != list.end()) {
            it->fn = nullptr;  // the vector may be iterated right now; compact after the phase
            return;
        }
    }
}

void FrameLoop::Post(std::function<void()> work) {
    {
        std::lock_guard lock(postMutex_);
        posted_.push_back(std::move(work));
    }
    postedCv_.notify_all();
}

bool FrameLoop::WaitForPosted(std::chrono::duration<double> timeout) {
    std::unique_lock lock(postMutex_);
    return postedCv_.wait_for(lock, timeout, [this] { return !posted_.empty(); });
}

void FrameLoop::Drain() {
    for (;;) {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(postMutex_);
            batch.swap(posted_);
        }
        if (batch.empty()) return;
        for (auto& w : batch) w();
    }
}

bool FrameLoop::IsMainThread() const { return std::this_thread::get_id() == mainThread_; }

void FrameLoop::SetRealtime(bool realtime) {
    if (realtime && !realtime_) lastRealtimeFrame_ = std::chrono::steady_clock::now();
    realtime_ = realtime;
    WallClock::FollowRealTime(realtime);
}

void FrameLoop::RunFrame() {
    double step = fixedStep_;
    if (realtime_) {
        auto now = std::chrono::steady_clock::now();
        step = std::chrono::duration<double>(now - lastRealtimeFrame_).count();
        lastRealtimeFrame_ = now;
    } else {
        WallClock::AdvanceSeconds(step);
    }
    Time::BeginFrame(step);
    inFrame_ = true;
    Drain();
    for (int p = 0; p < FramePhaseCount; ++p) {
        phase_ = static_cast<FramePhase>(p);
        auto& list = hooks_[p];
        size_t count = list.size();
        // A hook may remove itself, or reset the loop, which shortens the list under us.
        for (size_t i = 0; i < count && i < list.size(); ++i) {
            auto fn = list[i].fn;  // copy: the hook may remove itself
            if (fn) fn();
        }
        std::erase_if(list, [](const Hook& h) { return !h.fn; });
    }
    phase_ = FramePhase::Initialization;
    inFrame_ = false;
}

void FrameLoop::RunFrames(int count) {
    for (int i = 0; i < count; ++i) RunFrame();
}

bool FrameLoop::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        RunFrame();
    }
    return done();
}

void FrameLoop::Reset() {
    for (auto& list : hooks_) std::erase_if(list, [](const Hook& h) { return !h.persistent; });
    {
        std::lock_guard lock(postMutex_);
        posted_.clear();
    }
    realtime_ = false;
    lastRealtimeFrame_ = {};
    inFrame_ = false;
    Time::Reset();
    WallClock::Reset();
    for (size_t i = 0; i < resetListeners_.size(); ++i) {
        auto listener = resetListeners_[i];  // copy: a listener may add another
        listener();
    }
}

void FrameLoop::AddResetListener(std::function<void()> listener) { resetListeners_.push_back(std::move(listener)); }

} // namespace platform

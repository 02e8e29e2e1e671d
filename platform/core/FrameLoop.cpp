/*
 * Runs the engine frame by frame and brings work from other threads back to the main thread. Post
 * and TrackJob take an origin key and a frame number from NextOrigin; RunFrame raises the frame
 * number, waits for jobs of earlier frames, drains what is due in key order, then runs the hooks
 * phase by phase. The queue and the job counts are shared under postMutex_, while the hook lists
 * have no lock and must stay on one thread.
 */
#include "platform/core/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string>

#include "platform/core/Console.h"
#include "platform/core/Time.h"

namespace platform {

// Shared by all copies of one TrackJob wrapper. The loop pointer is bare, so the loop has to
// outlive the wrapper, run or not.
struct FrameLoop::Job {
    FrameLoop* loop = nullptr;
    uint64_t startFrame = 0;
    OriginKey origin;
    uint64_t steps = 0;  // posts and hand-overs made so far, on the one thread that runs the job
    bool finished = false;

    void Finish() {
        if (finished) return;
        finished = true;
        loop->FinishJob(startFrame);
    }
    ~Job() { Finish(); }
};

thread_local FrameLoop::Job* FrameLoop::currentJob_ = nullptr;

FrameLoop::OriginKey FrameLoop::OriginKey::Child(uint64_t step) const {
    OriginKey child = *this;
    // Deeper than anything hands work on in practice; the last place then orders by the last step.
    if (child.size < MaxDepth) ++child.size;
    child.parts[child.size - 1] = step;
    return child;
}

// A key sorts before those that extend it. The order {3}, {3,0}, {3,1,0}, {3,2}, {4} puts what
// descends from hand-over 3 before hand-over 4, whichever thread was quicker.
bool FrameLoop::OriginKey::operator<(const OriginKey& other) const {
    return std::lexicographical_compare(parts, parts + size, other.parts, other.parts + other.size);
}

std::pair<uint64_t, FrameLoop::OriginKey> FrameLoop::NextOrigin() {
    // A job passes on its own start frame, so a nested job holds up the same frame as its parent.
    // A job of another loop is ignored.
    if (Job* job = currentJob_; job && job->loop == this) return {job->startFrame, job->origin.Child(job->steps++)};
    OriginKey key;
    key.size = 1;
    if (IsMainThread()) {
        key.parts[0] = mainSequence_++;
        return {frame_.load(), key};
    }
    // A thread nothing tracks: after everything the main thread handed out, in arrival order.
    key.size = 2;
    key.parts[0] = std::numeric_limits<uint64_t>::max();
    std::lock_guard lock(postMutex_);
    key.parts[1] = foreignSequence_++;
    // Frame 0 is never later than the frame being drained, so such a post is due at once.
    return {0, key};
}

std::function<void()> FrameLoop::TrackJob(std::function<void()> work) {
    auto [frame, origin] = NextOrigin();
    {
        std::lock_guard lock(postMutex_);
        ++jobsInFlight_[frame];
    }
    // A std::function can be copied; the copies share one Job, so it leaves the count only once.
    auto job = std::make_shared<Job>();
    job->loop = this;
    job->startFrame = frame;
    job->origin = origin;
    return [job = std::move(job), work = std::move(work)]() mutable {
        // Ends the job even when the work throws, and puts the outer job back when one tracked
        // function runs inside another.
        struct Scope {
            Job* outer = currentJob_;
            Job* job;
            explicit Scope(Job* j) : job(j) { currentJob_ = j; }
            ~Scope() {
                currentJob_ = outer;
                job->Finish();
            }
        } scope(job.get());
        work();
    };
}

void FrameLoop::FinishJob(uint64_t startFrame) {
    {
        std::lock_guard lock(postMutex_);
        auto it = jobsInFlight_.find(startFrame);
        // Entries that reach zero are erased, so the first key is the oldest frame with unfinished
        // jobs; WaitForJobsBefore relies on that.
        if (it != jobsInFlight_.end() && --it->second == 0) jobsInFlight_.erase(it);
    }
    postedCv_.notify_all();
}

int FrameLoop::JobsInFlight() const {
    std::lock_guard lock(postMutex_);
    int count = 0;
    for (auto& [frame, n] : jobsInFlight_) count += n;
    return count;
}

void FrameLoop::WaitForJobsBefore(uint64_t frame) {
    std::unique_lock lock(postMutex_);
    // The map is sorted, so its first key is enough: for frame 8, a job begun in frame 7 keeps the
    // wait going.
    auto settled = [&] { return jobsInFlight_.empty() || jobsInFlight_.begin()->first >= frame; };
    if (settled()) return;
    auto limit = std::chrono::duration<double>(lockstepLimitSeconds_);
    if (postedCv_.wait_for(lock, limit, settled)) return;
    lock.unlock();
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", lockstepLimitSeconds_);
    Console::Warning(std::string("The frame loop went on without work still running on other threads after ") + seconds + " s");
}

FrameLoop& FrameLoop::Main() {
    // Built on the first call; the thread that makes it becomes the main thread.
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
    auto [frame, origin] = NextOrigin();
    // Work from the main thread itself runs at the next drain; a job's, in the frame after it began.
    uint64_t due = currentJob_ && currentJob_->loop == this ? frame + 1 : frame;
    {
        std::lock_guard lock(postMutex_);
        posted_.push_back(PostedWork{due, origin, std::move(work)});
    }
    // Wakes all waiters, because WaitForPosted and WaitForJobsBefore share this condition variable
    // but wait for different things.
    postedCv_.notify_all();
}

bool FrameLoop::WaitForPosted(std::chrono::duration<double> timeout) {
    std::unique_lock lock(postMutex_);
    return postedCv_.wait_for(lock, timeout, [this] { return !posted_.empty(); });
}

void FrameLoop::Drain() { DrainDue(std::nullopt); }

void FrameLoop::DrainDue(std::optional<uint64_t> frame) {
    // Goes round until nothing is due. Work that a drained piece posts from the main thread
    // carries the current frame, so it runs in the next round.
    for (;;) {
        // The batch's storage is reused; a drain started from inside a drained piece of work takes its own.
        std::vector<PostedWork> batch;
        batch.swap(batch_);
        {
            std::lock_guard lock(postMutex_);
            if (!frame) {
                batch.swap(posted_);
            } else {
                // Gathers due work at the tail, keeping arrival order in both parts for the stable
                // sort below. In frame 8, work due in 8 is taken and work due in 9 stays.
                auto due = std::stable_partition(posted_.begin(), posted_.end(),
                                                 [&](const PostedWork& w) { return w.dueFrame > *frame; });
                std::move(due, posted_.end(), std::back_inserter(batch));
                posted_.erase(due, posted_.end());
            }
        }
        if (batch.empty()) {
            batch_.swap(batch);
            return;
        }
        std::stable_sort(batch.begin(), batch.end(),
                         [](const PostedWork& a, const PostedWork& b) { return a.origin < b.origin; });
        for (auto& w : batch) w.fn();
        batch.clear();
        if (batch_.capacity() < batch.capacity()) batch_.swap(batch);
    }
}

bool FrameLoop::IsMainThread() const { return std::this_thread::get_id() == mainThread_; }

void FrameLoop::SetRealtime(bool realtime) {
    // Measuring starts at the switch, so the first step does not reach back to an older time.
    // Repeating the call while on changes nothing.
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
    // Raised before the drain: jobs from frame 7 now count as earlier, while hand-overs made from
    // here on carry 8 and are waited for in frame 9.
    uint64_t frame = ++frame_;
    if (lockstep_) {
        // A job posts before it counts as finished, so after a completed wait its results are
        // already queued for the drain.
        WaitForJobsBefore(frame);
        DrainDue(frame);
    } else {
        Drain();
    }
    for (int p = 0; p < FramePhaseCount; ++p) {
        phase_ = static_cast<FramePhase>(p);
        auto& list = hooks_[p];
        size_t count = list.size();
        // A hook may remove itself, or reset the loop, which shortens the list under us.
        for (size_t i = 0; i < count && i < list.size(); ++i) {
            auto fn = list[i].fn;  // copy: the hook may remove itself
            if (fn) fn();
        }
        // Slots emptied by Remove are dropped only now; erasing them earlier would shift the
        // indexes under the loop.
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
    // The last frame may have met the condition. With maxFrames 0 this is the only check.
    return done();
}

void FrameLoop::Reset() {
    for (auto& list : hooks_) std::erase_if(list, [](const Hook& h) { return !h.persistent; });
    {
        // Job counts, the frame number and the sequence counters stay, so a job still running
        // finds its entry when it finishes.
        std::lock_guard lock(postMutex_);
        posted_.clear();
    }
    realtime_ = false;
    lockstep_ = true;
    lockstepLimitSeconds_ = DefaultLockstepLimitSeconds;
    lastRealtimeFrame_ = {};
    inFrame_ = false;
    Time::Reset();
    WallClock::Reset();
    // The size is read on each round, so a listener added by another one still runs in this reset.
    for (size_t i = 0; i < resetListeners_.size(); ++i) {
        auto listener = resetListeners_[i];  // copy: a listener may add another
        listener();
    }
}

void FrameLoop::AddResetListener(std::function<void()> listener) { resetListeners_.push_back(std::move(listener)); }

} // namespace platform

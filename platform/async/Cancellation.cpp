/*
 * Keeps one shared state per cancellation source: a flag and the callbacks waiting for it, by id.
 * Register stores a callback through Add, disposing the registration takes it out again, and
 * Cancel sets the flag once and runs what is left. The flag changes only under the mutex, so a
 * callback is either stored in time for Cancel to run it or refused by Add and run by Register
 * itself.
 */
#include "platform/async/Cancellation.h"

#include <atomic>
#include <exception>
#include <map>
#include <mutex>

#include "platform/async/Task.h"

namespace platform {

namespace detail {

class CancellationState {
public:
    bool IsCanceled() const { return canceled_.load(std::memory_order_acquire); }

    // Returns 0 when the callback was run at once because cancellation already happened.
    uint64_t Add(std::function<void()>& callback) {
        std::lock_guard lock(mutex_);
        if (IsCanceled()) return 0;
        uint64_t id = nextId_++;
        callbacks_.emplace(id, std::move(callback));
        return id;
    }

    void Remove(uint64_t id) {
        std::lock_guard lock(mutex_);
        // Finds nothing once Cancel has taken the callbacks, so disposing a registration from then
        // on does not stop its callback.
        callbacks_.erase(id);
    }

    void Cancel() {
        std::map<uint64_t, std::function<void()>> run;
        {
            std::lock_guard lock(mutex_);
            if (IsCanceled()) return;
            canceled_.store(true, std::memory_order_release);
            // Taken out under the lock but run after it is released, so callbacks may register or
            // dispose on this state without deadlock. Ids count up, so the map's order is the
            // order of registration.
            run.swap(callbacks_);
        }
        std::exception_ptr first;
        for (auto& [id, callback] : run) {
            try {
                callback();
            } catch (...) {
                if (!first) first = std::current_exception();
            }
        }
        if (first) std::rethrow_exception(first);
    }

private:
    std::mutex mutex_;
    std::atomic<bool> canceled_{false};
    uint64_t nextId_ = 1;
    std::map<uint64_t, std::function<void()>> callbacks_;
};

} // namespace detail

CancellationTokenRegistration::CancellationTokenRegistration(CancellationTokenRegistration&& other) noexcept
    : state_(std::move(other.state_)), id_(other.id_) {
    // Id 0 marks an empty registration; without this the moved-from object's destructor would
    // remove the callback.
    other.id_ = 0;
}

CancellationTokenRegistration& CancellationTokenRegistration::operator=(CancellationTokenRegistration&& other) noexcept {
    if (this != &other) {
        Dispose();
        state_ = std::move(other.state_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void CancellationTokenRegistration::Dispose() {
    if (id_ == 0) return;
    if (auto state = state_.lock()) state->Remove(id_);
    state_.reset();
    id_ = 0;
}

bool CancellationToken::IsCancellationRequested() const { return state_ && state_->IsCanceled(); }

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException();
}

CancellationTokenRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!state_ || !callback) return {};
    uint64_t id = state_->Add(callback);
    // Add moves the callback only when it stores it, so it is still callable here.
    if (id == 0) {
        callback();
        return {};
    }
    return CancellationTokenRegistration(state_, id);
}

CancellationTokenSource::CancellationTokenSource() : state_(std::make_shared<detail::CancellationState>()) {}

bool CancellationTokenSource::IsCancellationRequested() const { return state_->IsCanceled(); }

void CancellationTokenSource::Cancel() { state_->Cancel(); }

} // namespace platform

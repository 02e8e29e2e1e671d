/*
 * Creates and completes the shared state behind asset handles, and carries out what handles ask of
 * it. Copies of a handle point at one AssetOpState, so completing or releasing through one copy
 * shows in the others. An operation starts pending, CompleteOperation marks it done once, and
 * Release marks it released whether or not it has finished.
 */
#include "platform/assets/AssetHandle.h"

#include "platform/core/Console.h"

namespace platform {

namespace detail {

std::shared_ptr<AssetOpState> NewOperation(std::type_index type, std::string typeName, std::string debugName) {
    auto state = std::make_shared<AssetOpState>();
    state->type = type;
    state->typeName = std::move(typeName);
    state->debugName = std::move(debugName);
    return state;
}

void CompleteOperation(const std::shared_ptr<AssetOpState>& state, std::shared_ptr<void> result,
                       std::exception_ptr error) {
    // A second completion is ignored. The flag is set before the callbacks run, so a callback that
    // calls OnCompleted again has its new one run at once instead of being added to a list already
    // taken.
    if (!state || state->done) return;
    state->done = true;
    state->status = error ? AsyncOperationStatus::Failed : AsyncOperationStatus::Succeeded;
    state->error = error;
    if (!error) state->result = std::move(result);
    state->forceComplete = nullptr;
    // Held until this function returns: a custom operation may be completing from one of its own
    // methods, and this may be its last owner.
    auto keepAlive = std::move(state->keepAlive);
    auto callbacks = std::move(state->completed);
    state->completed.clear();
    AssetHandle handle(state);
    for (auto& callback : callbacks) {
        try {
            callback(handle);
        } catch (...) {
            Console::Exception(std::current_exception());
        }
    }
    if (error)
        state->completion.TrySetException(error);
    else
        state->completion.TrySetResult();
}

} // namespace detail

float AssetHandle::PercentComplete() const {
    if (!state_) return 0;
    if (state_->done) return 1;
    return state_->progress ? state_->progress() : 0;
}

const std::string& AssetHandle::DebugName() const {
    static const std::string empty;
    return state_ ? state_->debugName : empty;
}

const std::string& AssetHandle::ResultTypeName() const {
    static const std::string none = "void";
    return state_ ? state_->typeName : none;
}

const std::shared_ptr<void>& AssetHandle::ResultObject() const {
    static const std::shared_ptr<void> empty;
    return state_ && state_->done ? state_->result : empty;
}

void AssetHandle::OnCompleted(std::function<void(const AssetHandle&)> callback) const {
    if (!state_) throw AssetOperationException("Attempting to use an invalid operation handle.");
    if (state_->done) {
        callback(*this);
        return;
    }
    state_->completed.push_back(std::move(callback));
}

void AssetHandle::WaitForCompletion() const {
    if (!state_) throw AssetOperationException("Attempting to use an invalid operation handle.");
    if (state_->done) return;
    // Calls a copy, because CompleteOperation clears forceComplete while the function is still
    // running.
    if (auto force = state_->forceComplete) force();
    if (!state_->done) throw AssetOperationException("The operation " + state_->debugName + " cannot be completed at once.");
}

::platform::Task<> AssetHandle::Task() const {
    if (!state_ || state_->released)
        return ::platform::Task<>::FromException(
            std::make_exception_ptr(AssetOperationException("Attempting to use an invalid operation handle.")));
    return state_->completion.GetTask();
}

AssetHandle AssetHandle::Convert(std::type_index type, std::string_view typeName) const {
    // The types must be equal; a handle started for a derived type does not convert to its base.
    if (state_ && state_->type != type) throw HandleConversionException(state_->typeName, std::string(typeName));
    return *this;
}

void AssetHandle::Release() const {
    if (!IsValid()) throw AssetOperationException("Attempting to release an invalid operation handle.");
    state_->released = true;
    if (auto onRelease = std::move(state_->onRelease)) onRelease();
}

} // namespace platform

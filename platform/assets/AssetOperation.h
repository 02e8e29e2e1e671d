// AssetOperation<T>: base of custom asynchronous operations run by the asset system
// (AssetSystem::StartOperation). The system calls Execute once; the operation calls Complete once,
// now or later, and its handle then completes with the result or fails with the error text.
#pragma once

#include <memory>
#include <string>

#include "platform/assets/AssetHandle.h"

namespace platform {

class AssetSystem;

template <class T>
class AssetOperation {
public:
    virtual ~AssetOperation() = default;

protected:
    AssetOperation() = default;
    virtual void Execute() = 0;

    // Completes the handle: with `result` when `success`, else failed with `errorText`.
    void Complete(AssetResult<T> result, bool success, const std::string& errorText) {
        auto state = state_.lock();
        if (!state) return;
        if (success)
            detail::CompleteOperation(state, std::make_shared<AssetResult<T>>(std::move(result)), nullptr);
        else
            detail::CompleteOperation(state, nullptr, std::make_exception_ptr(AssetOperationException(errorText)));
    }
    void Fail(std::exception_ptr error) {
        if (auto state = state_.lock()) detail::CompleteOperation(state, nullptr, error);
    }
    bool IsCompleted() const {
        auto state = state_.lock();
        return !state || state->done;
    }

private:
    friend class AssetSystem;
    std::weak_ptr<detail::AssetOpState> state_;
};

} // namespace platform

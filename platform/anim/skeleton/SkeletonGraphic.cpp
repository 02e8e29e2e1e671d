/*
 * Builds a figure's skeleton and animation state from the same data, then advances and poses them
 * together on each update.
 */
#include "platform/anim/skeleton/SkeletonGraphic.h"

#include <utility>

namespace platform::anim {

SkeletonGraphic::SkeletonGraphic() : SkeletonGraphic(SkeletonDataLibrary::Default()) {}

SkeletonGraphic::SkeletonGraphic(SkeletonDataLibrary& library) : library_(&library) {}

void SkeletonGraphic::Initialize(const std::string& dataKey) {
    auto data = library_->Load(dataKey);
    Initialize(std::move(data));
    // Set last because the overload called above clears the key.
    dataKey_ = dataKey;
}

// Everything is built in locals first, so a missing skin or animation throws while the earlier
// figure is still in place.
void SkeletonGraphic::Initialize(std::shared_ptr<const SkeletonData> data) {
    auto skeleton = std::make_unique<platform::anim::Skeleton>(data);
    auto state = std::make_unique<platform::anim::AnimationState>(data);
    if (!InitialSkinName.empty()) skeleton->SetSkin(InitialSkinName);
    skeleton->SetSlotsToSetupPose();
    if (!StartingAnimation.empty()) state->SetAnimation(0, StartingAnimation, StartingLoop);
    // Poses the figure at once, without waiting for the first Update.
    state->Apply(*skeleton);
    skeleton_ = std::move(skeleton);
    state_ = std::move(state);
    dataKey_.clear();
}

void SkeletonGraphic::Update(float delta) {
    // The skeleton and the state are set together, so this one check covers both.
    if (!skeleton_) return;
    state_->Update(delta);
    state_->Apply(*skeleton_);
}

} // namespace platform::anim

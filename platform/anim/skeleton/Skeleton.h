// One posed instance of skeleton data: the skin it wears, the attachment each slot shows, and
// the animations last applied to it by an animation state.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/skeleton/SkeletonData.h"
#include "platform/anim/skeleton/Skin.h"

namespace platform::anim {

struct Slot {
    std::string Name;
    // Empty when the slot shows nothing.
    std::string Attachment;
};

// What an animation state put on the skeleton for one track: the animation and the time in it.
struct AppliedAnimation {
    int TrackIndex = 0;
    std::string AnimationName;
    float Time = 0;

    bool operator==(const AppliedAnimation&) const = default;
};

class Skeleton {
public:
    // The skeleton starts in its setup pose without a skin. Throws std::invalid_argument without data.
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& DataPtr() const { return data_; }

    // Null when the skeleton wears no skin.
    const std::shared_ptr<const anim::Skin>& Skin() const { return skin_; }
    // Without a skin before, every slot takes its setup attachment through the new skin. Otherwise
    // a slot that shows the old skin's attachment takes the new skin's one for it, when there is one;
    // the rest keep what they show until SetSlotsToSetupPose.
    void SetSkin(std::shared_ptr<const anim::Skin> skin);
    // The data's skin of that name; throws std::invalid_argument "Skin not found: <name>".
    void SetSkin(const std::string& skinName);

    // Every slot shows the skin's attachment for it, or else its setup attachment.
    void SetSlotsToSetupPose();

    const std::vector<anim::Slot>& Slots() const { return slots_; }
    const anim::Slot* FindSlot(std::string_view name) const;
    // The attachment the slot shows; empty for none or for a slot the skeleton lacks.
    std::string GetAttachment(std::string_view slotName) const;

    const std::vector<AppliedAnimation>& AppliedAnimations() const { return applied_; }

private:
    friend class AnimationState;

    std::shared_ptr<const SkeletonData> data_;
    std::shared_ptr<const anim::Skin> skin_;
    std::vector<anim::Slot> slots_;
    std::vector<AppliedAnimation> applied_;
};

} // namespace platform::anim

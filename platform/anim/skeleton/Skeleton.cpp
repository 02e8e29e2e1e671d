/*
 * Keeps the attachment each slot shows in step with the worn skin. The constructor copies the
 * data's slots one for one and in order, and SetSlotsToSetupPose relies on that shared index. A
 * change of skin either redoes the whole setup pose or swaps single slots, depending on whether a
 * skin was worn before.
 */
#include "platform/anim/skeleton/Skeleton.h"

#include <stdexcept>
#include <utility>

namespace platform::anim {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    if (!data_) throw std::invalid_argument("A skeleton needs skeleton data");
    for (const auto& slot : data_->Slots()) slots_.push_back(anim::Slot{slot.Name, slot.Attachment});
}

void Skeleton::SetSkin(std::shared_ptr<const anim::Skin> skin) {
    // Skins are compared by pointer, so a worn skin that is altered in place shows its changes
    // only after SetSlotsToSetupPose.
    if (skin == skin_) return;
    if (skin) {
        if (!skin_) {
            skin_ = std::move(skin);
            SetSlotsToSetupPose();
            return;
        }
        for (auto& slot : slots_) {
            const std::string* old = skin_->GetAttachment(slot.Name);
            // If the old skin gives "red" and the new one "blue", a slot showing "red" turns
            // "blue" and one showing "green" stays.
            if (!old || *old != slot.Attachment) continue;
            if (const std::string* replacement = skin->GetAttachment(slot.Name)) slot.Attachment = *replacement;
        }
    }
    skin_ = std::move(skin);
}

void Skeleton::SetSkin(const std::string& skinName) {
    auto skin = data_->FindSkin(skinName);
    if (!skin) throw std::invalid_argument("Skin not found: " + skinName);
    SetSkin(std::move(skin));
}

void Skeleton::SetSlotsToSetupPose() {
    const auto& setup = data_->Slots();
    for (size_t i = 0; i < slots_.size(); ++i) {
        const std::string* fromSkin = skin_ ? skin_->GetAttachment(slots_[i].Name) : nullptr;
        slots_[i].Attachment = fromSkin ? *fromSkin : setup[i].Attachment;
    }
}

const anim::Slot* Skeleton::FindSlot(std::string_view name) const {
    for (const auto& slot : slots_)
        if (slot.Name == name) return &slot;
    return nullptr;
}

std::string Skeleton::GetAttachment(std::string_view slotName) const {
    const anim::Slot* slot = FindSlot(slotName);
    return slot ? slot->Attachment : std::string();
}

} // namespace platform::anim

/*
 * Stores a skin's slot-to-attachment map, where a later entry for a slot replaces the earlier one.
 */
#include "platform/anim/skeleton/Skin.h"

#include <utility>

namespace platform::anim {

Skin::Skin(std::string name) : name_(std::move(name)) {}

void Skin::SetAttachment(const std::string& slotName, std::string attachmentName) {
    attachments_.insert_or_assign(slotName, std::move(attachmentName));
}

const std::string* Skin::GetAttachment(const std::string& slotName) const {
    auto it = attachments_.find(slotName);
    // Points into the map, so setting the same slot again changes the string the caller sees.
    return it == attachments_.end() ? nullptr : &it->second;
}

void Skin::AddSkin(const Skin& other) {
    if (&other == this) return;
    for (const auto& [slot, attachment] : other.attachments_) attachments_.insert_or_assign(slot, attachment);
}

} // namespace platform::anim

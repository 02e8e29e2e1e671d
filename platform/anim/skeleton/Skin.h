// A named set of attachments, one per slot. Skins are composed by adding others into them, so a
// figure can wear several looks at once.
#pragma once

#include <map>
#include <string>

namespace platform::anim {

class Skin {
public:
    explicit Skin(std::string name);

    const std::string& Name() const { return name_; }

    void SetAttachment(const std::string& slotName, std::string attachmentName);
    // Null when the skin has nothing for the slot.
    const std::string* GetAttachment(const std::string& slotName) const;
    // Copies every attachment of `other` into this skin; for a slot both cover, `other` wins.
    void AddSkin(const Skin& other);
    // Slot name -> attachment name.
    const std::map<std::string, std::string>& Attachments() const { return attachments_; }

private:
    std::string name_;
    std::map<std::string, std::string> attachments_;
};

} // namespace platform::anim

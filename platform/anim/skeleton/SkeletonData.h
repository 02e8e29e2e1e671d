// Read-only skeleton data shared by every skeleton and animation state built from it: the slots
// with their setup attachments, the named skins and the named animations.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/skeleton/SkeletonFile.h"
#include "platform/anim/skeleton/Skin.h"

namespace platform::anim {

// Skeleton data that cannot be read or does not hold together.
class SkeletonDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SlotData {
    std::string Name;
    std::string Attachment;
};

class Animation {
public:
    Animation(std::string name, float duration) : name_(std::move(name)), duration_(duration) {}
    const std::string& Name() const { return name_; }
    float Duration() const { return duration_; }

private:
    std::string name_;
    float duration_;
};

class SkeletonData {
public:
    // Throws SkeletonDataError when names are missing or repeated, a skin covers a slot the
    // skeleton lacks, or a duration is negative.
    static std::shared_ptr<const SkeletonData> FromFile(const SkeletonFile& file);
    static std::shared_ptr<const SkeletonData> FromJsonText(std::string_view text);
    static std::shared_ptr<const SkeletonData> Load(const std::filesystem::path& path);

    const std::string& Name() const { return name_; }
    const std::vector<SlotData>& Slots() const { return slots_; }
    const std::vector<std::shared_ptr<const Skin>>& Skins() const { return skins_; }
    const std::vector<Animation>& Animations() const { return animations_; }

    // Null for a name the data lacks.
    std::shared_ptr<const Skin> FindSkin(std::string_view name) const;
    const Animation* FindAnimation(std::string_view name) const;
    const SlotData* FindSlot(std::string_view name) const;

private:
    SkeletonData() = default;

    std::string name_;
    std::vector<SlotData> slots_;
    std::vector<std::shared_ptr<const Skin>> skins_;
    std::vector<Animation> animations_;
};

} // namespace platform::anim

/*
 * Turns skeleton JSON into checked, read-only data. Load reads the file's text, FromJsonText
 * parses it into a SkeletonFile, and FromFile checks and copies that into the result, so each way
 * in ends in the same checks. The first fault found throws and no partly built data gets out. The
 * finders are linear searches that rely on names being unique within their kind.
 */
#include "platform/anim/skeleton/SkeletonData.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/Json.h"

namespace platform::anim {

namespace {

// `seen` holds the names of one kind, so a slot and a skin may share a name but two slots may not.
void CheckName(const std::string& skeleton, const char* kind, const std::string& name, std::set<std::string>& seen) {
    if (name.empty()) throw SkeletonDataError("Skeleton '" + skeleton + "' has a " + kind + " without a name");
    if (!seen.insert(name).second)
        throw SkeletonDataError("Skeleton '" + skeleton + "' has more than one " + kind + " named '" + name + "'");
}

} // namespace

std::shared_ptr<const SkeletonData> SkeletonData::FromFile(const SkeletonFile& file) {
    // The constructor is private, which rules out make_shared; the object is mutable only until it
    // is returned as const.
    std::shared_ptr<SkeletonData> data(new SkeletonData());
    data->name_ = file.Name;

    // Slots are read first because the skins below are checked against these names.
    std::set<std::string> slotNames;
    for (const auto& slot : file.Slots) {
        CheckName(file.Name, "slot", slot.Name, slotNames);
        data->slots_.push_back(SlotData{slot.Name, slot.Attachment});
    }

    std::set<std::string> skinNames;
    for (const auto& fileSkin : file.Skins) {
        CheckName(file.Name, "skin", fileSkin.Name, skinNames);
        auto skin = std::make_shared<Skin>(fileSkin.Name);
        for (const auto& [slot, attachment] : fileSkin.Attachments) {
            if (!slotNames.count(slot))
                throw SkeletonDataError("Skin '" + fileSkin.Name + "' of skeleton '" + file.Name +
                                        "' covers an unknown slot '" + slot + "'");
            // Skeleton takes a skin's entry over the setup attachment even when it is empty, so an
            // empty one would blank the slot.
            if (attachment.empty())
                throw SkeletonDataError("Skin '" + fileSkin.Name + "' of skeleton '" + file.Name +
                                        "' has an empty attachment for slot '" + slot + "'");
            skin->SetAttachment(slot, attachment);
        }
        data->skins_.push_back(std::move(skin));
    }

    std::set<std::string> animationNames;
    for (const auto& animation : file.Animations) {
        CheckName(file.Name, "animation", animation.Name, animationNames);
        // NaN compares false with 0, so the sign test alone would let it through; a duration of 0
        // is accepted.
        if (!std::isfinite(animation.Duration) || animation.Duration < 0)
            throw SkeletonDataError("Animation '" + animation.Name + "' of skeleton '" + file.Name +
                                    "' has an invalid duration");
        data->animations_.emplace_back(animation.Name, animation.Duration);
    }
    return data;
}

std::shared_ptr<const SkeletonData> SkeletonData::FromJsonText(std::string_view text) {
    SkeletonFile file;
    try {
        platform::FromJsonText(text, file);
    } catch (const std::exception& e) {
        throw SkeletonDataError(std::string("Unreadable skeleton data: ") + e.what());
    }
    // Stays outside the try so that a failed check keeps its own message, without the "Unreadable
    // skeleton data" prefix.
    return FromFile(file);
}

std::shared_ptr<const SkeletonData> SkeletonData::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SkeletonDataError("Skeleton data file not found: " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return FromJsonText(text.str());
    } catch (const SkeletonDataError& e) {
        // Adds the file name to parse and check errors, as in "StageSlot.json: Skeleton 'A' has a
        // slot without a name".
        throw SkeletonDataError(path.filename().string() + ": " + e.what());
    }
}

std::shared_ptr<const Skin> SkeletonData::FindSkin(std::string_view name) const {
    for (const auto& skin : skins_)
        if (skin->Name() == name) return skin;
    return nullptr;
}

// The pointer leads into this data's own vector, so it is valid only while the data is alive.
const Animation* SkeletonData::FindAnimation(std::string_view name) const {
    for (const auto& animation : animations_)
        if (animation.Name() == name) return &animation;
    return nullptr;
}

const SlotData* SkeletonData::FindSlot(std::string_view name) const {
    for (const auto& slot : slots_)
        if (slot.Name == name) return &slot;
    return nullptr;
}

} // namespace platform::anim

// The on-disk form of skeleton data (one JSON file per skeleton under Resources/Skeletons/):
// slots with their setup attachments, named skins (slot name -> attachment name) and named
// animations with their durations in seconds.
#pragma once

#include <boost/describe.hpp>

#include <map>
#include <string>
#include <vector>

#include "platform/core/TypeRegistry.h"

namespace platform::anim {

struct SkeletonFileSlot {
    std::string Name;
    // Attachment shown in the setup pose when no skin covers the slot; empty shows nothing.
    std::string Attachment;
};
BOOST_DESCRIBE_STRUCT(SkeletonFileSlot, (), (Name, Attachment))

struct SkeletonFileSkin {
    std::string Name;
    std::map<std::string, std::string> Attachments;
};
BOOST_DESCRIBE_STRUCT(SkeletonFileSkin, (), (Name, Attachments))

struct SkeletonFileAnimation {
    std::string Name;
    float Duration = 0;
};
BOOST_DESCRIBE_STRUCT(SkeletonFileAnimation, (), (Name, Duration))

struct SkeletonFile {
    std::string Name;
    std::vector<SkeletonFileSlot> Slots;
    std::vector<SkeletonFileSkin> Skins;
    std::vector<SkeletonFileAnimation> Animations;
};
BOOST_DESCRIBE_STRUCT(SkeletonFile, (), (Name, Slots, Skins, Animations))

void RegisterSkeletonTypes(TypeRegistry& registry);

} // namespace platform::anim

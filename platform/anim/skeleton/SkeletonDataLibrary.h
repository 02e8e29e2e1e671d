// Skeleton data by key ("Skeletons/StageSlot" is Resources/Skeletons/StageSlot.json), read once
// and shared by every figure that uses it.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/anim/skeleton/SkeletonData.h"

namespace platform::anim {

class SkeletonDataLibrary {
public:
    explicit SkeletonDataLibrary(std::filesystem::path resourcesRoot);

    // The library over the game's packaged resources.
    static SkeletonDataLibrary& Default();

    // Throws SkeletonDataError when the key has no file or its data is unreadable.
    std::shared_ptr<const SkeletonData> Load(const std::string& key);
    // Makes `data` the data of `key`, in place of any file.
    void Add(const std::string& key, std::shared_ptr<const SkeletonData> data);

    const std::filesystem::path& ResourcesRoot() const { return root_; }

private:
    std::filesystem::path root_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const SkeletonData>> cache_;
};

} // namespace platform::anim

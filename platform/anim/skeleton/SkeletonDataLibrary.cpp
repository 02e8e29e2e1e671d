/*
 * Caches skeleton data by key behind one mutex, filling the cache from JSON files on demand or
 * from data handed in directly.
 */
#include "platform/anim/skeleton/SkeletonDataLibrary.h"

#include <stdexcept>
#include <utility>

namespace platform::anim {

SkeletonDataLibrary::SkeletonDataLibrary(std::filesystem::path resourcesRoot) : root_(std::move(resourcesRoot)) {}

SkeletonDataLibrary& SkeletonDataLibrary::Default() {
    static SkeletonDataLibrary library(std::filesystem::path(GROOVLIN_CONTENT_DIR) / "Resources");
    return library;
}

std::shared_ptr<const SkeletonData> SkeletonDataLibrary::Load(const std::string& key) {
    // Held during the file read too, so threads asking for the same new key read it once; calls
    // for other keys wait meanwhile.
    std::lock_guard lock(mutex_);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto path = root_ / (key + ".json");
    if (!std::filesystem::is_regular_file(path)) throw SkeletonDataError("Skeleton data not found: " + key);
    auto data = SkeletonData::Load(path);
    // Reached only after a successful read, so a failed key is tried again on the next call.
    cache_.emplace(key, data);
    return data;
}

void SkeletonDataLibrary::Add(const std::string& key, std::shared_ptr<const SkeletonData> data) {
    if (!data) throw std::invalid_argument("No skeleton data for key " + key);
    std::lock_guard lock(mutex_);
    // Figures built from the earlier data keep it through their own shared pointers; only later
    // loads get the new one.
    cache_.insert_or_assign(key, std::move(data));
}

} // namespace platform::anim

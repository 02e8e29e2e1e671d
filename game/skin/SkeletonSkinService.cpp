#include "game/skin/SkeletonSkinService.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "platform/anim/skeleton/AnimationState.h"
#include "platform/anim/skeleton/Skeleton.h"

namespace game {

namespace {

constexpr const char* kFigureNotFound = "Skeleton component not found.";

} // namespace

std::string SkeletonSkinService::SkinPrefix(const std::string& skinPath) {
    auto slash = skinPath.rfind('/');
    return slash == std::string::npos ? skinPath : skinPath.substr(0, slash);
}

void SkeletonSkinService::SetupSkins(Figure* figure, const std::vector<std::string>& skins) {
    if (std::find(trackedSkeletons.begin(), trackedSkeletons.end(), figure) == trackedSkeletons.end()) {
        trackedSkeletons.push_back(figure);
        skinsBySkeleton[figure];
    }
    SkinMap& map = skinsBySkeleton[figure];
    for (const auto& path : skins) map.insert_or_assign(SkinPrefix(path), path);
    UpdateSkin(figure, map);
}

void SkeletonSkinService::RemoveAllSkin(Figure* figure) {
    if (!figure || !figure->Skeleton()) return;
    if (auto it = skinsBySkeleton.find(figure); it != skinsBySkeleton.end()) it->second.clear();
    figure->Skeleton()->SetSkin(std::make_shared<platform::anim::Skin>("default"));
    ShowSetupPose(figure);
}

void SkeletonSkinService::RemoveSkinByPath(Figure* figure, const std::string& skinPath) {
    auto it = skinsBySkeleton.find(figure);
    if (it == skinsBySkeleton.end()) throw std::out_of_range(kFigureNotFound);
    SkinMap& map = it->second;
    for (auto entry = map.begin(); entry != map.end();) {
        if (entry->second.starts_with(skinPath)) entry = map.erase(entry);
        else ++entry;
    }
    UpdateSkin(figure, map);
}

SkinMap SkeletonSkinService::GetCurrentSkins(Figure* figure) const {
    auto it = skinsBySkeleton.find(figure);
    if (it == skinsBySkeleton.end()) throw std::out_of_range(kFigureNotFound);
    return it->second;
}

void SkeletonSkinService::SetSkin(Figure* figure, const std::string& skin) {
    auto it = skinsBySkeleton.find(figure);
    if (it == skinsBySkeleton.end())
        throw std::logic_error("Skeleton component is not set up. Call SetupSkins first.");
    std::string prefix = SkinPrefix(skin);
    auto entry = it->second.find(prefix);
    if (entry == it->second.end())
        throw std::out_of_range("Skin with prefix '" + prefix + "' not found in the current skins.");
    entry->second = skin;
    UpdateSkin(figure, it->second);
}

void SkeletonSkinService::Dispose() {
    skinsBySkeleton.clear();
    trackedSkeletons.clear();
}

void SkeletonSkinService::UpdateSkin(Figure* figure, const SkinMap& skins) {
    std::vector<std::string> paths;
    paths.reserve(skins.size());
    for (const auto& [prefix, path] : skins) paths.push_back(path);
    UpdateSkin(figure, paths);
}

void SkeletonSkinService::UpdateSkin(Figure* figure, const std::vector<std::string>& skinPaths) {
    if (!figure || !figure->Skeleton()) return;
    platform::anim::Skeleton& skeleton = *figure->Skeleton();
    auto combined = std::make_shared<platform::anim::Skin>("combined");
    for (const auto& path : skinPaths)
        if (auto skin = skeleton.Data().FindSkin(path)) combined->AddSkin(*skin);
    skeleton.SetSkin(std::move(combined));
    ShowSetupPose(figure);
}

void SkeletonSkinService::ShowSetupPose(Figure* figure) {
    platform::anim::Skeleton& skeleton = *figure->Skeleton();
    skeleton.SetSlotsToSetupPose();
    if (auto* animated = dynamic_cast<platform::anim::IAnimationStateComponent*>(figure))
        if (auto* state = animated->AnimationState()) state->Apply(skeleton);
}

} // namespace game

/*
 * Dresses each figure in one combined skin built from a remembered map of prefix to path. Public
 * calls look the figure up by identity, edit its map and hand it to UpdateSkin, which merges the
 * skins found in the skeleton's data and finishes with ShowSetupPose. SetupSkins is the call that
 * starts tracking a figure, so it must come before SetSkin, RemoveSkinByPath and GetCurrentSkins,
 * which throw for an untracked one.
 */
#include "game/skin/SkeletonSkinService.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/anim/skeleton/AnimationState.h"
#include "platform/anim/skeleton/Skeleton.h"

namespace game {

namespace {

constexpr const char* kFigureNotFound = "Skeleton component not found.";

// Two weak pointers share an owner when neither orders before the other. This needs no lock, but
// it also holds for two empty pointers, so Find tests for expiry first.
bool SameOwner(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

const SkeletonSkinService::Tracked* SkeletonSkinService::Find(Figure* figure) const {
    if (!figure) return nullptr;
    auto identity = figure->FigureIdentity();
    for (const auto& tracked : trackedSkeletons)
        if (!tracked.identity.expired() && SameOwner(tracked.identity, identity)) return &tracked;
    return nullptr;
}

SkeletonSkinService::Tracked* SkeletonSkinService::Find(Figure* figure) {
    // Erasing shifts later entries, so a Tracked pointer from an earlier call must not be kept
    // across this one. The const overload can only skip expired entries.
    std::erase_if(trackedSkeletons, [](const Tracked& t) { return t.identity.expired(); });
    return const_cast<Tracked*>(std::as_const(*this).Find(figure));
}

// "hat/red" gives "hat", "a/b/c" gives "a/b" and "base" gives "base".
std::string SkeletonSkinService::SkinPrefix(const std::string& skinPath) {
    auto slash = skinPath.rfind('/');
    return slash == std::string::npos ? skinPath : skinPath.substr(0, slash);
}

void SkeletonSkinService::SetupSkins(Figure* figure, const std::vector<std::string>& skins) {
    if (!figure) return;
    Tracked* tracked = Find(figure);
    if (!tracked) tracked = &trackedSkeletons.emplace_back(Tracked{figure->FigureIdentity(), {}});
    SkinMap& map = tracked->skins;
    // The last path of a prefix wins: "hat/red" followed by "hat/blue" leaves only "hat/blue".
    // Paths from earlier calls stay, so a second call adds to the outfit.
    for (const auto& path : skins) map.insert_or_assign(SkinPrefix(path), path);
    UpdateSkin(figure, map);
}

void SkeletonSkinService::RemoveAllSkin(Figure* figure) {
    if (!figure || !figure->Skeleton()) return;
    if (Tracked* tracked = Find(figure)) tracked->skins.clear();
    figure->Skeleton()->SetSkin(std::make_shared<platform::anim::Skin>("default"));
    ShowSetupPose(figure);
}

void SkeletonSkinService::RemoveSkinByPath(Figure* figure, const std::string& skinPath) {
    Tracked* tracked = Find(figure);
    if (!tracked) throw std::out_of_range(kFigureNotFound);
    SkinMap& map = tracked->skins;
    for (auto entry = map.begin(); entry != map.end();) {
        // A plain text match, not one by path parts: "hat" removes both "hat/red" and "hats/blue".
        if (entry->second.starts_with(skinPath)) entry = map.erase(entry);
        else ++entry;
    }
    UpdateSkin(figure, map);
}

SkinMap SkeletonSkinService::GetCurrentSkins(Figure* figure) const {
    const Tracked* tracked = Find(figure);
    if (!tracked) throw std::out_of_range(kFigureNotFound);
    return tracked->skins;
}

void SkeletonSkinService::SetSkin(Figure* figure, const std::string& skin) {
    Tracked* tracked = Find(figure);
    if (!tracked) throw std::logic_error("Skeleton component is not set up. Call SetupSkins first.");
    std::string prefix = SkinPrefix(skin);
    auto entry = tracked->skins.find(prefix);
    if (entry == tracked->skins.end())
        throw std::out_of_range("Skin with prefix '" + prefix + "' not found in the current skins.");
    entry->second = skin;
    UpdateSkin(figure, tracked->skins);
}

void SkeletonSkinService::Dispose() {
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
    // A path the skeleton's data doesn't know is skipped without an error, though it stays in the
    // figure's map.
    for (const auto& path : skinPaths)
        if (auto skin = skeleton.Data().FindSkin(path)) combined->AddSkin(*skin);
    skeleton.SetSkin(std::move(combined));
    ShowSetupPose(figure);
}

// Dereferences the skeleton unchecked, so callers test it first. The slots are reset before the
// animation state is applied; the other way round, the setup pose would overwrite what the
// animation had just set on them.
void SkeletonSkinService::ShowSetupPose(Figure* figure) {
    platform::anim::Skeleton& skeleton = *figure->Skeleton();
    skeleton.SetSlotsToSetupPose();
    if (auto* animated = dynamic_cast<platform::anim::IAnimationStateComponent*>(figure))
        if (auto* state = animated->AnimationState()) state->Apply(skeleton);
}

} // namespace game

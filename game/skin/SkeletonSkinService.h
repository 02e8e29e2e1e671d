// Composes what a figure wears: one remembered skin path per category (the path's prefix), all
// worn at once as a single combined skin. A character on a slot adds its skin to the slot's
// "base" look; resetting the slot goes back to "base" alone.
#pragma once

#include <string>
#include <memory>
#include <vector>

#include "foundation/collections/OrderedMap.h"
#include "platform/anim/skeleton/SkeletonComponent.h"
#include "platform/reactive/Disposable.h"

namespace game {

// Prefix -> skin path, in the order the prefixes were first added.
using SkinMap = foundation::OrderedMap<std::string, std::string>;

class SkeletonSkinService : public platform::IDisposable {
public:
    using Figure = platform::anim::ISkeletonComponent;

    // Remembers each path under its prefix (replacing the path of the same prefix) and dresses
    // the figure with every remembered path.
    void SetupSkins(Figure* figure, const std::vector<std::string>& skins);
    // Forgets the figure's paths (it stays tracked) and leaves it in an empty "default" skin.
    void RemoveAllSkin(Figure* figure);
    // Forgets every path that starts with `skinPath` and dresses the figure with the rest.
    // Throws std::out_of_range for a figure that was never set up.
    void RemoveSkinByPath(Figure* figure, const std::string& skinPath);
    // Throws std::out_of_range for a figure that was never set up.
    SkinMap GetCurrentSkins(Figure* figure) const;
    // Replaces the path remembered under the skin's prefix. Throws std::logic_error for a figure
    // that was never set up, std::out_of_range when no path of that prefix is remembered.
    void SetSkin(Figure* figure, const std::string& skin);
    // Forgets every figure.
    void Dispose() override;

    // The path without its last "/" part; a path without "/" is its own prefix.
    static std::string SkinPrefix(const std::string& skinPath);

private:
    void UpdateSkin(Figure* figure, const std::vector<std::string>& skinPaths);
    void UpdateSkin(Figure* figure, const SkinMap& skins);
    static void ShowSetupPose(Figure* figure);

    // Figures by identity, never by address: a figure that has gone is forgotten, so a new figure
    // where it was starts out untracked.
    struct Tracked {
        std::weak_ptr<const void> identity;
        SkinMap skins;
    };
    Tracked* Find(Figure* figure);
    const Tracked* Find(Figure* figure) const;

    std::vector<Tracked> trackedSkeletons;
};

} // namespace game

/*
 * Turns placement and location names into shared objects and picks the ad unit id that belongs to
 * a placement on the running platform. Two tables, one for placements and one for the older
 * locations, are built on first use with their built-in names and then take in each new name they
 * are asked for. A unit id lookup first resolves the name to a placement, then reads the caller's
 * default id or searches the caller's custom table by name. The tables hold names only; the ids
 * come from the settings records passed in. Neither table takes a lock.
 */
#include "services/ads/AdPlacement.h"

#include "blueprint/converters/NumberText.h"
#include "foundation/collections/OrderedMap.h"
#include "platform/engine/Application.h"

namespace services {

namespace {

// Placements are created on the main thread only; the registry only grows.
struct PlacementRegistry {
    foundation::OrderedMap<std::string, std::shared_ptr<AdPlacement>> sCustomPlacements;
    // Kept outside the map, so Find with an empty name gives null and a walk over the map never
    // meets the default.
    std::shared_ptr<AdPlacement> defaultPlacement = std::make_shared<AdPlacement>("");

    // An empty name yields a fresh placement that is not registered, which keeps the map free of
    // an empty key.
    std::shared_ptr<AdPlacement> Create(const std::string& name) {
        auto p = std::make_shared<AdPlacement>(name);
        if (!name.empty()) {
            // Replacing keeps the name's place in the registration order.
            sCustomPlacements.insert_or_assign(name, p);
        }
        return p;
    }

    static PlacementRegistry& Get() {
        static PlacementRegistry* registry = [] {
            // Filled through r, not through Get: calling Get while its own static is still being
            // initialised would re-enter that initialisation, which is undefined.
            auto* r = new PlacementRegistry();
            for (const char* name : {"Startup", "Home_Screen", "Main_Menu", "Game_Screen", "Achievements", "Level_Start",
                                     "Level_Complete", "Turn_Complete", "Quests", "Pause", "IAP_Store", "Item_Store",
                                     "Game_Over", "Leaderboard", "Settings", "Quit"})
                r->Create(name);
            return r;
        }();
        return *registry;
    }

    AdPlacementPtr Find(const std::string& name) {
        auto it = sCustomPlacements.find(name);
        return it == sCustomPlacements.end() ? nullptr : it->second;
    }
};

} // namespace

// Stands outside the unnamed namespace because AdLocation names it as a friend, and it needs that
// friendship to reach the protected constructor.
struct AdLocationTable {
    foundation::OrderedMap<std::string, std::shared_ptr<AdLocation>> map;
    std::shared_ptr<AdLocation> defaultLocation;

    static AdLocationTable& Get() {
        static AdLocationTable* table = [] {
            auto* t = new AdLocationTable();
            for (const char* name : {"Default", "Startup", "Home Screen", "Main Menu", "Game Screen", "Achievements", "Quests",
                                     "Pause", "Level Start", "Level Complete", "Turn Complete", "IAP Store", "Item Store",
                                     "Game Over", "Leaderboard", "Settings", "Quit"}) {
                // make_shared could not call the protected constructor, hence the plain new.
                std::shared_ptr<AdLocation> l(new AdLocation(name));
                t->map.insert_or_assign(name, l);
                // The first name in the list becomes the default, so "Default" must stay at the
                // front.
                if (!t->defaultLocation) t->defaultLocation = l;
            }
            return t;
        }();
        return *table;
    }
};

std::string CrossPlatformId::Id() const {
    // Any platform other than the iPhone player gets the Android id. The calls are virtual, so an
    // AdId answers with its trimmed texts.
    return platform::Application::platform() == platform::RuntimePlatform::IPhonePlayer ? IosId() : AndroidId();
}

std::string AdId::IosId() const { return std::string(blueprint::TrimWhiteSpace(mIosId)); }
std::string AdId::AndroidId() const { return std::string(blueprint::TrimWhiteSpace(mAndroidId)); }
std::string_view AdId::IdView() const {
    // Views the stored member itself; a view of what IosId() or AndroidId() returns would dangle,
    // as those are temporaries. The platform choice must stay the same as in Id.
    return blueprint::TrimWhiteSpace(platform::Application::platform() == platform::RuntimePlatform::IPhonePlayer ? mIosId : mAndroidId);
}

std::shared_ptr<AdLocation> AdLocation::Default() { return AdLocationTable::Get().defaultLocation; }

std::shared_ptr<AdLocation> AdLocation::LocationFromName(const std::string& name) {
    if (name.empty()) return Default();
    auto& table = AdLocationTable::Get();
    auto it = table.map.find(name);
    if (it != table.map.end()) return it->second;
    std::shared_ptr<AdLocation> l(new AdLocation(name));
    table.map.insert_or_assign(name, l);
    return l;
}

AdPlacementPtr AdPlacement::Default() { return PlacementRegistry::Get().defaultPlacement; }
// This accessor and those below search by literal name on each call. The spelling, underscores
// included, must match the list in PlacementRegistry::Get, or the result is null.
AdPlacementPtr AdPlacement::Startup() { return PlacementRegistry::Get().Find("Startup"); }
AdPlacementPtr AdPlacement::HomeScreen() { return PlacementRegistry::Get().Find("Home_Screen"); }
AdPlacementPtr AdPlacement::MainMenu() { return PlacementRegistry::Get().Find("Main_Menu"); }
AdPlacementPtr AdPlacement::GameScreen() { return PlacementRegistry::Get().Find("Game_Screen"); }
AdPlacementPtr AdPlacement::Achievements() { return PlacementRegistry::Get().Find("Achievements"); }
AdPlacementPtr AdPlacement::LevelStart() { return PlacementRegistry::Get().Find("Level_Start"); }
AdPlacementPtr AdPlacement::LevelComplete() { return PlacementRegistry::Get().Find("Level_Complete"); }
AdPlacementPtr AdPlacement::TurnComplete() { return PlacementRegistry::Get().Find("Turn_Complete"); }
AdPlacementPtr AdPlacement::Quests() { return PlacementRegistry::Get().Find("Quests"); }
AdPlacementPtr AdPlacement::Pause() { return PlacementRegistry::Get().Find("Pause"); }
AdPlacementPtr AdPlacement::IAPStore() { return PlacementRegistry::Get().Find("IAP_Store"); }
AdPlacementPtr AdPlacement::ItemStore() { return PlacementRegistry::Get().Find("Item_Store"); }
AdPlacementPtr AdPlacement::GameOver() { return PlacementRegistry::Get().Find("Game_Over"); }
AdPlacementPtr AdPlacement::Leaderboard() { return PlacementRegistry::Get().Find("Leaderboard"); }
AdPlacementPtr AdPlacement::Settings() { return PlacementRegistry::Get().Find("Settings"); }
AdPlacementPtr AdPlacement::Quit() { return PlacementRegistry::Get().Find("Quit"); }

AdPlacementPtr AdPlacement::PlacementWithName(const std::string& name) {
    if (name.empty()) return Default();
    auto& registry = PlacementRegistry::Get();
    // Creating only after a failed search means a name keeps one shared object, so pointers handed
    // out earlier stay the registered ones.
    if (auto found = registry.Find(name)) return found;
    return registry.Create(name);
}

std::vector<AdPlacementPtr> AdPlacement::GetAllPlacements() {
    std::vector<AdPlacementPtr> all{Default()};
    for (auto& [name, p] : PlacementRegistry::Get().sCustomPlacements) all.push_back(p);
    return all;
}

std::vector<AdPlacementPtr> AdPlacement::GetCustomPlacements() {
    std::vector<AdPlacementPtr> all;
    for (auto& [name, p] : PlacementRegistry::Get().sCustomPlacements) all.push_back(p);
    return all;
}

std::string AdPlacement::GetPrintableName(const AdPlacement* placement) {
    if (!placement) return "null";
    // Compares names, not addresses, so a separately built placement with an empty name prints as
    // "[Default]" too.
    if (*placement == *Default()) return "[Default]";
    return placement->mName;
}

AdPlacementPtr AdLocationExtension::ToAdPlacement(const AdLocation& location) {
    // The default location has to be caught by address: its name is the text "Default", not empty,
    // and PlacementWithName would register a custom placement called that.
    if (&location == AdLocation::Default().get()) return AdPlacement::Default();
    return AdPlacement::PlacementWithName(location.ToString());
}

namespace {
// The result points into the table, so it holds only while that entry stays in place. A missing
// table and a missing entry both give null.
const AdId* FindAdId(const Dictionary_AdPlacement_AdId* dict, const AdPlacement& placement) {
    if (!dict) return nullptr;
    auto it = dict->find(placement);
    return it == dict->end() ? nullptr : &it->second;
}
} // namespace

std::string AdPlacementHelper::FindIdForPlacement(const Dictionary_AdPlacement_AdId* dict, const AdPlacement& placement) {
    const AdId* found = FindAdId(dict, placement);
    return found ? found->Id() : "";
}

// With place "" and a default id stored as " a1 ", id becomes "a1" and the result is true. With
// place "Shop" and no such entry in customIds, id is emptied and the result is false, even if a
// default id exists. Asking for an unknown name also registers it, so it shows up in
// GetAllPlacements afterwards.
bool AdPlacementHelper::TryGetPlacementId(const std::string& place, const AdId* defaultId,
                                          const Dictionary_AdPlacement_AdId* customIds, std::string& id) {
    auto placement = AdPlacement::PlacementWithName(place);
    if (*placement == *AdPlacement::Default()) {
        if (!defaultId) {
            id.clear();
            return false;
        }
        id.assign(defaultId->IdView());
    } else if (const AdId* found = FindAdId(customIds, *placement)) {
        // Written into the caller's text, which keeps its room: a check asked every frame makes none.
        id.assign(found->IdView());
    } else {
        // Wipes whatever an earlier call left in the caller's text, so a failed search cannot hand
        // on an old id.
        id.clear();
    }
    // Tests the trimmed text, so an entry that holds nothing but blanks counts as having no id.
    return !id.empty();
}

} // namespace services

// Ad placements and ad unit identifiers: the registry that turns a placement name into a
// placement, the identifier pair a unit id is stored in, and the rule that finds a placement's
// unit id for one ad format. A named placement never falls back to the default unit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe.hpp>

#include "services/config/SerializableDictionary.h"

namespace services {

// A pair of identifiers, one per platform; Id is the running platform's.
class CrossPlatformId {
public:
    std::string mIosId;
    std::string mAndroidId;

    CrossPlatformId() = default;
    CrossPlatformId(std::string iOSId, std::string androidId) : mIosId(std::move(iOSId)), mAndroidId(std::move(androidId)) {}
    virtual ~CrossPlatformId() = default;

    virtual std::string Id() const;
    virtual std::string IosId() const { return mIosId; }
    virtual std::string AndroidId() const { return mAndroidId; }

    std::string ToString() const { return Id(); }
    // The hash of Id, so that ids equal by Equals hash alike whatever their stored texts.
    size_t GetHashCode() const { return std::hash<std::string>()(Id()); }
    bool Equals(const CrossPlatformId& other) const { return Id() == other.Id(); }
    friend bool operator==(const CrossPlatformId& a, const CrossPlatformId& b) { return a.Equals(b); }

    BOOST_DESCRIBE_CLASS(CrossPlatformId, (), (mIosId, mAndroidId), (), ())
};

// A unit id: reads its texts without surrounding blanks, so its Id is never null.
class AdId : public CrossPlatformId {
public:
    using CrossPlatformId::CrossPlatformId;
    std::string IosId() const override;
    std::string AndroidId() const override;
    // Id without a copy: the running platform's text without surrounding blanks, valid while the
    // id is unchanged.
    std::string_view IdView() const;

    BOOST_DESCRIBE_CLASS(AdId, (CrossPlatformId), (), (), ())
};

struct CrossPlatformIdHash {
    size_t operator()(const CrossPlatformId& id) const { return id.GetHashCode(); }
};

// The older form of a placement, with spaced names; kept as the base of AdPlacement.
class AdLocation {
public:
    std::string name;

    AdLocation() = default;
    virtual ~AdLocation() = default;

    static std::shared_ptr<AdLocation> Default();
    // Default for an empty name, the known location of that name, else a new one that is kept.
    static std::shared_ptr<AdLocation> LocationFromName(const std::string& name);
    std::string ToString() const { return name; }

protected:
    explicit AdLocation(std::string locationName) : name(std::move(locationName)) {}
    friend struct AdLocationTable;
};

class AdPlacement;
using AdPlacementPtr = std::shared_ptr<const AdPlacement>;

class AdPlacement : public AdLocation {
public:
    std::string mName;

    AdPlacement() = default;
    // A plain placement value, not entered into the registry (what a stored table's key reads as).
    explicit AdPlacement(std::string placementName) : AdLocation(placementName), mName(std::move(placementName)) {}

    const std::string& Name() const { return mName; }
    std::string ToString() const { return mName; }

    // Equal when both names are empty or the names are equal.
    bool Equals(const AdPlacement& other) const { return mName == other.mName; }
    friend bool operator==(const AdPlacement& a, const AdPlacement& b) { return a.Equals(b); }

    static AdPlacementPtr Default();
    static AdPlacementPtr Startup();
    static AdPlacementPtr HomeScreen();
    static AdPlacementPtr MainMenu();
    static AdPlacementPtr GameScreen();
    static AdPlacementPtr Achievements();
    static AdPlacementPtr LevelStart();
    static AdPlacementPtr LevelComplete();
    static AdPlacementPtr TurnComplete();
    static AdPlacementPtr Quests();
    static AdPlacementPtr Pause();
    static AdPlacementPtr IAPStore();
    static AdPlacementPtr ItemStore();
    static AdPlacementPtr GameOver();
    static AdPlacementPtr Leaderboard();
    static AdPlacementPtr Settings();
    static AdPlacementPtr Quit();

    // Default for an empty name; the registered placement of that name; else a new one, registered.
    static AdPlacementPtr PlacementWithName(const std::string& name);
    // Default, then every registered placement in registration order.
    static std::vector<AdPlacementPtr> GetAllPlacements();
    static std::vector<AdPlacementPtr> GetCustomPlacements();
    // "null", "[Default]" or the name.
    static std::string GetPrintableName(const AdPlacement* placement);

    BOOST_DESCRIBE_CLASS(AdPlacement, (), (mName), (), ())
};

struct AdPlacementHash {
    size_t operator()(const AdPlacement& p) const { return std::hash<std::string>()(p.mName); }
};

namespace AdLocationExtension {
AdPlacementPtr ToAdPlacement(const AdLocation& location);
}

struct BannerSize {
    int32_t width = 0;
    int32_t height = 0;
    BannerSize() = default;
    BannerSize(int32_t w, int32_t h) : width(w), height(h) {}
    friend bool operator==(const BannerSize& a, const BannerSize& b) { return a.width == b.width && a.height == b.height; }
};
BOOST_DESCRIBE_STRUCT(BannerSize, (), (width, height))

struct CustomCappingTime {
    int32_t IosCapping = 0;
    int32_t AndroidCapping = 0;
    CustomCappingTime() = default;
    CustomCappingTime(int32_t iosCapping, int32_t androidCapping) : IosCapping(iosCapping), AndroidCapping(androidCapping) {}
    int32_t GetCappingTime() const { return AndroidCapping; }
};
BOOST_DESCRIBE_STRUCT(CustomCappingTime, (), (IosCapping, AndroidCapping))

using Dictionary_AdPlacement_AdIdBase = SerializableDictionary<AdPlacement, AdId, AdPlacementHash>;
class Dictionary_AdPlacement_AdId : public Dictionary_AdPlacement_AdIdBase {
public:
    using Dictionary_AdPlacement_AdIdBase::Dictionary_AdPlacement_AdIdBase;
    BOOST_DESCRIBE_CLASS(Dictionary_AdPlacement_AdId, (Dictionary_AdPlacement_AdIdBase), (), (), ())
};

using StringAdIdSerializableDictionaryBase = SerializableDictionary<std::string, AdId>;
class StringAdIdSerializableDictionary : public StringAdIdSerializableDictionaryBase {
public:
    using StringAdIdSerializableDictionaryBase::StringAdIdSerializableDictionaryBase;
    BOOST_DESCRIBE_CLASS(StringAdIdSerializableDictionary, (StringAdIdSerializableDictionaryBase), (), (), ())
};

namespace AdPlacementHelper {
// The unit id of one format for a placement name: the default unit for the default placement,
// the custom table's entry for a named one; true when the id is not empty.
bool TryGetPlacementId(const std::string& place, const AdId* defaultId, const Dictionary_AdPlacement_AdId* customIds,
                       std::string& id);
std::string FindIdForPlacement(const Dictionary_AdPlacement_AdId* dict, const AdPlacement& placement);
} // namespace AdPlacementHelper

} // namespace services

// Ids as keys of the standard unordered containers.
template <>
struct std::hash<services::CrossPlatformId> : services::CrossPlatformIdHash {};
template <>
struct std::hash<services::AdId> : services::CrossPlatformIdHash {};

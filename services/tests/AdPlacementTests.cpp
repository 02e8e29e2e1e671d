/*
 * Pins down the value types that the ad settings are built from and the way they survive storage.
 * Placement names resolve to shared objects, ids are trimmed and compared by the text of the
 * running platform, and tables keyed by placements or positions go to JSON text and back. Cases
 * that parse a whole configuration or load an asset register the types first. The running
 * platform, the engine's objects and the resource root are process-wide, so a case that changes
 * one of them puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <unordered_map>
#include <unordered_set>

#include "ServicesTestSupport.h"

#include "platform/core/Json.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "services/ads/AdSettings.h"
#include "services/ads/AdSignals.h"
#include "services/ads/AdViews.h"
#include "services/config/SerializableDictionaries.h"
#include "services/config/StrongToWeakDictionary.h"
#include "services/remoteconfig/RemoteConfigSetting.h"

using namespace services;

namespace {

TEST(AdPlacements, NamesResolveToOnePlacementEach) {
    // An empty name is not a placement of its own: it resolves to the default one.
    EXPECT_EQ(AdPlacement::PlacementWithName(""), AdPlacement::Default());
    auto first = AdPlacement::PlacementWithName("placement_test_unique");
    // Both sides are handles, so equality here means the same object was returned twice, not
    // merely two placements with equal names.
    EXPECT_EQ(AdPlacement::PlacementWithName("placement_test_unique"), first);
    EXPECT_EQ(AdPlacement::PlacementWithName("Home_Screen"), AdPlacement::HomeScreen());
    auto all = AdPlacement::GetAllPlacements();
    // A lower bound rather than an exact count, so placements made from names elsewhere in the
    // process do not break it. The fixed positions checked below end at index 16.
    ASSERT_GE(all.size(), 18u);
    EXPECT_EQ(all[0], AdPlacement::Default());
    EXPECT_EQ(all[1]->Name(), "Startup");
    EXPECT_EQ(all[16]->Name(), "Quit");
    // The custom list leaves out the default placement, so it begins with what is entry 1 of the
    // full list.
    EXPECT_EQ(AdPlacement::GetCustomPlacements().front()->Name(), "Startup");
    EXPECT_EQ(AdPlacement::GetPrintableName(nullptr), "null");
    EXPECT_EQ(AdPlacement::GetPrintableName(AdPlacement::Default().get()), "[Default]");
    EXPECT_EQ(AdPlacement::GetPrintableName(first.get()), "placement_test_unique");
    // The older spaced names become placements of their own.
    EXPECT_EQ(AdLocationExtension::ToAdPlacement(*AdLocation::LocationFromName("Home Screen"))->Name(), "Home Screen");
    EXPECT_EQ(AdLocationExtension::ToAdPlacement(*AdLocation::LocationFromName("")), AdPlacement::Default());
}

// An empty place name reads only the default id, and a named place reads only its own table entry.
// "replay_button" has no entry and fails even though a default id is given, so callers that want a
// fallback must make it themselves.
TEST(AdPlacements, UnitIdsComeFromTheDefaultOrTheNamedPlacementsOwnEntry) {
    Dictionary_AdPlacement_AdId table;
    table.insert_or_assign(AdPlacement("back_button"), AdId("", " back-unit "));
    // Three spaces trim to an empty id, so this entry exists in the table but counts as not found.
    table.insert_or_assign(AdPlacement("blank_entry"), AdId("", "   "));
    AdId defaultId("", "default-unit");
    struct Case {
        const char* place;
        const AdId* defaultId;
        const Dictionary_AdPlacement_AdId* custom;
        bool found;
        const char* id;
    };
    for (Case c : {Case{"", &defaultId, &table, true, "default-unit"}, Case{"", nullptr, &table, false, ""},
                   Case{"back_button", &defaultId, &table, true, "back-unit"},
                   Case{"replay_button", &defaultId, &table, false, ""}, Case{"back_button", &defaultId, nullptr, false, ""},
                   Case{"blank_entry", &defaultId, &table, false, ""}}) {
        SCOPED_TRACE(c.place);
        // The output starts with a wrong value to show that a failed lookup clears it to empty
        // instead of leaving the caller's old text.
        std::string id = "stale";
        EXPECT_EQ(AdPlacementHelper::TryGetPlacementId(c.place, c.defaultId, c.custom, id), c.found);
        EXPECT_EQ(id, c.id);
    }
}

TEST(AdPlacements, IdsAndSizesCompareByValue) {
    // The iOS text comes first and the Android text second; spaces, tabs and newlines around
    // either are removed on construction.
    AdId padded(" ios ", "\tandroid \n");
    EXPECT_EQ(padded.AndroidId(), "android");
    EXPECT_EQ(padded.IosId(), "ios");
    // The id is the text of the running platform, which is Android here.
    EXPECT_EQ(padded.Id(), "android");
    EXPECT_EQ(AdId().Id(), "");
    // Equality looks only at the running platform's text, so "a" against "b" in the iOS part makes
    // no difference. Banner sizes, below, differ as soon as the heights do.
    EXPECT_TRUE(CrossPlatformId("a", "x") == CrossPlatformId("b", "x"));
    EXPECT_TRUE(BannerSize(320, 50) == BannerSize(320, 50));
    EXPECT_FALSE(BannerSize(320, 50) == BannerSize(320, 90));
    EXPECT_EQ(CustomCappingTime(3, 7).GetCappingTime(), 7);
}

TEST(AdPlacements, IdsHashAsTheirIdAndServeAsUnorderedKeys) {
    // The hash is that of the id text alone. It must use the same text as equality, or equal ids
    // could land in different buckets and lookups would miss them.
    EXPECT_EQ(CrossPlatformId("a", "x").GetHashCode(), std::hash<std::string>()("x"));
    // Equal ids hash alike, however their texts are stored.
    EXPECT_EQ(std::hash<AdId>()(AdId(" a ", " x ")), std::hash<CrossPlatformId>()(CrossPlatformId("b", "x")));

    // Three ids go in and two stay: "x" and " x " are equal after trimming despite their different
    // iOS texts, while "y" is an id of its own.
    std::unordered_set<AdId> units{AdId("i", "x"), AdId("j", " x "), AdId("i", "y")};
    EXPECT_EQ(units.size(), 2u);
    std::unordered_map<CrossPlatformId, int> slots{{CrossPlatformId("i", "x"), 1}};
    EXPECT_EQ(slots.count(CrossPlatformId("other", "x")), 1u);
    EXPECT_EQ(slots.count(CrossPlatformId("i", "z")), 0u);

    // On the other platform the other text is the id.
    auto running = platform::Application::platform();
    // Ids hash by the platform in force at the moment of the call. The two containers above were
    // filled under the old platform, so nothing may look into them after this switch.
    platform::Application::SetPlatform(platform::RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(CrossPlatformId("a", "x").GetHashCode(), std::hash<std::string>()("a"));
    // The Android texts differ, but the iOS text "i" is now the id, so the second entry is a
    // duplicate.
    EXPECT_EQ(std::unordered_set<AdId>({AdId("i", "x"), AdId("i", "y")}).size(), 1u);
    // Left switched, later cases that expect the Android text would read the iOS one.
    platform::Application::SetPlatform(running);
}

TEST(AdVocabulary, NativeViewCopiesKeepTheReferencesAndAViewEndsItsScreenSubscription) {
    platform::Engine::Reset();
    auto& holder = platform::GameObject::Create("NativeAd");
    auto view = holder.AddComponent<NativeAdsView>();
    // The two images sit on objects of their own while the collider sits on the view's object.
    // That decides how a copy treats them: outside references are kept, inside ones are redirected
    // to the copy.
    view->iconImage = platform::GameObject::Create("Icon").AddComponent<platform::ui::RawImage>();
    view->adChoicesImage = platform::GameObject::Create("AdChoices").AddComponent<platform::ui::RawImage>();
    view->colliders = {holder.AddComponent<platform::BoxCollider2D>()};
    view->isInit = true;
    int ended = 0;
    view->changeScreenDisposable = platform::Subscription([&] { ++ended; });

    auto copy = platform::Instantiate(*view);
    EXPECT_EQ(copy->iconImage, view->iconImage);
    EXPECT_EQ(copy->adChoicesImage, view->adChoicesImage);
    // References into the copied object follow the copy.
    EXPECT_EQ(copy->colliders, (std::vector{copy->gameObject().GetComponent<platform::BoxCollider2D>()}));
    EXPECT_TRUE(copy->isInit);
    EXPECT_FALSE(copy->changeScreenDisposable.Active());  // the original's to end, once
    // The copy goes first, so a subscription wrongly shared with it would already show in the
    // counter. Only the original's destruction may raise it, and only to 1.
    platform::DestroyImmediate(copy->gameObject());
    EXPECT_EQ(ended, 0);
    platform::DestroyImmediate(holder);
    EXPECT_EQ(ended, 1);
    platform::Engine::Reset();
}

// The three-argument form leaves the optional source fields absent rather than empty, and the
// revenue at zero US dollars.
TEST(AdVocabulary, AdInfoAndSignalsDefaults) {
    AdInfo info("p", "u", "Interstitial");
    EXPECT_FALSE(info.AdSource.has_value());
    EXPECT_FALSE(info.AdSourceUnitId.has_value());
    EXPECT_EQ(info.Value, 0.0);
    EXPECT_EQ(info.Currency, "USD");
    EXPECT_FALSE(InterstitialAdEligibleSignal("x").AdInfo.has_value());
    EXPECT_EQ(RewardedAdShowFailedSignal("u", "m", info).Message(), "m");
}

TEST(StorableMaps, ATableStoredAndReadBackHoldsItsEntriesAndDropsTheArrays) {
    servicestest::RegisterAllTypes();
    ThirdPartiesConfig config;
    auto appLovin = std::make_shared<AppLovinSettings>();
    appLovin->mCustomInterstitialAdIds = std::make_shared<Dictionary_AdPlacement_AdId>();
    appLovin->mCustomInterstitialAdIds->insert_or_assign(AdPlacement("a"), AdId("", "unit-a"));
    appLovin->mCustomInterstitialAdIds->insert_or_assign(AdPlacement("b"), AdId("", "unit-b"));
    appLovin->mMRECAdIds = std::make_shared<Dictionary_AdViewPosition_AdId>();
    appLovin->mMRECAdIds->insert_or_assign(AdViewPosition::Centered, AdId("", "m"));
    // The configuration brings its own advertising settings object; the AppLovin part and its two
    // tables have to be created here.
    config.mAdvertisingSettings->mAppLovin = appLovin;
    auto text = platform::ToJsonText(config);
    std::shared_ptr<ThirdPartiesConfig> back;
    platform::FromJsonText(text, back);
    auto& table = *back->AdSettings()->AppLovin()->CustomInterstitialAdIds();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at(AdPlacement("a")).Id(), "unit-a");
    EXPECT_EQ(table.begin()->first.Name(), "a");
    // The key and value arrays are only the stored form. Once the map is rebuilt they are dropped,
    // so the map is the single holder of the entries.
    EXPECT_FALSE(table.keys.has_value());
    EXPECT_FALSE(table.values.has_value());
    EXPECT_EQ(back->AdSettings()->AppLovin()->MRECAdIds()->at(AdViewPosition::Centered).Id(), "m");
}

TEST(StorableMaps, ArraysOfDifferentLengthsLeaveTheMapAndARepeatedKeyKeepsTheLaterValue) {
    StringStringSerializableDictionary map;
    map.insert_or_assign("kept", "1");
    // Two keys against one value cannot be paired, so the input is refused as a whole and the
    // earlier entry stays.
    platform::FromJsonText(R"({"keys": ["a", "b"], "values": ["1"]})", map);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at("kept"), "1");
    // With equal lengths the map is replaced, so "kept" goes. The pairs are then applied in order:
    // "a" gets "1", then "2", leaving one entry.
    platform::FromJsonText(R"({"keys": ["a", "a"], "values": ["1", "2"]})", map);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at("a"), "2");
}

struct IntHolder : Storage<int> {};
// The data member is inherited from Storage but listed here directly, which puts it at the top
// level of the holder's JSON.
BOOST_DESCRIBE_STRUCT(IntHolder, (), (data))
using HolderMapBase = SerializableHolderDictionary<std::string, int, IntHolder>;
struct HolderMap : HolderMapBase {
    BOOST_DESCRIBE_CLASS(HolderMap, (HolderMapBase), (), (), ())
};

TEST(StorableMaps, TheHolderFormStoresEachValueInItsOwnHolder) {
    HolderMap map;
    map.insert_or_assign("x", 5);
    auto text = platform::ToJsonText(map);
    EXPECT_NE(text.find(R"({"data":5})"), std::string::npos) << text;
    HolderMap back;
    platform::FromJsonText(text, back);
    EXPECT_EQ(back.at("x"), 5);
    // Absent input gives an absent result, not an empty list.
    auto keys = SerializableKeyValuePairExtension::Keys<std::string, int>(std::nullopt);
    EXPECT_FALSE(keys.has_value());
}

TEST(StorableMaps, AWeakMapForgetsValuesWhoseOwnersLetGo) {
    StrongToWeakDictionary<std::string, int> map;
    auto kept = std::make_shared<int>(1);
    map.Add("kept", kept);
    // The temporary is the value's only owner, so the entry is dead as soon as this statement
    // ends.
    map.Put("gone", std::make_shared<int>(2));
    // A null stored on purpose differs from a value that has died: its lookup succeeds and yields
    // null, while the dead one's fails.
    map.Put("none", nullptr);
    std::shared_ptr<int> value;
    EXPECT_TRUE(map.TryGetValue("kept", value));
    EXPECT_EQ(*value, 1);
    EXPECT_FALSE(map.TryGetValue("gone", value));
    EXPECT_TRUE(map.TryGetValue("none", value));
    EXPECT_EQ(value, nullptr);
    EXPECT_THROW(map.Add("kept", kept), std::invalid_argument);
    // "kept" and "none" are listed; the dead "gone" is passed over.
    EXPECT_EQ(map.Pairs().size(), 2u);
    map.Remove("absent");
    EXPECT_EQ(map.Count(), 2u);  // the dead entry was culled
}

TEST(AdConfigurationAssets, ThePackagedAssetsLoadByResourcePath) {
    servicestest::RegisterAllTypes();
    // Another case may have pointed the resources at a folder of its own, so the root is reset
    // before the packaged assets are looked up.
    platform::Resources::Reset();
    auto config = platform::Resources::Load<ThirdPartiesConfig>(ThirdPartiesConfig::ResourcePath);
    ASSERT_TRUE(config);
    ASSERT_TRUE(config->AdSettings()->AppLovin());
    EXPECT_EQ(config->AdSettings()->AppLovin()->SDKKey(), "");  // a setting, empty unless given
    EXPECT_FALSE(config->AdSettings()->AppLovin()->DefaultInterstitialAdId()->Id().empty());
    auto setting = platform::Resources::Load<RemoteConfigSetting>(RemoteConfigSetting::ResourcePath);
    ASSERT_TRUE(setting);
    EXPECT_EQ(setting->AdsRemoteConfigs().size(), 23u);
    platform::Resources::Reset();
}

} // namespace

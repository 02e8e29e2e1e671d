/*
 * Tests the asset library's bookkeeping: which keys are loading, which are loaded, and which
 * scene's list will release them. A request puts a key among the loading ones, completion some
 * frames later moves it to the loaded ones and may add it to a scene's list, and a release or a
 * scene clean-up takes it out again. The tests therefore alternate between requests and Frames(),
 * and check the maps, the handles and the captured console in between. Later groups cover loading
 * by label, where entries are filed under guids, and references that yield a component of a new
 * instance.
 */
#include <gtest/gtest.h>

#include "GameAssetsFixture.h"
#include "foundation/assets/ComponentReference.h"
#include "foundation/assets/LoadAssetsByLabelOperation.h"
#include "platform/engine/Resources.h"
#include "foundation/utility/Exceptions.h"

using namespace platform;
using namespace foundation;
using namespace assetstest;

using Strings = std::vector<std::string>;

TEST_F(GameAssetsTest, TwoLoadsOfOneKeyShareOneLoadTrackedOnceWithTheFirstArguments) {
    auto first = assets->LoadAssetAsync<Clip>("a", true, "S1");
    auto second = assets->LoadAssetAsync<Clip>("a", false, "S2");
    // The second request joins the load already out, so its false flag and its "S2" have no
    // effect.
    EXPECT_EQ(first, second);
    EXPECT_EQ(AssetSystem::LoadCount("a"), 1);
    EXPECT_TRUE(assets->GetLoadingAssets().contains("a"));
    Frames();
    EXPECT_EQ(second.Result()->name, "a");
    EXPECT_EQ(Tracked("S1"), Strings{"a"});
    EXPECT_TRUE(Tracked("S2").empty());
    EXPECT_TRUE(assets->GetLoadingAssets().empty());
    EXPECT_TRUE(assets->LoadedAssets().contains("a"));

    // A loaded key is served from the cache: no load, no tracking.
    auto third = assets->LoadAssetAsync<Clip>("a", true, "S3");
    EXPECT_EQ(third, first);
    EXPECT_TRUE(third.IsDone());
    EXPECT_EQ(AssetSystem::LoadCount("a"), 1);
    EXPECT_TRUE(Tracked("S3").empty());
}

TEST_F(GameAssetsTest, TrackingFollowsTheFirstRequestAndTheSceneActiveAtCompletion) {
    assets->LoadAssetAsync<Clip>("a", false);
    Frames();
    // The key is loaded by now, so asking for tracking at this point changes nothing.
    assets->LoadAssetAsync<Clip>("a", true);
    Frames();
    EXPECT_TRUE(assets->AssetsAutoUnloadByScene().empty());

    // No target scene is named, so the list is chosen when the load completes: "Other" is active
    // then, although "Base" was when the load was requested.
    assets->LoadAssetAsync<Clip>("b");
    SceneManager::LoadScene("Other");
    Frames();
    EXPECT_EQ(Tracked("Other"), Strings{"b"});
    EXPECT_TRUE(Tracked("Base").empty());
}

TEST_F(GameAssetsTest, ReleaseWarnsForKeysItDoesNotHold) {
    assets->ReleaseAsset("nothing");
    EXPECT_TRUE(console.Contains(NotHeld("nothing")));

    auto handle = assets->LoadAssetAsync<Clip>("a");
    Frames();
    console.Clear();
    assets->ReleaseAsset("a");
    // Releasing ends the handle itself, so a copy kept by a caller becomes invalid too.
    EXPECT_FALSE(handle.IsValid());
    EXPECT_TRUE(console.Entries().empty());
    assets->ReleaseAsset("a");
    // The first release took the key out, so only the second one warns.
    EXPECT_EQ(console.Texts(LogType::Warning), Strings{NotHeld("a")});
}

TEST_F(GameAssetsTest, AKeyReleasedWhileLoadingIsNotCachedWhenItsLoadCompletes) {
    auto handle = assets->LoadAssetAsync<Clip>("a", true, "S");
    assets->ReleaseAsset("a");
    EXPECT_FALSE(handle.IsValid());
    EXPECT_TRUE(assets->GetLoadingAssets().empty());
    // Lets the abandoned load finish; its completion must not bring the key back into the cache or
    // a scene's list.
    Frames();
    EXPECT_FALSE(assets->LoadedAssets().contains("a"));
    EXPECT_TRUE(Tracked("S").empty());

    // Released and asked for again while the first load is still out: the second load is the one kept.
    AssetSystem::SetCompletionDelayFrames(2);
    auto first = assets->LoadAssetAsync<Clip>("b");
    assets->ReleaseAsset("b");
    // The first load of "b" takes two frames and the second three, so the abandoned one completes
    // while its successor is still loading.
    AssetSystem::SetCompletionDelayFrames(3);
    auto second = assets->LoadAssetAsync<Clip>("b");
    Frames(2);
    EXPECT_TRUE(first.IsDone());
    EXPECT_FALSE(assets->LoadedAssets().contains("b"));
    // The first completion arrived under the same key but with another handle, so it must leave
    // the second load's entry alone.
    EXPECT_EQ(assets->GetLoadingAssets().at("b"), second.Untyped());
    Frames();
    EXPECT_EQ(assets->LoadedAssets().at("b"), second.Untyped());
}

TEST_F(GameAssetsTest, AHandleOfTheWrongTypeIsLoggedForgottenAndEmpty) {
    assets->LoadAssetAsync<Clip>("a");
    // The key is already loading as a Clip, so the shared handle cannot serve a TextAsset. The
    // mismatch also removes the entry of the Clip load.
    auto wrong = assets->LoadAssetAsync<TextAsset>("a");
    EXPECT_FALSE(wrong.IsValid());
    auto errors = console.Texts(LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 tests for a prefix; the rest of the message is left open.
    EXPECT_EQ(errors[0].rfind("Unable to load load assets a, error: ", 0), 0u) << errors[0];
    EXPECT_TRUE(assets->GetLoadingAssets().empty());
    // The empty handle can still be awaited, and the failure then surfaces as an exception.
    EXPECT_THROW(wrong.Task().Result(), AssetOperationException);
}

TEST_F(GameAssetsTest, AFailedLoadIsCachedLikeAnyOther) {
    auto missing = assets->LoadAssetAsync<Clip>("missing");
    Frames();
    EXPECT_EQ(missing.Status(), AsyncOperationStatus::Failed);
    EXPECT_TRUE(assets->LoadedAssets().contains("missing"));
    // Asking again returns the same failed handle, so a repeated request is no retry.
    EXPECT_EQ(assets->LoadAssetAsync<Clip>("missing"), missing);
}

TEST_F(GameAssetsTest, UnloadUnusedAssetsWithoutAListCompletesAtOnce) {
    assets->LoadAssetAsync<Clip>("a");
    Frames();
    // An empty scene name and a scene without a list both have nothing to release; what other
    // scenes track stays loaded.
    EXPECT_TRUE(assets->UnloadUnusedAssets("").IsCompletedSuccessfully());
    EXPECT_TRUE(assets->UnloadUnusedAssets("Nowhere").IsCompletedSuccessfully());
    EXPECT_EQ(Tracked("Base"), Strings{"a"});
    EXPECT_TRUE(assets->LoadedAssets().contains("a"));
}

TEST_F(GameAssetsTest, ASceneCleanUpUnloadsTheSceneReleasesItsAssetsAndForgetsIt) {
    auto scene = assets->LoadSceneAsync("X", LoadSceneMode::Additive);
    auto clip = assets->LoadAssetAsync<Clip>("a", true, "X");
    // Names no target scene, so "X" does not track it and the clean-up must leave it alone.
    auto other = assets->LoadAssetAsync<Clip>("b");
    Frames(2);
    ASSERT_TRUE(SceneManager::GetSceneByName("X").IsValid());
    EXPECT_TRUE(assets->LoadedScenes().contains("X"));
    auto tracked = Tracked("X");
    // Sorted because the order in which the two loads complete is not part of what is tested.
    std::sort(tracked.begin(), tracked.end());
    // The scene's own key stands in its list beside the asset, which is how the clean-up comes to
    // unload the scene as well.
    EXPECT_EQ(tracked, (Strings{"X", "a"}));

    auto cleanUp = assets->UnloadUnusedAssets("X");
    EXPECT_FALSE(cleanUp.IsCompleted());  // waits for the scene to go
    Frames(2);
    ASSERT_TRUE(cleanUp.IsCompletedSuccessfully());
    EXPECT_FALSE(SceneManager::GetSceneByName("X").IsValid());
    EXPECT_FALSE(scene.IsValid());
    EXPECT_FALSE(clip.IsValid());
    EXPECT_TRUE(other.IsValid());
    EXPECT_FALSE(assets->LoadedScenes().contains("X"));
    EXPECT_FALSE(assets->LoadedAssets().contains("a"));
    // Looks in the map directly because Tracked() gives an empty list for a missing entry too; the
    // entry itself has to be gone.
    EXPECT_TRUE(assets->AssetsAutoUnloadByScene().find("X") == assets->AssetsAutoUnloadByScene().end());
    EXPECT_TRUE(console.Texts(LogType::Warning).empty());
}

TEST_F(GameAssetsTest, AFailingSceneUnloadFailsTheCleanUpAndKeepsTheList) {
    assets->LoadSceneAsync("X");  // single: the only scene, which cannot be unloaded
    Frames(2);
    auto cleanUp = assets->UnloadUnusedAssets("X");
    Frames(2);
    EXPECT_TRUE(cleanUp.IsFaulted());
    // The list survives the failure, so the key is still on record for a later clean-up.
    EXPECT_EQ(Tracked("X"), Strings{"X"});
}

TEST_F(GameAssetsTest, AKeyTrackedTwiceIsReleasedOnceAndWarnedOnce) {
    assets->LoadAssetAsync<Clip>("a", true, "S");
    Frames();
    // Releasing by hand leaves the key in the list of "S", so the reload below adds it a second
    // time.
    assets->ReleaseAsset("a");
    assets->LoadAssetAsync<Clip>("a", true, "S");
    Frames();
    EXPECT_EQ(Tracked("S"), (Strings{"a", "a"}));
    console.Clear();
    auto cleanUp = assets->UnloadUnusedAssets("S");
    // No scene is among the keys, so there is nothing to wait for and no frame is needed.
    EXPECT_TRUE(cleanUp.IsCompletedSuccessfully());
    // The first "a" in the list releases the asset; the second finds nothing held and gives the
    // one warning.
    EXPECT_EQ(console.Texts(LogType::Warning), Strings{NotHeld("a")});
    EXPECT_FALSE(assets->LoadedAssets().contains("a"));
}

TEST_F(GameAssetsTest, PreloadStartsEveryLoadAtOnceOrRefusesMissingKeys) {
    try {
        // A missing list and an empty one are refused with different exception types, both naming
        // the parameter.
        assets->PreloadAsync<Clip>("S", std::nullopt);
        FAIL();
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "keys");
    }
    try {
        assets->PreloadAsync<Clip>("S", Strings{});
        FAIL();
    } catch (const ArgumentException& e) {
        EXPECT_STREQ(e.what(), "keys");
    }

    auto handles = assets->PreloadAsync<Clip>("S", Strings{"c", "a", "b"});
    ASSERT_EQ(handles.size(), 3u);
    // All three loads are out before any frame has run, so none waits for another.
    EXPECT_EQ(assets->GetLoadingAssets().size(), 3u);
    Frames();
    // Handles come back in the order of the keys passed in, here "c", "a", "b".
    EXPECT_EQ(handles[0].Result()->name, "c");
    EXPECT_EQ(handles[2].Result()->name, "b");
    auto tracked = Tracked("S");
    std::sort(tracked.begin(), tracked.end());
    EXPECT_EQ(tracked, (Strings{"a", "b", "c"}));
}

TEST_F(GameAssetsTest, ForceLoadGivesTheAssetAtOnce) {
    // No frame is run in this test: the call itself has to finish the load. The second call finds
    // the asset in the cache, so the load count stays at 1.
    EXPECT_EQ(assets->ForceLoadAsset<Clip>("a")->name, "a");
    EXPECT_TRUE(assets->LoadedAssets().contains("a"));
    EXPECT_EQ(assets->ForceLoadAsset<Clip>("a")->name, "a");
    EXPECT_EQ(AssetSystem::LoadCount("a"), 1);
    EXPECT_EQ(assets->ForceLoadAsset<GameObject>("Card")->name(), "Card");
}

TEST_F(GameAssetsTest, ScenesUnloadByKeyAndUnknownKeysGiveAnEmptyHandle) {
    auto x = assets->LoadSceneAsync("X", LoadSceneMode::Additive);
    // Scenes share a pending load just as assets do.
    EXPECT_EQ(assets->LoadSceneAsync("X", LoadSceneMode::Additive), x);
    Frames(2);
    auto unloading = assets->UnloadSceneAsync("X");
    EXPECT_TRUE(unloading.IsValid());
    Frames(2);
    EXPECT_FALSE(SceneManager::GetSceneByName("X").IsValid());
    // The first unload already gave up the key, so this one warns as a release would and returns
    // an empty handle.
    EXPECT_FALSE(assets->UnloadSceneAsync("X").IsValid());
    EXPECT_TRUE(console.Contains(NotHeld("X")));

    assets->LoadAssetAsync<Clip>("a");
    Frames();
    // Here the key is held but belongs to a clip, not a scene, which gives a different message
    // from the unknown key above.
    EXPECT_FALSE(assets->UnloadSceneAsync("a").IsValid());
    EXPECT_TRUE(console.Contains("[GameAssets] Unable to Unload Scene a"));
}

TEST_F(GameAssetsTest, ReferencesAreCheckedBeforeTheyLoadOrRelease) {
    try {
        // The check happens in the call itself, so the exception is thrown at once rather than
        // stored in a handle.
        assets->LoadAssetAsync<Clip>(AssetReference("nope"));
        FAIL();
    } catch (const InvalidKeyException& e) {
        EXPECT_STREQ(e.what(), "RuntimeKey is not valid for '[nope]'.");
    }
    EXPECT_THROW(assets->ReleaseAsset(AssetReference("nope")), InvalidKeyException);

    std::string guid = AssetSystem::Catalog().Find("a")->guid;
    auto byReference = assets->LoadAssetAsync<Clip>(AssetReference(guid));
    Frames();
    EXPECT_EQ(byReference.Result()->name, "a");
    // A load through a reference is filed under the guid it carries, so that is the key to look up
    // or release.
    EXPECT_TRUE(assets->LoadedAssets().contains(guid));
}

TEST_F(GameAssetsTest, InstancesAndDownloads) {
    auto& parent = GameObject::Create("Parent");
    auto instance = assets->InstantiateAsync("Card", {1, 0, 0}, {}, &parent.transform());
    Frames();
    ASSERT_TRUE(instance.IsCompletedSuccessfully());
    // A Ref does not keep the object alive; it tests false once the object is destroyed, which the
    // check after the next frame relies on.
    Ref<GameObject> copy = instance.Result();
    EXPECT_EQ(copy->transform().parent(), &parent.transform());
    // True only for the instance the library made; the parent was created directly, so the library
    // declines it.
    EXPECT_TRUE(assets->DestroyGameObject(*copy));
    EXPECT_FALSE(assets->DestroyGameObject(parent));
    Frames();
    EXPECT_FALSE(copy);

    auto failing = assets->InstantiateAsync("missing", {}, {});
    Frames();
    // An unknown key faults the returned task; the call does not throw.
    EXPECT_TRUE(failing.IsFaulted());

    auto download = assets->DownloadDependenciesAsync(AssetLabelReference("pack"));
    Frames();
    // No asset in this fixture carries the "pack" label, and a download with nothing to fetch
    // still succeeds.
    EXPECT_EQ(download.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_TRUE(download.IsValid());  // the caller owns it
}

namespace {

// Counts the requests that reach the virtual overload. The using declaration is needed because an
// override hides the base's other overloads of the same name.
class CountingAssets : public GameAssets {
public:
    int loads = 0;
    using GameAssets::LoadAssetAsync;
    AssetHandle LoadAssetAsync(const AssetType& type, const std::string& key, bool isAutoUnload,
                               const std::string& targetScene) override {
        ++loads;
        return GameAssets::LoadAssetAsync(type, key, isAutoUnload, targetScene);
    }
};

} // namespace

TEST_F(GameAssetsTest, TheOverridableLoadServesTheOtherLoads) {
    CountingAssets counting;
    IGameAssets& library = counting;
    library.LoadAssetAsync<Clip>("a");
    library.ForceLoadAsset<Clip>("b");
    library.PreloadAsync<Clip>("S", Strings{"a", "c"});
    library.LoadAssetAsync<Clip>(AssetReference(AssetSystem::Catalog().Find("a")->guid));
    // One plain load, one forced, two preloaded and one by reference make 1 + 1 + 2 + 1 = 5.
    // Requests are counted rather than real loads, so "a" counts again in the preload.
    EXPECT_EQ(counting.loads, 5);
}

class LabelLoading : public GameAssetsTest {
protected:
    void SetUp() override {
        // Must come first: the base set-up clears the catalog and would wipe the clips registered
        // below.
        GameAssetsTest::SetUp();
        for (std::string key : {"p1", "p2", "p3"})
            AssetSystem::Catalog()
                .RegisterAsset<Clip>(key, [key] { return std::make_shared<Clip>(Clip{key}); })
                .Labels({"pack"});
    }
    // Label loads are filed under guids, so tests need them for lookups. The key must be
    // registered, since the result of Find is used unchecked.
    static std::string Guid(const std::string& key) { return AssetSystem::Catalog().Find(key)->guid; }
};

TEST_F(LabelLoading, LabelAssetsStandAsLoadingThenAsLoadedUnderTheirGuids) {
    // The delay applies to each of the two stages: two frames to find the locations, then two more
    // for the loads.
    AssetSystem::SetCompletionDelayFrames(2);
    auto label = assets->LoadAssetsByLabelAsync("pack");
    Frames(2);  // the locations are in, the three loads are out
    EXPECT_EQ(AssetSystem::LoadCount("p1") + AssetSystem::LoadCount("p2") + AssetSystem::LoadCount("p3"), 3);
    for (auto key : {"p1", "p2", "p3"}) EXPECT_TRUE(assets->GetLoadingAssets().contains(Guid(key))) << key;
    EXPECT_FALSE(label.IsDone());
    Frames(2);
    ASSERT_TRUE(label.IsDone());
    ASSERT_EQ(label.Result().size(), 3u);
    EXPECT_TRUE(assets->GetLoadingAssets().empty());
    for (int i = 0; i < 3; ++i) {
        std::string key = "p" + std::to_string(i + 1);
        // Results follow the order of registration, so index 0 is "p1" and index 2 is "p3".
        EXPECT_EQ(assets->LoadedAssets().at(Guid(key)), label.Result()[static_cast<size_t>(i)]);
        EXPECT_EQ(AssetHandleOf<Clip>(label.Result()[static_cast<size_t>(i)]).Result()->name, key);
    }
    // Later loads by identifier key come from the cache.
    EXPECT_EQ(assets->LoadAssetAsync<Clip>(Guid("p2")).Untyped(), label.Result()[1]);
    EXPECT_EQ(AssetSystem::LoadCount("p2"), 1);
}

TEST_F(LabelLoading, KeysTheLibraryHoldsKeepTheirHandle) {
    // Loaded before the label, so the library already holds this guid when the label's loads
    // finish.
    auto own = assets->LoadAssetAsync<Clip>(Guid("p1"));
    Frames();
    auto label = assets->LoadAssetsByLabelAsync("pack");
    Frames(3);
    ASSERT_TRUE(label.IsDone());
    EXPECT_EQ(assets->LoadedAssets().at(Guid("p1")), own.Untyped());
    // The label operation still has its own handle for "p1"; it just does not replace the one in
    // the map.
    EXPECT_NE(label.Result()[0], own.Untyped());
}

TEST_F(LabelLoading, ALabelCompletingFirstDoesNotFailTheLibrarysOwnLoad) {
    // The library's own load needs five frames, while the label needs one for each of its two
    // stages. After three frames only the label is done.
    AssetSystem::SetCompletionDelayFrames(5);
    auto own = assets->LoadAssetAsync<Clip>(Guid("p1"));
    AssetSystem::SetCompletionDelayFrames(1);
    auto label = assets->LoadAssetsByLabelAsync("pack");
    Frames(3);
    ASSERT_TRUE(label.IsDone());
    EXPECT_FALSE(own.IsDone());
    // The label's handle has taken the loaded entry although the library's own load of that guid
    // is still out.
    EXPECT_EQ(assets->LoadedAssets().at(Guid("p1")), label.Result()[0]);
    // Passes frame five, where the own load completes and finds its key already loaded. It must
    // succeed without an error and still leave the loading map.
    Frames(3);
    EXPECT_EQ(own.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_TRUE(console.Texts(LogType::Error).empty());
    EXPECT_FALSE(assets->GetLoadingAssets().contains(Guid("p1")));
}

TEST_F(LabelLoading, AGuidWithTwoLocationsAndAnEmptyLabelRegisterNothing) {
    // "twin" lacks the label but shares the guid of "p3", so that guid no longer names a single
    // asset. The label still returns "p3", but the library does not register it.
    AssetSystem::Catalog().RegisterAsset<Clip>("twin", [] { return std::make_shared<Clip>(); }).Guid(Guid("p3"));
    auto label = assets->LoadAssetsByLabelAsync("pack");
    auto empty = assets->LoadAssetsByLabelAsync("no such label");
    Frames(3);
    EXPECT_EQ(label.Result().size(), 3u);
    EXPECT_FALSE(assets->LoadedAssets().contains(Guid("p3")));
    EXPECT_TRUE(assets->LoadedAssets().contains(Guid("p1")));
    EXPECT_EQ(empty.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_TRUE(empty.Result().empty());
}

TEST_F(LabelLoading, WithoutMapsTheOperationRegistersNothingInTheLibrary) {
    // Null stands in for the library's two maps: the loads run as usual and only the registration
    // is left out.
    auto label = AssetSystem::StartOperation<std::vector<AssetHandle>>(
        std::make_shared<LoadAssetsByLabelOperation>(nullptr, nullptr, "pack"));
    Frames(3);
    EXPECT_EQ(label.Result().size(), 3u);
    EXPECT_TRUE(assets->LoadedAssets().empty());
}

TEST_F(GameAssetsTest, ComponentReferencesGiveTheComponentOfTheNewInstance) {
    ComponentReference<Tag> reference(AssetSystem::Catalog().Find("Card")->guid);
    auto& parent = GameObject::Create("Parent");
    auto tag = reference.InstantiateAsync(&parent.transform());
    Frames();
    ASSERT_TRUE(tag.Result());
    EXPECT_EQ(tag.Result()->value, 1);
    // Taken before the release, because the handle is invalid afterwards and could no longer lead
    // to the object.
    Ref<GameObject> copy(tag.Result()->gameObject());
    EXPECT_EQ(copy->transform().parent(), &parent.transform());
    reference.ReleaseInstance(tag);
    EXPECT_FALSE(tag.IsValid());
    Frames();
    EXPECT_FALSE(copy);

    struct Missing : Cloneable<Missing> {};
    ComponentReference<Missing> missing(AssetSystem::Catalog().Find("Card")->guid);
    auto none = missing.InstantiateAsync(Vector3{}, Vector3{});
    Frames();
    // A missing component is no failure: the operation succeeds with an empty result, so a caller
    // has to check the result as well as the status.
    EXPECT_EQ(none.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_FALSE(none.Result());
}

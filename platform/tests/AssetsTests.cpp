/*
 * Exercises the asset system end to end: catalog entries are registered, loads are started, frames
 * are run by hand, and the handles are checked for status, result and validity. A load started by
 * a test normally finishes when Frames() runs the main loop, so checks placed before that call see
 * the pending state and checks after it the finished one. The fixtures fill a catalog that is
 * emptied around each test. Later tests cover labels and GUIDs, custom and chained operations, and
 * scene loading and unloading.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "AssetsFixture.h"
#include "platform/assets/AssetReference.h"
#include "platform/async/Task.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Random.h"
#include "platform/core/Console.h"
#include "platform/engine/Resources.h"

using namespace platform;
using namespace assettest;

namespace {

// Plain asset type with no engine base. The fixture registers it with level 3, so a test that
// reads 3 knows the value came from the registered factory and not from the default of 0.
struct Settings {
    int level = 0;
};

// Component placed on the root of the card template. Tests load it by type from the template's key
// and look for it again on instances.
class Marker : public Cloneable<Marker> {
public:
    int value = 7;
};

// Fixture with one plain asset, "settings", and one object template, "Views/Card", whose root
// carries a Marker and a child named "Face".
class AssetLoading : public AssetTest {
protected:
    void SetUp() override {
        // The base set-up clears the catalog, so it has to run before the registrations below or
        // they would be lost.
        AssetTest::SetUp();
        AssetSystem::Catalog().RegisterAsset<Settings>("settings", [] { return std::make_shared<Settings>(Settings{3}); });
        AssetSystem::Catalog().RegisterTemplate("Views/Card", [](GameObject& root) {
            root.AddComponent<Marker>();
            GameObject::Create("Face", &root.transform());
        });
    }
};

// Takes the handle by value, so the coroutine holds its own copy while it is suspended. The await
// yields the loaded asset, which is read after the load has completed.
Task<int> AwaitLevel(AssetHandleOf<Settings> handle) {
    auto settings = co_await handle;
    co_return settings->level;
}

} // namespace

TEST_F(AssetLoading, LoadCompletesOnTheNextFrameWithItsResultAndCallbacks) {
    auto handle = AssetSystem::LoadAssetAsync<Settings>("settings");
    std::vector<std::string> seen;
    // The callback and the coroutine below wait on the same handle, and the single Frames() call
    // has to serve both.
    handle.OnCompleted([&](const AssetHandleOf<Settings>& h) { seen.push_back("done " + std::to_string(h.Result()->level)); });
    auto awaited = AwaitLevel(handle);
    EXPECT_TRUE(handle.IsValid());
    EXPECT_FALSE(handle.IsDone());
    // Reading the result early gives null; it neither blocks nor throws.
    EXPECT_EQ(handle.Result(), nullptr);
    Frames();
    EXPECT_TRUE(handle.IsDone());
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(handle.Result()->level, 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"done 3"}));
    ASSERT_TRUE(awaited.IsCompleted());
    EXPECT_EQ(awaited.Result(), 3);
    EXPECT_EQ(AssetSystem::LoadCount("settings"), 1);

    // A callback added after completion runs at once.
    handle.OnCompleted([&](const AssetHandleOf<Settings>&) { seen.push_back("late"); });
    EXPECT_EQ(seen.back(), "late");
}

// Shows three ways to end a load: letting frames pass, waiting on one handle, and completing
// everything pending. With a delay of 3, two frames leave both loads unfinished.
TEST_F(AssetLoading, DelayWaitAndCompleteAllControlWhenLoadsFinish) {
    AssetSystem::SetCompletionDelayFrames(3);
    auto a = AssetSystem::LoadAssetAsync<Settings>("settings");
    auto b = AssetSystem::LoadAssetAsync<Settings>("settings");
    Frames(2);
    EXPECT_FALSE(a.IsDone());
    // Waiting finishes this load inside the call without running a frame. The other load stays
    // pending although it was started with the same key.
    EXPECT_EQ(a.WaitForCompletion()->level, 3);
    EXPECT_TRUE(a.IsDone());
    EXPECT_FALSE(b.IsDone());
    AssetSystem::CompleteAll();
    EXPECT_TRUE(b.IsDone());
    EXPECT_EQ(AssetSystem::PendingCount(), 0);

    // With a delay of zero the load is already complete when the call returns, so no frame is
    // needed.
    AssetSystem::SetCompletionDelayFrames(0);
    EXPECT_TRUE(AssetSystem::LoadAssetAsync<Settings>("settings").IsDone());
}

// A load that cannot succeed still returns a valid handle. The failure shows up a frame later in
// its status, in its stored exception and in the task taken from it.
TEST_F(AssetLoading, MissingKeysAndWrongTypesFail) {
    auto missing = AssetSystem::LoadAssetAsync<Settings>("nothing");
    EXPECT_TRUE(missing.IsValid());
    auto awaited = missing.Task();
    Frames();
    EXPECT_EQ(missing.Status(), AsyncOperationStatus::Failed);
    // The handle stores an exception pointer, so it is rethrown here to let the macro check the
    // type.
    EXPECT_THROW(std::rethrow_exception(missing.OperationException()), InvalidKeyException);
    EXPECT_THROW(awaited.Result(), InvalidKeyException);

    // A settings asset is not a text asset, and a template has no Settings.
    auto asText = AssetSystem::LoadAssetAsync<TextAsset>("settings");
    auto asSettings = AssetSystem::LoadAssetAsync<Settings>("Views/Card");
    Frames();
    EXPECT_EQ(asText.Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(asSettings.Status(), AsyncOperationStatus::Failed);

    // The typed view of a handle started for another type fails at once.
    AssetHandle untyped = AssetSystem::LoadAssetAsync<Settings>("settings");
    // No frame has run since this load began, so the conversion is judged by the type the load was
    // started with, not by a finished result.
    EXPECT_THROW(untyped.Convert<TextAsset>(), HandleConversionException);
    EXPECT_NO_THROW(untyped.Convert<Settings>());

    // An empty handle is invalid, and awaiting it fails.
    AssetHandleOf<Settings> empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_THROW(empty.Task().Result(), AssetOperationException);
}

// Releasing makes the handle invalid at once, and a second release of the same handle throws
// instead of being ignored.
TEST_F(AssetLoading, ReleaseInvalidatesTheHandleOnce) {
    auto handle = AssetSystem::LoadAssetAsync<Settings>("settings");
    AssetSystem::Release(handle);
    EXPECT_FALSE(handle.IsValid());
    EXPECT_THROW(AssetSystem::Release(handle), AssetOperationException);
    // A load released in flight still reports its completion.
    bool completed = false;
    // The released handle still leads to its operation state, so a callback can be appended to the
    // completion list directly. It fires when the pending load reaches its frame.
    handle.Untyped().State()->completed.push_back([&](const AssetHandle&) { completed = true; });
    Frames();
    EXPECT_TRUE(completed);
}

// Follows a template from loading to instantiation and release. Loading by GameObject gives the
// template root, and loading by component type gives the component on that same root, as the
// address comparison confirms.
TEST_F(AssetLoading, TemplatesLoadAsObjectsOrComponentsAndInstantiateUnderAParent) {
    auto tpl = AssetSystem::LoadAssetAsync<GameObject>("Views/Card");
    auto marker = AssetSystem::LoadAssetAsync<Marker>("Views/Card");
    Frames();
    ASSERT_TRUE(tpl.Result());
    // The object is named after the last part of the key "Views/Card".
    EXPECT_EQ(tpl.Result()->name(), "Card");
    EXPECT_FALSE(tpl.Result()->scene().IsValid());  // a template takes no part in a scene
    EXPECT_EQ(marker.Result()->value, 7);
    EXPECT_EQ(&marker.Result()->gameObject(), tpl.Result().Get());

    auto& parent = GameObject::Create("Parent");
    parent.transform().SetPosition({10, 0, 0});
    auto instance = AssetSystem::InstantiateAsync("Views/Card", {1, 2, 0}, {}, &parent.transform());
    Frames();
    // A separate reference is kept because the handle becomes invalid on release, while the
    // reference still tells whether the object is alive.
    Ref<GameObject> copy = instance.Result();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->transform().parent(), &parent.transform());
    // The position passed in is read back unchanged: the parent at x = 10 does not shift it to
    // {11, 2, 0}.
    EXPECT_EQ(copy->transform().position(), (Vector3{1, 2, 0}));
    EXPECT_TRUE(copy->GetComponent<Marker>());
    EXPECT_TRUE(copy->transform().Find("Face"));

    auto& stranger = GameObject::Create("Stranger");
    // An object that was not made by an asset instantiation is refused with false, not with an
    // exception.
    EXPECT_FALSE(AssetSystem::ReleaseInstance(stranger));
    EXPECT_TRUE(AssetSystem::ReleaseInstance(*copy));
    EXPECT_FALSE(instance.IsValid());
    EXPECT_TRUE(copy);  // destroyed at the end of the frame
    Frames();
    EXPECT_FALSE(copy);
    EXPECT_FALSE(AssetSystem::ReleaseInstance(stranger));
}

TEST_F(AssetLoading, AnInstantiationWhoseParentWentAwayFails) {
    auto& parent = GameObject::Create("Parent");
    auto instance = AssetSystem::InstantiateAsync("Views/Card", &parent.transform());
    // The parent is destroyed immediately, while the instantiation is still waiting for its frame.
    // The operation must then end as failed and not attach to an object that is gone.
    DestroyImmediate(parent);
    Frames();
    EXPECT_EQ(instance.Status(), AsyncOperationStatus::Failed);
}

TEST_F(AssetLoading, GeneratedAudioClipsLoadByName) {
    // The fixture starts from an empty catalog, so the generated clips have to be registered
    // before they can be loaded by name.
    AssetSystem::Catalog().RegisterGeneratedAudio();
    auto clip = AssetSystem::LoadAssetAsync<AudioClip>("Drum-Beat");
    Frames();
    ASSERT_TRUE(clip.Result());
    EXPECT_EQ(clip.Result()->name(), "Drum-Beat");
    EXPECT_EQ(clip.Result()->frequency(), 48000);
    EXPECT_FLOAT_EQ(clip.Result()->length(), 4.0f);
}

TEST_F(AssetLoading, TextAndConfigurationFilesLoadFromTheirFiles) {
    auto dir = std::filesystem::temp_directory_path() / "groovlin_assets_test";
    std::filesystem::create_directories(dir);
    { std::ofstream(dir / "notes.txt") << "hello"; }
    AssetSystem::Catalog().RegisterText("notes", dir / "notes.txt");
    // No file is written for this entry. Registration accepts the path anyway, and the missing
    // file surfaces as a failed load.
    AssetSystem::Catalog().RegisterText("gone", dir / "gone.txt");
    auto notes = AssetSystem::LoadAssetAsync<TextAsset>("notes");
    auto gone = AssetSystem::LoadAssetAsync<TextAsset>("gone");
    Frames();
    EXPECT_EQ(notes.Result()->text, "hello");
    EXPECT_EQ(notes.Result()->name, "notes");
    EXPECT_EQ(gone.Status(), AsyncOperationStatus::Failed);
    // The comparisons above do not leave the test when they fail, so this removal is still reached
    // after a mismatch.
    std::filesystem::remove_all(dir);
}

TEST_F(AssetLoading, LabelsGuidsAndLocations) {
    auto& catalog = AssetSystem::Catalog();
    catalog.RegisterAsset<Settings>("a", [] { return std::make_shared<Settings>(); }).Labels({"pack"});
    catalog.RegisterAsset<Settings>("b", [] { return std::make_shared<Settings>(); }).Labels({"pack", "extra"});
    auto* a = catalog.Find("a");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(Guid::TryParse(a->guid));
    // The GUID is derived from the key, so it can be computed without the entry, and a lookup by
    // GUID returns the same entry as a lookup by key.
    EXPECT_EQ(a->guid, AssetCatalog::StableGuidFor("a"));
    EXPECT_EQ(catalog.Find(a->guid), a);

    auto locations = AssetSystem::LoadResourceLocationsAsync("pack");
    // Unlike loading an unknown key, asking for the locations of an unknown label succeeds with an
    // empty list.
    auto none = AssetSystem::LoadResourceLocationsAsync("no label");
    Frames();
    ASSERT_EQ(locations.Result().size(), 2u);
    EXPECT_EQ(locations.Result()[0].PrimaryKey, "a");
    EXPECT_EQ(locations.Result()[1].PrimaryKey, "b");
    EXPECT_TRUE(none.Result().empty());
    EXPECT_EQ(none.Status(), AsyncOperationStatus::Succeeded);

    std::vector<ResourceLocation> found;
    auto locators = AssetSystem::ResourceLocators();
    ASSERT_EQ(locators.size(), 1u);
    // Passing void as the type matches the entry whatever its asset type is, while asking for
    // TextAsset below rejects the same GUID.
    EXPECT_TRUE(locators[0]->Locate(a->guid, typeid(void), found));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].InternalId, "Object:a");
    EXPECT_FALSE(locators[0]->Locate(a->guid, typeid(TextAsset), found));
    auto keys = locators[0]->Keys();
    // Two entries carry this label, yet the locator lists it once among its keys.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "pack"), 1);

    // The untyped load gives the type the asset was registered with.
    AssetHandle natural = AssetSystem::LoadAssetAsync("a");
    Frames();
    EXPECT_EQ(natural.ResultType(), std::type_index(typeid(Settings)));
    EXPECT_NO_THROW(natural.Convert<Settings>());

    AssetReference reference(a->guid);
    EXPECT_TRUE(reference.RuntimeKeyIsValid());
    // Text that is not in GUID form is rejected as a runtime key.
    EXPECT_FALSE(AssetReference("not a guid").RuntimeKeyIsValid());
    EXPECT_EQ(AssetReference("x").ToString(), "[x]");
}

namespace {

// Custom operation that depends on another load. It completes itself from the input's completion
// callback, turning level 3 into {3, 6}. The callback captures a raw this pointer and reads the
// result directly, so the operation must still be alive at that moment and the input must have
// succeeded.
class Doubler : public AssetOperation<std::vector<int>> {
public:
    explicit Doubler(AssetHandleOf<Settings> input) : input_(std::move(input)) {}

protected:
    void Execute() override {
        input_.OnCompleted([this](const AssetHandleOf<Settings>& h) {
            Complete({h.Result()->level, h.Result()->level * 2}, true, "");
        });
    }

private:
    AssetHandleOf<Settings> input_;
};

} // namespace

TEST_F(AssetLoading, CustomChainedAndCompletedOperations) {
    auto doubled = AssetSystem::StartOperation<std::vector<int>>(
        std::make_shared<Doubler>(AssetSystem::LoadAssetAsync<Settings>("settings")));
    EXPECT_FALSE(doubled.IsDone());
    Frames();
    EXPECT_EQ(doubled.Result(), (std::vector<int>{3, 6}));

    // The chain first waits for the instantiation, then calls the function with the finished
    // handle and takes on the outcome of the handle it returns.
    auto chained = AssetSystem::CreateChainOperation<Marker, GameObject>(
        AssetSystem::InstantiateAsync("Views/Card"), [](const AssetHandleOf<GameObject>& h) {
            return AssetSystem::CreateCompletedOperation<Marker>(h.Result()->GetComponent<Marker>(), "");
        });
    Frames();
    ASSERT_TRUE(chained.Result());
    // The "(Clone)" suffix shows that the marker belongs to the new instance and not to the
    // template.
    EXPECT_EQ(chained.Result()->gameObject().name(), "Card(Clone)");

    auto failed = AssetSystem::CreateCompletedOperation<Settings>(nullptr, "broken");
    EXPECT_EQ(failed.Status(), AsyncOperationStatus::Failed);
    // The dependency has already failed, so the chain is failed as soon as it is created, with no
    // frame in between.
    auto chainOfFailure = AssetSystem::CreateChainOperation<Marker, Settings>(
        failed, [](const AssetHandleOf<Settings>&) { return AssetHandleOf<Marker>(); });
    EXPECT_EQ(chainOfFailure.Status(), AsyncOperationStatus::Failed);

    // With false as the last argument the handle stays valid after the download completes.
    auto download = AssetSystem::DownloadDependenciesAsync(std::vector<std::string>{"settings"}, MergeMode::Intersection, false);
    Frames();
    EXPECT_EQ(download.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_TRUE(download.IsValid());
}

// Fixture that registers two scenes, each building a root object named after its scene. The
// builder captures the name by value because the loop variable is gone by the time a scene is
// built.
class AssetScenes : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        for (std::string name : {"Home", "Shop"})
            AssetSystem::Catalog().RegisterScene(name, [name](Scene) { GameObject::Create(name + "Root"); });
    }
};

// Covers a load that replaces the current scenes, an additive load held back from activation, and
// an unknown key, which fails after one frame.
TEST_F(AssetScenes, SceneLoadsSingleAdditiveAndHeldBack) {
    auto home = AssetSystem::LoadSceneAsync("Home");
    Frames(2);
    ASSERT_TRUE(home.IsDone());
    EXPECT_EQ(home.Result().scene().name(), "Home");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Home");

    auto shop = AssetSystem::LoadSceneAsync("Shop", LoadSceneMode::Additive, false);
    Frames(3);
    // A held-back load counts as done while its scene is still invalid and cannot be found by
    // name. The scene appears after ActivateAsync and further frames.
    ASSERT_TRUE(shop.IsDone());
    EXPECT_FALSE(shop.Result().scene().IsValid());
    EXPECT_FALSE(SceneManager::GetSceneByName("Shop").IsValid());
    shop.Result().ActivateAsync();
    Frames(2);
    EXPECT_TRUE(shop.Result().scene().IsValid());
    EXPECT_EQ(SceneManager::sceneCount(), 2);

    auto unknown = AssetSystem::LoadSceneAsync("Nowhere");
    Frames();
    EXPECT_EQ(unknown.Status(), AsyncOperationStatus::Failed);
}

// Unloading a scene also invalidates the handle that loaded it. Unloading the last remaining scene
// fails and leaves its handle valid, so that scene stays usable.
TEST_F(AssetScenes, UnloadReleasesTheLoadAndTheLastSceneCannotGo) {
    auto home = AssetSystem::LoadSceneAsync("Home");
    auto shop = AssetSystem::LoadSceneAsync("Shop", LoadSceneMode::Additive);
    Frames(3);
    ASSERT_TRUE(shop.Result().scene().IsValid());
    auto unload = AssetSystem::UnloadSceneAsync(shop);
    Frames(2);
    EXPECT_EQ(unload.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_FALSE(SceneManager::GetSceneByName("Shop").IsValid());
    EXPECT_FALSE(shop.IsValid());

    auto last = AssetSystem::UnloadSceneAsync(home);
    Frames(2);
    EXPECT_EQ(last.Status(), AsyncOperationStatus::Failed);
    EXPECT_TRUE(home.IsValid());
    // Misuse of a handle throws from the call itself, unlike the refused unload above, which
    // reports through its status. A handle from a download is rejected because it is not a scene
    // load.
    EXPECT_THROW(AssetSystem::UnloadSceneAsync(shop), AssetOperationException);
    EXPECT_THROW(AssetSystem::UnloadSceneAsync(AssetSystem::DownloadDependenciesAsync("Home")), HandleConversionException);
}

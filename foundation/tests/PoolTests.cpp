/*
 * Checks object pooling: copies of a template are spawned from a pool, recycled into it and
 * finally destroyed. The manager keeps one pool for each template, creates it on demand and tracks
 * which copies wait and which are in use, so most tests follow those two counts. Pools can also be
 * made from an asset key, which involves loading and releasing the asset. Destruction and loading
 * finish only when frames run, which is why Frames() separates an action from its visible result.
 */
#include <gtest/gtest.h>

#include "GameAssetsFixture.h"
#include "foundation/pool/ObjectPoolExtensions.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "foundation/pool/StartupPool.h"
#include "foundation/utility/Exceptions.h"
#include "platform/core/Time.h"
#include "platform/di/DiContainer.h"

using namespace platform;
using namespace foundation;
using namespace assetstest;

namespace {

class PoolTest : public GameAssetsTest {
protected:
    void SetUp() override {
        // The base goes first because it provides the asset library that the manager is built on.
        GameAssetsTest::SetUp();
        manager = std::make_unique<ObjectPoolManager>(assets, nullptr);
        tpl = AssetSystem::TemplateRoot("Card");
    }
    void TearDown() override {
        Engine::Reset();  // pool hooks run while the manager is still there
        manager.reset();
        GameAssetsTest::TearDown();
    }
    std::unique_ptr<ObjectPoolManager> manager;
    Ref<GameObject> tpl;
};

} // namespace

TEST_F(PoolTest, SpawnWithoutAPoolMakesOneUnderTheDefaultRoot) {
    EXPECT_EQ(ObjectPoolManager::Instance(), manager.get());
    auto& parent = GameObject::Create("Parent");
    parent.transform().SetPosition({5, 0, 0});
    // The parent stands at x = 5, yet the copy ends up at (1, 2, 0): the spawn position is a world
    // position, not an offset from the parent.
    auto copy = manager->Spawn(tpl, &parent.transform(), {1, 2, 0}, {});
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->transform().parent(), &parent.transform());
    EXPECT_EQ(copy->transform().position(), (Vector3{1, 2, 0}));
    EXPECT_EQ(copy->transform().localScale(), (Vector3{2, 2, 1}));
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_EQ(manager->CountSpawned(tpl), 1);
    // A pool made on demand starts with no spare copies, so the only instance is the one in use.
    EXPECT_EQ(manager->CountPooled(tpl), 0);
    auto pool = manager->PoolOf(tpl);
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->gameObject().name(), "[Pool] Card");
    ASSERT_TRUE(pool->transform().parent());
    EXPECT_EQ(pool->transform().parent()->gameObject().name(), "ObjectPoolManager");
    EXPECT_EQ(pool->transform().parent()->parent(), nullptr);

    // An empty template gives back an empty reference instead of throwing.
    EXPECT_FALSE(manager->Spawn(Ref<GameObject>()));
    EXPECT_FALSE(manager->CreatePool(Ref<GameObject>(), 3, nullptr));
}

TEST_F(PoolTest, CountsThroughSpawnRecycleAndCleanUp) {
    auto pool = manager->CreatePool(tpl, 5, nullptr);
    // A template has one pool. The second call returns it and ignores the new size, so the count
    // stays at 5, not 10 or 15.
    EXPECT_EQ(manager->CreatePool(tpl, 10, nullptr), pool);
    EXPECT_EQ(manager->CountPooled(tpl), 5);
    for (auto& copy : pool->pooledObjects) {
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_EQ(copy->transform().parent(), &pool->transform());
    }
    auto a = manager->Spawn(tpl);
    auto b = manager->Spawn(tpl, Vector3{3, 0, 0});
    EXPECT_EQ(manager->CountPooled(tpl), 3);
    EXPECT_EQ(manager->CountSpawned(tpl), 2);
    EXPECT_EQ(manager->CountAllPooled(), 3);
    // Without a parent of its own a spawned copy stays under the pool object.
    EXPECT_EQ(b->transform().parent(), &pool->transform());

    manager->Recycle(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(manager->CountPooled(tpl), 4);
    EXPECT_EQ(manager->CountSpawned(tpl), 1);
    EXPECT_EQ(manager->Spawn(tpl), a);  // last one recycled is spawned first

    // Both copies in use come back, so the 3 waiting ones become 5 again.
    manager->RecycleAll();
    EXPECT_EQ(manager->CountSpawned(tpl), 0);
    EXPECT_EQ(manager->CountPooled(tpl), 5);

    manager->CleanUpPooled(tpl);
    EXPECT_EQ(manager->CountPooled(tpl), 0);
    // The pool forgets its copies at once, but the objects live until the frame is run.
    EXPECT_TRUE(a);
    Frames();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

TEST_F(PoolTest, RecyclingTwiceOrSomethingNotSpawnedFailsWithThePath) {
    auto& holder = GameObject::Create("Holder");
    auto copy = manager->Spawn(tpl, &holder.transform());
    // Recycling moves the copy from the holder back under the pool, which is why the message below
    // shows the pool's path and not Holder.
    manager->Recycle(copy);
    try {
        manager->Recycle(copy);
        // FAIL records the failure and returns from the test; it does not throw, so the catch
        // below cannot swallow it.
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Can't recycle object ObjectPoolManager/[Pool] Card/Card(Clone), maybe you already recycled it!");
    }
    // The refused call must not list the copy a second time, or two later spawns would hand out
    // the same object.
    EXPECT_EQ(manager->CountPooled(tpl), 1);
    auto& stranger = GameObject::Create("Stranger", &holder.transform());
    try {
        ObjectPoolExtensions::Recycle(Ref<GameObject>(stranger));
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Can't recycle object Holder/Stranger, maybe you already recycled it!");
    }
}

TEST_F(PoolTest, RecycleUnderAParentAndSpawnFromThere) {
    auto copy = manager->Spawn(tpl);
    auto& shelf = GameObject::Create("Shelf");
    // Only the place in the scene changes. The copy still waits in its pool's list, so the next
    // spawn finds it under the shelf.
    manager->Recycle(copy, &shelf.transform());
    EXPECT_EQ(copy->transform().parent(), &shelf.transform());
    EXPECT_FALSE(copy->activeSelf());
    auto again = manager->Spawn(tpl, Vector3{4, 0, 0});
    EXPECT_EQ(again, copy);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(again->transform().position(), (Vector3{4, 0, 0}));
}

TEST_F(PoolTest, DestroyedWaitingCopiesAreSkipped) {
    auto pool = manager->CreatePool(tpl, 3, nullptr);
    auto live = pool->pooledObjects[0];
    // Spawning takes from the back of the list, so destroying the last two puts dead references in
    // its way. It has to pass over both and return element 0, which leaves nothing waiting.
    DestroyImmediate(pool->pooledObjects[2]);
    DestroyImmediate(pool->pooledObjects[1]);
    EXPECT_EQ(manager->Spawn(tpl), live);
    EXPECT_EQ(manager->CountPooled(tpl), 0);

    // Nothing left: a new instance.
    auto fresh = manager->Spawn(tpl);
    EXPECT_NE(fresh, live);
    EXPECT_EQ(manager->CountSpawned(tpl), 2);

    // The same template again, so the existing pool comes back, even for a size of 0.
    auto empty = manager->CreatePool(AssetSystem::TemplateRoot("Card"), 0, nullptr);
    EXPECT_EQ(empty, pool);
}

TEST_F(PoolTest, DelayedRecycleWaitsForGameTime) {
    auto copy = manager->Spawn(tpl);
    // With a delay, Recycle only returns a callable. The clock starts when that is called, so the
    // ten frames in between change nothing.
    auto routine = manager->Recycle(copy, 0.1f);
    Frames(10);
    EXPECT_EQ(manager->CountSpawned(tpl), 1);  // nothing happens until it is run
    auto run = routine();
    Frames(3);
    EXPECT_EQ(manager->CountSpawned(tpl), 1);
    Frames(5);
    EXPECT_TRUE(run.IsCompletedSuccessfully());
    EXPECT_EQ(manager->CountSpawned(tpl), 0);
    EXPECT_EQ(manager->CountPooled(tpl), 1);

    // The copy is already waiting, so this recycle is invalid. The error arrives through the task
    // and not as an exception at the call.
    auto twice = manager->Recycle(copy, 0.f)();
    Frames(2);
    EXPECT_TRUE(twice.IsFaulted());
}

TEST_F(PoolTest, GetListsFillOrAppend) {
    manager->CreatePool(tpl, 2, nullptr);
    auto spawned = manager->Spawn(tpl);
    std::vector<Ref<GameObject>> list{Ref<GameObject>(GameObject::Create("Mine"))};
    // With true the list is appended to: "Mine" plus the one copy still waiting of the two
    // created. With false, further down, it is emptied first and holds only that copy.
    EXPECT_EQ(manager->GetPooled(tpl, &list, true).size(), 2u);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->name(), "Mine");
    manager->GetPooled(tpl, &list, false);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(manager->GetSpawned(tpl), std::vector<Ref<GameObject>>{spawned});
    EXPECT_TRUE(manager->GetSpawned(Ref<GameObject>(GameObject::Create("NoPool"))).empty());

    // The overloads taking a component find the pool through the component's object and return the
    // matching component on each copy.
    auto tags = manager->GetSpawned(tpl->GetComponent<Tag>());
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(&tags[0]->gameObject(), spawned.Get());
    auto tag = manager->Spawn(tpl->GetComponent<Tag>());
    EXPECT_TRUE(tag);
    manager->Recycle(tag);
    // Both copies were in use by then, so the one recycled through its component is the only one
    // waiting.
    EXPECT_EQ(manager->CountPooled(tpl->GetComponent<Tag>()), 1);
}

TEST_F(PoolTest, PoolsByKeyReleaseTheirKeyOnCleanUpAndLoadAgain) {
    auto pool = manager->CreatePool("Card", 2, nullptr);
    Frames();
    ASSERT_TRUE(pool.IsCompletedSuccessfully());
    EXPECT_EQ(manager->CountPooled(tpl), 2);
    EXPECT_TRUE(assets->LoadedAssets().contains("Card"));
    // An asset loaded for a pool is not tied to the scene; the pool itself releases the key on
    // clean-up.
    EXPECT_TRUE(assets->AssetsAutoUnloadByScene().empty());

    auto spawned = manager->Spawn("Card", Vector3{1, 0, 0});
    EXPECT_TRUE(spawned.IsCompletedSuccessfully());  // the template is cached
    EXPECT_EQ(AssetSystem::LoadCount("Card"), 1);

    // Releases the key and makes the manager forget the pool, but does not destroy the pool
    // object.
    manager->CleanUpAll(tpl);
    EXPECT_FALSE(assets->LoadedAssets().contains("Card"));
    EXPECT_FALSE(manager->PoolOf(tpl));
    EXPECT_TRUE(pool.Result());  // the pool object stays in the scene
    EXPECT_TRUE(console.Texts(LogType::Warning).empty());

    auto tagged = manager->Spawn<Tag>("Card");
    Frames();
    ASSERT_TRUE(tagged.IsCompletedSuccessfully());
    EXPECT_TRUE(tagged.Result());
    // The key was released, so spawning by key loads the asset a second time and sets up a new
    // pool.
    EXPECT_EQ(AssetSystem::LoadCount("Card"), 2);
    EXPECT_NE(manager->PoolOf(tpl), pool.Result());

    auto missing = manager->CreatePool("missing", 1, nullptr);
    Frames();
    EXPECT_TRUE(missing.IsFaulted());
}

TEST_F(PoolTest, AnOrphanedPoolLeavesANewerPoolOfItsTemplateAlone) {
    auto old = manager->CreatePool(tpl, 1, nullptr);
    manager->CleanUpAll(tpl);
    auto fresh = manager->CreatePool(tpl, 2, nullptr);
    ASSERT_NE(fresh, old);
    auto inUse = manager->Spawn(tpl);
    // The old pool object is still in the scene although the manager has forgotten it. Its
    // destruction must clean up only if it is still the registered pool of its template, otherwise
    // the newer pool would lose its copies.
    Destroy(old->gameObject());
    Frames();
    EXPECT_FALSE(old);
    EXPECT_EQ(manager->PoolOf(tpl), fresh);
    EXPECT_TRUE(inUse);
    EXPECT_TRUE(inUse->activeSelf());
    EXPECT_EQ(manager->CountSpawned(tpl), 1);
    EXPECT_EQ(manager->CountPooled(tpl), 1);
}

TEST_F(PoolTest, DestroyingAPoolCleansUpItsTemplate) {
    manager->CreatePool(tpl, 1, nullptr);
    auto& shelf = GameObject::Create("Shelf");
    // Takes the single prepared copy and puts it outside the pool object; the next spawn has to
    // create a new one. Destroying the pool thus meets one copy in use elsewhere and one waiting.
    auto out = manager->Spawn(tpl, &shelf.transform());
    auto waiting = manager->Spawn(tpl);
    manager->Recycle(waiting);
    manager->DestroyPool(tpl);
    Frames();
    EXPECT_FALSE(manager->PoolOf(tpl));
    EXPECT_FALSE(waiting);
    EXPECT_EQ(manager->CountSpawned(tpl), 0);
    // Taken back without re-parenting, then destroyed as a waiting copy.
    EXPECT_THROW(manager->Recycle(out), InvalidOperationException);
}

TEST_F(PoolTest, TheDefaultRootGoesWithItsSceneAndIsMadeAgain) {
    auto first = manager->Spawn(tpl);
    // Loading a scene destroys what the old one held, including the default root, the pool and its
    // copies. The manager is not a scene object, so it must notice this and build a new root on
    // the next spawn.
    SceneManager::LoadScene("Other");
    EXPECT_FALSE(first);
    EXPECT_FALSE(manager->PoolOf(tpl));
    auto second = manager->Spawn(tpl);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->scene().name(), "Other");
    EXPECT_EQ(manager->PoolOf(tpl)->transform().parent()->gameObject().name(), "ObjectPoolManager");

    auto& keep = GameObject::Create("Keep");
    DontDestroyOnLoad(keep);
    auto other = AssetSystem::TemplateRoot("Card");
    // The pool has to be forgotten first, or CreatePool would return the existing one and ignore
    // the new parent.
    manager->CleanUpAll(tpl);
    auto pool = manager->CreatePool(tpl, 1, &keep.transform());
    SceneManager::LoadScene("Base");
    // The parent survives scene loads, and the pool below it does too.
    EXPECT_TRUE(pool);
    EXPECT_EQ(manager->CountPooled(other), 1);
}

TEST_F(PoolTest, StartupPoolsAreCreatedOnceInTheirMode) {
    auto& holder = GameObject::Create("Holder");
    // Kept inactive so that the mode and the list are set before the component wakes.
    holder.SetActive(false);
    auto startup = holder.AddComponent<StartupPool>();
    startup->startupPoolMode = StartupPoolMode::Start;
    startup->startupPools = {{3, tpl}};
    holder.SetActive(true);
    // In Start mode activation alone creates nothing; the pools appear once a frame has run.
    EXPECT_EQ(manager->CountPooled(tpl), 0);
    Frames();
    EXPECT_EQ(manager->CountPooled(tpl), 3);
    manager->CleanUpAll(tpl);
    // The component remembers that it has done its work, so a second call creates nothing, even
    // though the pool has since been cleaned up.
    startup->CreateStartupPools();
    EXPECT_EQ(manager->CountPooled(tpl), 0);

    auto& manual = GameObject::Create("Manual");
    manual.SetActive(false);
    auto later = manual.AddComponent<StartupPool>();
    later->startupPoolMode = StartupPoolMode::CallManually;
    later->startupPools = {{2, tpl}};
    manual.SetActive(true);
    Frames();
    EXPECT_EQ(manager->CountPooled(tpl), 0);
    later->CreateStartupPools();
    EXPECT_EQ(manager->CountPooled(tpl), 2);
}

TEST_F(PoolTest, ForwardersNeedAManager) {
    // The cast selects the overload that takes a parent.
    EXPECT_EQ(ObjectPoolExtensions::Spawn(tpl, static_cast<Transform*>(nullptr))->name(), "Card(Clone)");
    EXPECT_EQ(ObjectPoolExtensions::CountSpawned(tpl), 1);
    ObjectPoolExtensions::CleaUpAll(tpl);
    EXPECT_EQ(ObjectPoolExtensions::CountSpawned(tpl), 0);
    // The same order as in TearDown: the engine lets go of the pools while the manager still
    // exists. TearDown repeats both steps later without effect.
    Engine::Reset();
    manager.reset();
    EXPECT_EQ(ObjectPoolManager::Instance(), nullptr);
    // The forwarders work through the published instance and throw when there is none.
    EXPECT_THROW(ObjectPoolExtensions::CountPooled(tpl), NullReferenceException);
}

TEST_F(GameAssetsTest, TheContainerBuildsTheLibraryAndThePoolManager) {
    auto container = platform::di::DiContainer::Create();
    container->Bind<IGameAssets>().To<GameAssets>().AsCached();
    container->Bind<ObjectPoolManager>().AsCached().NonLazy();
    container->Start();
    auto manager = container->Resolve<ObjectPoolManager>();
    ASSERT_TRUE(manager);
    EXPECT_EQ(ObjectPoolManager::Instance(), manager.get());
    auto pool = manager->CreatePool("Card", 1, nullptr);
    Frames();
    ASSERT_TRUE(pool.IsCompletedSuccessfully());
    // The container hands out the interface, and the loaded assets are checked on the concrete
    // class. AsCached makes this the same library that the manager received.
    auto library = std::dynamic_pointer_cast<GameAssets>(container->Resolve<IGameAssets>());
    ASSERT_TRUE(library);
    EXPECT_TRUE(library->LoadedAssets().contains("Card"));
    // Clears the scene before the container and its manager go out of scope, so the pool objects
    // are destroyed while the manager is still alive.
    platform::Engine::Reset();
}

/*
 * Checks factories and memory pools whose objects take injected services from a container and the
 * remaining arguments from the call. Bullet counts its constructions, which tells a reused object
 * from a new one, and its spawn hooks leave state that can be inspected. The pool tests follow
 * items through warm-up, spawning, growth and return while comparing the active and inactive
 * counts. Two tests also build a pool directly from settings and a creation function, without a
 * container.
 */
#include <gtest/gtest.h>

#include <new>

#include "DiFakes.h"

using namespace difake;

namespace {

// A pooled object that is told which pool spawned it, the way poolable presenters are.
class Bullet {
public:
    using Inject = Deps<ILogService>;
    // Counts constructions only. A reused bullet passes through OnSpawned again but not through
    // here, so the static count stays put.
    explicit Bullet(std::shared_ptr<ILogService> log) : log_(std::move(log)) { ++built; }
    void OnSpawned(IMemoryPool* pool, int damage) {
        this->pool = pool;
        this->damage = damage;
        log_->Log("spawned " + std::to_string(damage));
    }
    // Clearing the pointer makes a despawn visible from outside and stops an idle bullet from
    // referring to its pool.
    void OnDespawned() { pool = nullptr; }

    IMemoryPool* pool = nullptr;
    int damage = 0;
    static inline int built = 0;

private:
    std::shared_ptr<ILogService> log_;
};

using BulletPool = MemoryPool<Bullet, IMemoryPool*, int>;

class Enemy {
public:
    using Inject = Deps<ILogService>;
    // The injected service comes first and the call's arguments follow in the factory's order:
    // Create("slime", 3) supplies name and level.
    Enemy(std::shared_ptr<ILogService> log, std::string name, int level)
        : log(std::move(log)), name(std::move(name)), level(level) {}
    std::shared_ptr<ILogService> log;
    std::string name;
    int level;
};

class Spawner {
public:
    using Inject = Deps<Factory<Enemy, std::string, int>>;
    explicit Spawner(std::shared_ptr<Factory<Enemy, std::string, int>> f) : factory(std::move(f)) {}
    std::shared_ptr<Factory<Enemy, std::string, int>> factory;
};

} // namespace

TEST(DiPoolFactory, FactoriesBuildThroughTheContainerWithExtraArguments) {
    auto c = DiContainer::Create();
    c->Bind<ILogService>().To<MemoryLog>().AsCached();
    c->BindFactory<Enemy, std::string, int>();
    auto a = c->Instantiate<Spawner>();
    auto b = c->Instantiate<Spawner>();
    EXPECT_NE(a->factory, b->factory);  // transient: one factory per taker
    auto enemy = a->factory->Create("slime", 3);
    auto other = a->factory->Create("bat", 1);
    EXPECT_NE(enemy, other);
    // The log is bound as cached, so the enemy and this direct resolve share one object.
    EXPECT_EQ(enemy->log, c->Resolve<ILogService>());
    EXPECT_EQ(enemy->name, "slime");
    EXPECT_EQ(enemy->level, 3);
}

TEST(DiPoolFactory, PoolsReuseObjectsReinitialiseThemAndKeepCounts) {
    // The count is static and survives from test to test, so it has to start from zero here.
    Bullet::built = 0;
    auto c = DiContainer::Create();
    c->Bind<ILogService>().To<MemoryLog>().AsCached();
    c->BindMemoryPool<Bullet, BulletPool>().WithInitialSize(2);
    auto pool = c->Resolve<BulletPool>();
    EXPECT_EQ(pool, c->Resolve<BulletPool>());
    // Resolving the pool has already built its two initial bullets, and both are waiting as
    // inactive.
    EXPECT_EQ(Bullet::built, 2);
    EXPECT_EQ(pool->NumInactive(), 2);

    // Spawn forwards its arguments to OnSpawned, which is how the bullet learns its pool.
    auto first = pool->Spawn(pool.get(), 5);
    EXPECT_EQ(first->pool, pool.get());
    EXPECT_EQ(first->damage, 5);
    auto second = pool->Spawn(pool.get(), 6);
    auto third = pool->Spawn(pool.get(), 7);  // grows by one
    EXPECT_EQ(Bullet::built, 3);
    EXPECT_EQ(pool->NumActive(), 3);
    EXPECT_EQ(pool->NumInactive(), 0);

    pool->Despawn(first);
    EXPECT_EQ(first->pool, nullptr);
    // Accepting the same object twice would let two later spawns hand it out at once.
    EXPECT_THROW(pool->Despawn(first), std::invalid_argument);
    // The returned bullet is the only idle one, so it must come back, now with damage 9. Nothing
    // is built and the total stays at 3.
    auto again = pool->Spawn(pool.get(), 9);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->damage, 9);
    EXPECT_EQ(Bullet::built, 3);
    EXPECT_EQ(pool->NumTotal(), 3);
}

TEST(DiPoolFactory, FixedSizePoolsRefuseToGrowAndMaxSizeDropsExtras) {
    auto c = DiContainer::Create();
    c->Bind<ILogService>().To<MemoryLog>().AsCached();
    c->BindMemoryPool<Bullet, BulletPool>().WithFixedSize(1);
    auto pool = c->Resolve<BulletPool>();
    auto only = pool->Spawn(nullptr, 1);
    // The single bullet is in use and the size is fixed, so this spawn has to fail.
    EXPECT_THROW(pool->Spawn(nullptr, 1), PoolExceededFixedSizeError);

    int built = 0;
    // Starts empty with a maximum of 1. The maximum limits the idle items kept, not the active
    // ones, so three can be out together.
    MemoryPool<Bullet, IMemoryPool*, int> bounded(
        MemoryPoolSettings{0, 1, PoolExpandMethod::Double}, [&] {
            ++built;
            return std::make_shared<Bullet>(std::make_shared<MemoryLog>());
        });
    auto a = bounded.Spawn(nullptr, 1);
    auto b = bounded.Spawn(nullptr, 1);
    auto d = bounded.Spawn(nullptr, 1);  // doubled from 2 to 4
    EXPECT_EQ(built, 4);
    bounded.Despawn(a);
    bounded.Despawn(b);
    EXPECT_EQ(bounded.NumInactive(), 1);  // only one kept, beyond max size the other is dropped
    // Three spawned less two returned leaves one active; a dropped item isn't counted as active.
    EXPECT_EQ(bounded.NumActive(), 1);
}

TEST(DiPoolFactory, DespawnTakesBackOnlyWhatThePoolSpawnedEvenAtAReusedAddress) {
    // Every item lives in the same storage, as a new object may where a dropped one was freed.
    struct Item {
        int value = 0;
    };
    alignas(Item) static unsigned char storage[sizeof(Item)];
    // The deleter only runs the destructor, because the storage is static and must not be passed
    // to delete.
    auto inStorage = [] { return std::shared_ptr<Item>(new (storage) Item, [](Item* p) { p->~Item(); }); };
    MemoryPool<Item> pool(MemoryPoolSettings{}, inStorage);
    pool.Spawn().reset();  // dropped without despawning
    // This item sits at the address of the lost one, so a check by address alone would take it for
    // the pool's own.
    auto foreign = inStorage();
    EXPECT_THROW(pool.Despawn(foreign), std::invalid_argument);
    // The item that was dropped still counts as active, and the refused despawn doesn't change
    // that.
    EXPECT_EQ(pool.NumActive(), 1);
}

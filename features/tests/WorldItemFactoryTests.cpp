/*
 * Checks how item factories turn an asset key or a ready view into a presenter bound to a view. A
 * key goes through asset loading and the object pool, so its task may need frames to finish, while
 * a given view skips both and completes at once. The fixture supplies a template with the view,
 * one without it and an active scene, and its two factories, one with a model and one without,
 * share the same assets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "features/RegisterTypes.h"
#include "features/factories/FeatureBaseFactoryItem.h"
#include "foundation/assets/GameAssets.h"
#include "foundation/pool/ObjectPoolManager.h"
#include "platform/assets/AssetSystem.h"
#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

namespace factorytest {
namespace {

using namespace platform;

class TokenView : public Cloneable<TokenView, features::FeatureBaseItemViewTemplate> {};

class TokenPresenter : public features::FeatureBaseItemPresenterTemplate<TokenView> {
public:
    using Inject = di::Deps<di::SignalBus, foundation::IGameAssets>;
    using FeatureBaseItemPresenterTemplate::FeatureBaseItemPresenterTemplate;
};

// Binds a label; refuses to be made while `Refuse` is set.
class LabelPresenter : public features::FeatureBaseItemPresenterTemplate<TokenView, std::string> {
public:
    using Inject = di::Deps<di::SignalBus, foundation::IGameAssets>;
    LabelPresenter(std::shared_ptr<di::SignalBus> bus, std::shared_ptr<foundation::IGameAssets> assets)
        : FeatureBaseItemPresenterTemplate(std::move(bus), std::move(assets)) {
        // Thrown from the constructor, so the failure comes before there is a presenter to bind.
        if (Refuse) throw std::runtime_error("no labels today");
    }
    // Keeps the model for the tests to read, then lets the base class do its own binding.
    void BindData(const std::string& model) override {
        label = model;
        FeatureBaseItemPresenterTemplate::BindData(model);
    }
    std::string label;
    // Shared by the whole class, not held per presenter, so a value left set would reach later
    // tests; SetUp and TearDown both clear it.
    static inline bool Refuse = false;
};

class TokenFactory : public features::FeatureBaseFactoryItem<TokenView, TokenPresenter> {
public:
    using Inject = di::Deps<di::ByRef<di::DiContainer>, foundation::IGameAssets>;
    using FeatureBaseFactoryItem::FeatureBaseFactoryItem;
};

// The extra string type is the model: Create takes it after the key or view, and it arrives in
// LabelPresenter::BindData.
class LabelFactory : public features::FeatureBaseFactoryItem<TokenView, std::string, LabelPresenter> {
public:
    using Inject = di::Deps<di::ByRef<di::DiContainer>, foundation::IGameAssets>;
    LabelFactory(di::DiContainer& container, std::shared_ptr<foundation::IGameAssets> assets)
        : FeatureBaseFactoryItem(container, std::move(assets)) {}
};

class WorldItemFactoryTest : public ::testing::Test {
protected:
    // Order matters: the catalog is filled before the scene is loaded by name, and the assets are
    // bound before the factories are instantiated, because both factories list them as a
    // dependency.
    void SetUp() override {
        Engine::Reset();
        AssetSystem::Reset();
        LabelPresenter::Refuse = false;
        features::RegisterTypes(TypeRegistry::Instance());
        auto& catalog = AssetSystem::Catalog();
        catalog.Clear();
        catalog.RegisterTemplate("Token", [](GameObject& root) { root.AddComponent<TokenView>(); });
        // A template without a TokenView, for the case where the loaded object has no view to hand
        // over.
        catalog.RegisterTemplate("Bare", [](GameObject&) {});
        catalog.RegisterScene("World", [](Scene) {});
        SceneManager::LoadScene("World");
        container = di::DiContainer::Create();
        container->Bind<foundation::IGameAssets>().FromInstance(assets);
        pools = std::make_shared<foundation::ObjectPoolManager>(assets, container);
        tokens = container->Instantiate<TokenFactory>();
        labels = container->Instantiate<LabelFactory>();
    }
    // The factories go first because they were given the container by reference, so it has to
    // outlive them.
    void TearDown() override {
        tokens.reset();
        labels.reset();
        pools.reset();
        container.reset();
        LabelPresenter::Refuse = false;
        AssetSystem::Reset();
        AssetSystem::Catalog().Clear();
        Engine::Reset();
    }
    // Waits for the end of a task, not for its success, so a faulted task passes too. The limit of
    // 600 stops a task that never ends from hanging the run. A failed ASSERT leaves this helper
    // only; the calling test goes on.
    template <class T>
    static void Finish(const Task<T>& task) {
        FrameLoop::Main().RunUntil([&] { return task.IsCompleted(); }, 600);
        ASSERT_TRUE(task.IsCompleted());
    }
    // The pools count by template object, so the key is first resolved to the loaded template.
    int Spawned(const std::string& key) {
        auto handle = assets->LoadAssetAsync<GameObject>(key, true, "");
        Finish(handle.Task());
        return pools->CountSpawned(handle.Result());
    }

    std::shared_ptr<foundation::GameAssets> assets = std::make_shared<foundation::GameAssets>();
    std::shared_ptr<di::DiContainer> container;
    std::shared_ptr<foundation::ObjectPoolManager> pools;
    std::shared_ptr<TokenFactory> tokens;
    std::shared_ptr<LabelFactory> labels;
    ConsoleCapture console;
};

TEST_F(WorldItemFactoryTest, EachCreateMakesAPresenterAndASpawnedViewFromOneLoadedTemplate) {
    auto first = tokens->Create("Token");
    auto second = tokens->Create("Token");
    // All three requests are started before any is waited for, so the single load also holds for
    // overlapping requests from two different factories.
    auto labelled = labels->Create("Token", "gold");
    Finish(first);
    Finish(second);
    Finish(labelled);
    // Checked before the results are read, since reading the result of a failed task throws.
    ASSERT_TRUE(first.IsCompletedSuccessfully() && second.IsCompletedSuccessfully() && labelled.IsCompletedSuccessfully());
    auto a = first.Result(), b = second.Result();
    EXPECT_NE(a, b);
    ASSERT_TRUE(a->View() && b->View());
    EXPECT_NE(a->View(), b->View());
    for (const auto& view : {a->View(), b->View(), labelled.Result()->View()})
        EXPECT_EQ(view->transform().position(), Vector3::zero());
    EXPECT_FALSE(a->IsFree()) << "bound by the factory";
    EXPECT_EQ(labelled.Result()->label, "gold");
    // Read before Spawned is called, because that helper asks for the template itself.
    EXPECT_EQ(AssetSystem::LoadCount("Token"), 1);
    // Two tokens and one labelled item: both factories spawn from the same template.
    EXPECT_EQ(Spawned("Token"), 3);
    // The template is released with the scene that was active when it was loaded.
    EXPECT_EQ(assets->AssetsAutoUnloadByScene().at("World"), std::vector<std::string>{"Token"});
}

TEST_F(WorldItemFactoryTest, AGivenViewIsUsedAsItIsAndTheTaskIsDoneAtOnce) {
    auto& object = GameObject::Create("Standing");
    Ref<TokenView> view = object.AddComponent<TokenView>();
    auto plain = tokens->Create(view);
    auto labelled = labels->Create(view, "silver");
    // No frame is run before this check, so a task that had to wait for anything would fail it.
    ASSERT_TRUE(plain.IsCompletedSuccessfully());
    ASSERT_TRUE(labelled.IsCompletedSuccessfully());
    EXPECT_EQ(plain.Result()->View(), view);
    EXPECT_FALSE(plain.Result()->IsFree());
    // Both presenters hold the same view: the factory does not copy a view it is given.
    EXPECT_EQ(labelled.Result()->View(), view);
    EXPECT_EQ(labelled.Result()->label, "silver");
    EXPECT_EQ(AssetSystem::LoadCount("Token"), 0);
    EXPECT_EQ(pools->CountAllPooled(), 0);
}

TEST_F(WorldItemFactoryTest, FailuresEndTheTaskAndATemplateWithoutTheViewYieldsANullView) {
    auto missing = tokens->Create("Nowhere");
    Finish(missing);
    EXPECT_TRUE(missing.IsFaulted());

    LabelPresenter::Refuse = true;
    auto refused = labels->Create("Token", "gold");
    // Create itself does not throw. The exception is kept in the task, which has already faulted
    // without a frame being run, and is thrown again when the result is read.
    EXPECT_TRUE(refused.IsFaulted());
    EXPECT_THROW(refused.Result(), std::runtime_error);
    LabelPresenter::Refuse = false;

    auto bare = tokens->Create("Bare");
    Finish(bare);
    ASSERT_TRUE(bare.IsCompletedSuccessfully());
    // A missing view is no failure: the task succeeds and the presenter is still bound, so callers
    // have to check View() themselves.
    EXPECT_FALSE(bare.Result()->View());
    EXPECT_FALSE(bare.Result()->IsFree());
}

} // namespace
} // namespace factorytest

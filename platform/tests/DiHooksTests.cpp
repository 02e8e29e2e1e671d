/*
 * Runs container-managed objects through their start, per-frame and dispose hooks and checks the
 * order in which those hooks ran. Fakes and several small classes below append lines to the shared
 * Journal(), so an expected vector is the exact call sequence since the journal was last cleared.
 * Frames advance only when a test steps FrameLoop::Main(). A typical test binds on a container,
 * calls Start, runs frames, disposes the container and then compares the journal.
 */
#include <gtest/gtest.h>

#include <climits>

#include "DiFakes.h"
#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"

using namespace difake;
using platform::FrameLoop;

namespace {

class DiHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterFakes();
        // The loop and the journal are shared by the tests, so leftovers from an earlier test
        // would break the exact comparisons.
        FrameLoop::Main().Reset();
        Journal().clear();
    }
};

// Puts the instance's name in each entry, because several instances of this one class are compared
// in a single journal.
class Named : public IInitializable, public IDisposable {
public:
    explicit Named(std::string name) : name_(std::move(name)) {}
    void Initialize() override { Journal().push_back(name_ + ".Initialize"); }
    void Dispose() override { Journal().push_back(name_ + ".Dispose"); }

private:
    std::string name_;
};

// Journals its phase each frame.
class PhaseProbe : public ITickable, public ILateTickable {
public:
    void Tick() override { Journal().push_back("Tick"); }
    void LateTick() override { Journal().push_back("LateTick"); }
};
// Names the two interfaces as described bases, with no members. The test binds the class through
// BindInterfacesTo, a call that doesn't list the interfaces itself.
BOOST_DESCRIBE_STRUCT(PhaseProbe, (ITickable, ILateTickable), ())

class Failing : public ITickable {
public:
    // Throws on each tick, so the number of logged exceptions equals the number of frames run.
    void Tick() override { throw std::runtime_error("tick failed"); }
};

class Counter : public ITickable {
public:
    void Tick() override { ++ticks; }
    int ticks = 0;
};

std::shared_ptr<Named> MakeNamed(const char* name) { return std::make_shared<Named>(name); }

} // namespace

TEST_F(DiHooksTest, StartInitialisesInBindingOrderUnlessAnExecutionOrderIsSetAndDisposeRunsInReverse) {
    auto c = DiContainer::Create();
    c->Bind<IInitializable, IDisposable>().FromInstance(MakeNamed("deepLink")).AsCached();
    c->Bind<IInitializable, IDisposable>().FromInstance(MakeNamed("ads")).AsCached();
    c->Bind<IInitializable, IDisposable>().FromInstance(MakeNamed("preloader")).AsCached();
    // All three instances share the class Named, so one order value covers them all and binding
    // order still decides among them.
    c->BindExecutionOrder<Named>(0);
    c->Start();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"deepLink.Initialize", "ads.Initialize", "preloader.Initialize"}));

    // An execution order moves one class's hooks after all others.
    struct Last : Named {
        // A class of its own, so that an execution order can be set for it without touching the
        // plain Named instance "config".
        Last() : Named("last") {}
    };
    Journal().clear();
    auto o = DiContainer::Create();
    o->Bind<IInitializable, IDisposable>().To<Last>().AsCached();
    o->Bind<IInitializable, IDisposable>().FromInstance(MakeNamed("config")).AsCached();
    // "last" is bound first, yet INT_MAX moves it behind "config" on Start. Dispose reverses that
    // sequence, so "last" is then disposed first.
    o->BindExecutionOrder<Last>(INT_MAX);
    o->Start();
    o->Dispose();
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"config.Initialize", "last.Initialize", "last.Dispose", "config.Dispose"}));
    // A disposed container refuses to resolve instead of building the services again.
    EXPECT_THROW(o->Resolve<IInitializable>(), std::logic_error);
}

TEST_F(DiHooksTest, InstalledServicesTickEveryFrameUntilTheirContainerIsDisposedChildrenFirst) {
    auto project = DiContainer::Create();
    project->Install<ProjectInstaller>();
    auto scene = project->CreateSubContainer();
    scene->Bind<IDisposable, ILateDisposable>().FromInstance(std::make_shared<SceneDisposable>()).AsCached();
    project->Start();
    scene->Start();
    // The scene binds only dispose hooks, so starting it adds no entries.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Ticker.Initialize", "AudioService.Initialize"}));

    auto ticker = project->Resolve<Ticker>();
    FrameLoop::Main().RunFrames(3);
    EXPECT_EQ(ticker->ticks, 3);

    Journal().clear();
    // Only the project is disposed by the test. The child container must go first, because its
    // objects may use project services, and then the project's services go in the reverse of their
    // Initialize order.
    project->Dispose();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"scene.Dispose", "scene.LateDispose", "AudioService.Dispose",
                                                   "Ticker.Dispose"}));
    EXPECT_TRUE(scene->IsDisposed());
    // The ticker is still held by the test, so its counter can show that the loop no longer
    // reaches it: it stays at 3.
    FrameLoop::Main().RunFrames(2);
    EXPECT_EQ(ticker->ticks, 3);
}

TEST_F(DiHooksTest, AContainerThatGoesAwayRunsItsDisposeHooks) {
    {
        // The test's only reference ends with this block and Dispose is never called, so the
        // journal entries must come from the container's destruction.
        auto scene = DiContainer::Create();
        scene->Bind<IDisposable, ILateDisposable>().FromInstance(std::make_shared<SceneDisposable>("gone")).AsCached();
        scene->Start();
    }
    EXPECT_EQ(Journal(), (std::vector<std::string>{"gone.Dispose", "gone.LateDispose"}));
}

TEST_F(DiHooksTest, TickablesCanBeAddedAtRunTimeOnceEachAndAFailingOneDoesNotStopTheOthers) {
    auto c = DiContainer::Create();
    auto& tickables = *c->Resolve<TickableManager>();
    // Resolving the manager by type and asking the container directly must give the same object,
    // or tickables would be split between two lists.
    EXPECT_EQ(&tickables, &c->Tickables());
    auto failing = std::make_shared<Failing>();
    auto counter = std::make_shared<Counter>();
    // Added ahead of the counter, the order in which an escaping exception would cost the counter
    // its tick.
    auto failingTicks = tickables.Add(failing);
    EXPECT_FALSE(tickables.IsRegistered(counter.get()));
    auto counterTicks = tickables.Add(counter);
    EXPECT_TRUE(tickables.IsRegistered(counter.get()));
    // A second registration of the same object is refused, so it can't tick twice in a frame.
    EXPECT_THROW((void)tickables.Add(counter), std::logic_error);

    platform::ConsoleCapture capture;
    FrameLoop::Main().RunFrames(2);
    EXPECT_EQ(counter->ticks, 2);
    // One throwing tickable over two frames gives two exception entries, while the counter also
    // reaches 2.
    EXPECT_EQ(capture.Texts(platform::LogType::Exception).size(), 2u);
    EXPECT_TRUE(capture.ContainsSubstring("tick failed"));

    EXPECT_TRUE(tickables.Remove(counter.get()));
    FrameLoop::Main().RunFrame();
    // The frame after removal leaves the count at 2.
    EXPECT_EQ(counter->ticks, 2);

    // The registration handle ends it too; the registry then lets go of the object.
    counterTicks = tickables.Add(counter);
    FrameLoop::Main().RunFrame();
    counterTicks.End();
    FrameLoop::Main().RunFrame();
    // The frame before End() raises the count from 2 to 3, and the frame after it adds nothing.
    EXPECT_EQ(counter->ticks, 3);
    // Only the test's own pointer is left, so neither the registry nor the ended handle keeps the
    // object alive.
    EXPECT_EQ(counter.use_count(), 1);
}

TEST_F(DiHooksTest, LateTickablesRunInTheLateUpdatePhaseAfterTheTickPhase) {
    platform::TypeRegistry::Instance().Register<PhaseProbe>();
    auto c = DiContainer::Create();
    c->BindInterfacesTo<PhaseProbe>().AsCached();
    // A plain subscriber marks the Update phase in the journal, so the entries show where the
    // container's ticks fall within the frame.
    auto update = FrameLoop::Main().Subscribe(platform::FramePhase::Update, [] { Journal().push_back("Update"); });
    c->Start();
    FrameLoop::Main().RunFrame();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Update", "Tick", "LateTick"}));
}


TEST_F(DiHooksTest, DisposeReleasesServicesThatHoldTheirOwnContainer) {
    // The cached service holds the container that holds it, a reference cycle that shared_ptr
    // alone never frees.
    struct Manager {
        using Inject = Deps<DiContainer>;
        explicit Manager(std::shared_ptr<DiContainer> c) : container(std::move(c)) {}
        std::shared_ptr<DiContainer> container;
    };
    // Weak pointers watch both objects without keeping them alive, so expired() proves that they
    // were destroyed.
    std::weak_ptr<Manager> manager;
    std::weak_ptr<DiContainer> weakContainer;
    {
        auto c = DiContainer::Create();
        c->Bind<Manager>().AsCached();
        manager = c->Resolve<Manager>();
        weakContainer = c;
        EXPECT_EQ(manager.lock()->container, c);
        // Dispose has to drop the cached service to break the cycle. Without that, both objects
        // would survive the end of this block.
        c->Dispose();
    }
    EXPECT_TRUE(manager.expired());
    EXPECT_TRUE(weakContainer.expired());
}

namespace {
// Journals its disposal; built by the container.
class Built : public IDisposable {
public:
    explicit Built(std::string name) : name_(std::move(name)) {}
    void Dispose() override { Journal().push_back(name_ + ".Dispose"); }

private:
    std::string name_;
};
class FirstBuilt : public Built {
public:
    FirstBuilt() : Built("first") {}
};
// Depends on FirstBuilt, so the container must have that object before it can construct this one.
class SecondBuilt : public Built {
public:
    using Inject = Deps<FirstBuilt>;
    explicit SecondBuilt(std::shared_ptr<FirstBuilt> first) : Built("second"), first_(std::move(first)) {}

private:
    std::shared_ptr<FirstBuilt> first_;
};
class ThirdBuilt : public Built {
public:
    ThirdBuilt() : Built("third") {}
};
} // namespace

TEST_F(DiHooksTest, DisposeDisposesEveryDisposableTheContainerBuiltNewestFirstAndOnceEach) {
    auto c = DiContainer::Create();
    auto given = MakeNamed("given");
    c->Bind<Named>().FromInstance(given);           // not built by the container: left alone
    c->Bind<SecondBuilt>().AsCached();               // bound by class only, not as a dispose hook
    c->Bind<IDisposable, FirstBuilt>().To<FirstBuilt>().AsCached();  // a hook too: disposed once
    c->Start();
    auto second = c->Resolve<SecondBuilt>();         // builds FirstBuilt first
    auto third = c->Instantiate<ThirdBuilt>();       // built on demand, still alive
    { auto gone = c->Instantiate<ThirdBuilt>(); }    // built and already gone: nothing to dispose
    // Cleared so that the comparison covers the Dispose call alone.
    Journal().clear();
    c->Dispose();
    // "first" is bound as a hook and goes with the hooks. The remaining built objects follow
    // newest first, "third" before "second". "given" is missing because the caller supplied it,
    // and the short-lived ThirdBuilt because it no longer exists.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"first.Dispose", "third.Dispose", "second.Dispose"}));
}

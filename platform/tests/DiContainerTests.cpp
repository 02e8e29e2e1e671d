/*
 * Exercises the dependency container through the fakes: how bindings are made, scoped, replaced
 * and limited to a taker, and how objects are built from them. A typical test creates a container,
 * binds contracts, then resolves a contract or instantiates a class that need not be bound, and
 * compares the pointers or names it gets. The fixture registers the fakes and empties the journal
 * before each test, because the type registry, the frame loop and the journal are shared by the
 * whole process.
 */
#include <gtest/gtest.h>

#include "DiFakes.h"
#include "platform/core/FrameLoop.h"

using namespace difake;
using platform::TypeRegistry;

namespace {

class DiContainerTest : public ::testing::Test {
protected:
    // Registration runs before each test on the same registry, so repeating it must not add a type
    // twice: the test of run-time types counts exactly two loggers.
    void SetUp() override {
        RegisterFakes();
        platform::FrameLoop::Main().Reset();
        Journal().clear();
    }
};

// Tests tell widgets apart by pointer. The counter is not reset between tests, so an id depends on
// what ran before.
struct Widget {
    int id = ++counter;
    static inline int counter = 0;
};

struct IFirst {
    virtual ~IFirst() = default;
};

// The count covers the whole process and is not reset, so the test that expects zero holds only
// while no other test builds one.
struct CountingLog : MemoryLog {
    CountingLog() { ++built; }
    static inline int built = 0;
};
struct ISecond {
    virtual ~ISecond() = default;
};
// The two bases lie at different addresses inside the object, so tests cast back to Both before
// they compare pointers.
struct Both : IFirst, ISecond {};

// Returns the text of an E thrown by f. Another exception type passes through and fails the test;
// if nothing is thrown, the placeholder makes the caller's search for a name fail and appears in
// its output.
template <class E, class F>
std::string MessageOf(F f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "(no exception)";
}

} // namespace

TEST_F(DiContainerTest, ProjectInstallerWiresServicesAndChildrenFallBackToTheirParent) {
    auto project = DiContainer::Create();
    project->Install<ProjectInstaller>();
    project->Start();

    auto score = project->Resolve<ScoreService>();
    EXPECT_EQ(score, project->Resolve<ScoreService>());
    EXPECT_EQ(score->Log(), project->Resolve<ILogService>());
    // One cached binding answers all its contracts with one object.
    auto ticker = project->Resolve<Ticker>();
    // The cast moves the pointer to the ITickable part, so that both sides have the same type and
    // address.
    EXPECT_EQ(std::static_pointer_cast<ITickable>(ticker), project->Resolve<ITickable>());
    // The front element is the ticker because ProjectInstaller binds it before AudioService, and
    // results come in binding order.
    EXPECT_EQ(std::static_pointer_cast<IDisposable>(ticker), project->ResolveAll<IDisposable>().front());

    auto scene = project->CreateSubContainer();
    // The scene has no binding for ScoreService, so its parent answers with the object it has
    // already cached. The container itself and its signal bus do not fall back this way: each
    // container answers with its own.
    EXPECT_EQ(scene->Resolve<ScoreService>(), score);
    EXPECT_EQ(scene->Resolve<DiContainer>(), scene);
    EXPECT_EQ(project->Resolve<DiContainer>(), project);
    EXPECT_NE(scene->Resolve<SignalBus>(), project->Resolve<SignalBus>());
    // Neither the scene nor its parent binds Widget, and TryResolve answers null instead of
    // throwing.
    EXPECT_EQ(scene->TryResolve<Widget>(), nullptr);
}

TEST_F(DiContainerTest, ScopesDecideHowManyObjectsExist) {
    auto c = DiContainer::Create();
    c->Bind<Widget>().AsTransient();
    EXPECT_NE(c->Resolve<Widget>(), c->Resolve<Widget>());

    // Cached: one object per binding, so the same class bound twice gives two objects.
    auto cached = DiContainer::Create();
    cached->Bind<IFirst, ISecond>().To<Both>().AsCached();
    cached->Bind<Both>().AsCached();
    auto viaFirst = cached->Resolve<IFirst>();
    EXPECT_EQ(dynamic_cast<Both*>(viaFirst.get()), dynamic_cast<Both*>(cached->Resolve<ISecond>().get()));
    EXPECT_NE(dynamic_cast<Both*>(viaFirst.get()), cached->Resolve<Both>().get());

    // Single: one object per class for the whole container.
    auto single = DiContainer::Create();
    // With AsCached these same two bindings would give two objects.
    single->Bind<IFirst>().To<Both>().AsSingle();
    single->Bind<ISecond>().To<Both>().AsSingle();
    EXPECT_EQ(dynamic_cast<Both*>(single->Resolve<IFirst>().get()),
              dynamic_cast<Both*>(single->Resolve<ISecond>().get()));
}

TEST_F(DiContainerTest, ProjectServicesTakeTheirDependenciesFromTheProjectEvenWhenAskedFromAScene) {
    auto project = DiContainer::Create();
    project->Bind<ILogService>().To<MemoryLog>().AsCached();
    project->DeclareSignal<ScoreChangedSignal>();
    project->Bind<ScoreService>().AsCached();
    auto scene = project->CreateSubContainer();
    // This logger is nearer to the asker, yet ScoreService is bound in the project and must be
    // built from there. Otherwise a service cached in the project would hold an object of one
    // scene, and other scenes would get it too.
    scene->Bind<ILogService>().To<SilentLog>().AsCached();

    EXPECT_EQ(scene->Resolve<ILogService>()->Name(), "silent");
    EXPECT_EQ(scene->Resolve<ScoreService>()->Log()->Name(), "memory");
    // What a scene asks for directly comes from the scene's own container first.
    EXPECT_EQ(scene->Instantiate<ScoreService>()->Log()->Name(), "silent");
}

TEST_F(DiContainerTest, SourcesInstanceMethodGetterAndFactory) {
    struct Settings {
        std::shared_ptr<Widget> banner = std::make_shared<Widget>();
    };
    struct WidgetFactory {
        std::shared_ptr<Widget> Create() { return std::make_shared<Widget>(); }
    };
    auto c = DiContainer::Create();
    auto settings = std::make_shared<Settings>();
    c->Bind<Settings>().FromInstance(settings);
    // Settings is resolved first and handed to the getter, so the widget is the very object that
    // Settings holds, not a new one.
    c->Bind<Widget>().FromResolveGetter<Settings>([](Settings& s) { return s.banner; });
    EXPECT_EQ(c->Resolve<Widget>(), settings->banner);

    std::vector<std::string> askers;
    auto m = DiContainer::Create();
    m->Bind<ILogService>()
        .FromMethod([&](const InjectContext& ctx) {
            askers.push_back(std::string(ctx.injecteeName));
            return std::make_shared<MemoryLog>();
        })
        .AsTransient();
    m->DeclareSignal<ScoreChangedSignal>();
    // Here the logger is wanted on behalf of ScoreService, whose name reaches the method through
    // the context. The direct Resolve below has no taker and leaves the name empty.
    m->Instantiate<ScoreService>();
    m->Resolve<ILogService>();
    // The transient scope runs the method once for each request, hence two entries. The assertion
    // also guards the indexing that follows.
    ASSERT_EQ(askers.size(), 2u);
    EXPECT_NE(askers[0].find("ScoreService"), std::string::npos);
    EXPECT_EQ(askers[1], "");

    auto f = DiContainer::Create();
    f->Bind<Widget>().FromFactory<WidgetFactory>().AsCached();
    // Create makes a new widget on each call, so equal pointers show that the cached binding
    // called the factory once.
    EXPECT_EQ(f->Resolve<Widget>(), f->Resolve<Widget>());
}

TEST_F(DiContainerTest, OnInstantiatedRunsOnceThePerBindingObjectIsCached) {
    auto c = DiContainer::Create();
    int calls = 0;
    std::shared_ptr<Widget> seen;
    // The cache has to be filled before this callback runs; otherwise the inner Resolve would
    // build another widget and enter the callback again without end.
    c->Bind<Widget>().AsCached().OnInstantiated([&](const InjectContext& ctx, std::shared_ptr<Widget> w) {
        ++calls;
        seen = w;
        // Asking again from inside the callback finds the cached object, not a new one.
        EXPECT_EQ(ctx.container->Resolve<Widget>(), w);
    });
    auto w = c->Resolve<Widget>();
    c->Resolve<Widget>();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, w);
}

namespace taker {
struct Config {
    std::string name;
};
// Takes the same dependency as OtherTracker, so if the two receive different configs, only the
// condition on the binding can be the cause.
struct FirebaseTracker {
    using Inject = Deps<Config>;
    explicit FirebaseTracker(std::shared_ptr<Config> c) : config(std::move(c)) {}
    std::shared_ptr<Config> config;
};
struct OtherTracker {
    using Inject = Deps<Config>;
    explicit OtherTracker(std::shared_ptr<Config> c) : config(std::move(c)) {}
    std::shared_ptr<Config> config;
};
struct IState {
    virtual ~IState() = default;
};
struct Home : IState {};
struct Playing : IState {};
// All collects every matching binding into a vector, where a plain dependency on IState would be
// ambiguous with two matches.
struct Machine {
    using Inject = Deps<All<IState>>;
    explicit Machine(std::vector<std::shared_ptr<IState>> s) : states(std::move(s)) {}
    std::vector<std::shared_ptr<IState>> states;
};

} // namespace taker

namespace inj {
// An optional dependency without a binding arrives as null, so code that uses these fields must
// check them first.
struct Holder {
    using Inject = Deps<Optional<ILogService>, Optional<IAudioService>>;
    Holder(std::shared_ptr<ILogService> l, std::shared_ptr<IAudioService> a) : log(std::move(l)), audio(std::move(a)) {}
    std::shared_ptr<ILogService> log;
    std::shared_ptr<IAudioService> audio;
};
// InjectMethod lists the parameters of Construct in their order. The object already exists when
// Construct is called, so the fields are null until then.
struct Component {
    using InjectMethod = Deps<ILogService, SignalBus>;
    void Construct(std::shared_ptr<ILogService> l, std::shared_ptr<SignalBus> b) {
        log = std::move(l);
        bus = std::move(b);
    }
    std::shared_ptr<ILogService> log;
    std::shared_ptr<SignalBus> bus;
};
} // namespace inj

TEST_F(DiContainerTest, WhenInjectedIntoLimitsABindingToItsTaker) {
    using namespace taker;
    auto c = DiContainer::Create();
    c->Bind<Config>().FromInstance(std::make_shared<Config>(Config{"empty"}));
    // For its taker the conditional binding wins over the plain one, so the pair is not ambiguous.
    // For other takers, and for a direct Resolve, it does not count at all.
    c->Bind<Config>().FromInstance(std::make_shared<Config>(Config{"firebase"})).WhenInjectedInto<FirebaseTracker>();
    EXPECT_EQ(c->Instantiate<FirebaseTracker>()->config->name, "firebase");
    EXPECT_EQ(c->Instantiate<OtherTracker>()->config->name, "empty");
    EXPECT_EQ(c->Resolve<Config>()->name, "empty");

    c->Bind<IState>().To<Home>().AsCached().WhenInjectedInto<Machine>();
    c->Bind<IState>().To<Playing>().AsCached().WhenInjectedInto<Machine>();
    auto machine = c->Instantiate<Machine>();
    ASSERT_EQ(machine->states.size(), 2u);
    // The vector keeps the order in which the states were bound.
    EXPECT_NE(dynamic_cast<Home*>(machine->states[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<Playing*>(machine->states[1].get()), nullptr);
    // A direct request has no taker, so bindings limited to Machine are left out even when all are
    // asked for.
    EXPECT_TRUE(c->ResolveAll<IState>().empty());
    EXPECT_EQ(c->TryResolve<IState>(), nullptr);
}

TEST_F(DiContainerTest, RebindReplacesAContractWhileTheOldObjectKeepsItsHooks) {
    auto project = DiContainer::Create();
    project->BindInterfacesAndSelfTo<AudioService>().AsCached().NonLazy();
    // Takes only IAudioService away from the binding above. That binding keeps AudioService and
    // the hook interfaces, so its object is still created, initialised and disposed.
    project->Rebind<IAudioService>().To<GameAudioService>().AsCached().NonLazy();
    auto scene = project->CreateSubContainer();
    project->Start();

    EXPECT_EQ(project->Resolve<IAudioService>()->Who(), "game");
    EXPECT_EQ(scene->Resolve<IAudioService>()->Who(), "game");
    EXPECT_EQ(project->Resolve<AudioService>()->Who(), "kit");
    // GameAudioService is bound to IAudioService alone, so its Initialize is not called and leaves
    // no entry. Its Dispose is inherited and writes the same text as the kit's, which is why that
    // entry appears twice.
    project->Dispose();
    // The kit's service through its hooks; the game's, bound without them, because the container built it.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"AudioService.Initialize", "AudioService.Dispose", "AudioService.Dispose"}));

    // A binding that lost its only contract is not created at start any more.
    auto gate = DiContainer::Create();
    gate->Bind<ILogService>().To<CountingLog>().AsSingle().NonLazy();
    // The replaced binding was NonLazy too; if Start still visited it, the count below would be 1.
    gate->Rebind<ILogService>().To<SilentLog>().AsSingle().NonLazy();
    gate->Start();
    EXPECT_EQ(CountingLog::built, 0);
    EXPECT_EQ(gate->Resolve<ILogService>()->Name(), "silent");

    auto c = DiContainer::Create();
    c->Bind<ILogService>().To<MemoryLog>().AsCached();
    EXPECT_TRUE(c->Unbind<ILogService>());
    // The result tells whether anything was removed, so a second call answers false.
    EXPECT_FALSE(c->Unbind<ILogService>());
    EXPECT_EQ(c->TryResolve<ILogService>(), nullptr);
}

TEST_F(DiContainerTest, ObjectsBuiltDuringInstallationKeepTheBindingsOfThatMoment) {
    struct Controller {
        using Inject = Deps<ILogService>;
        explicit Controller(std::shared_ptr<ILogService> l) : log(std::move(l)) {}
        std::shared_ptr<ILogService> log;
    };
    auto c = DiContainer::Create();
    c->Bind<ILogService>().To<MemoryLog>().AsSingle();
    // Built before the rebind, so it gets the memory logger and keeps it through its own shared
    // pointer; a rebind affects only later requests.
    auto early = c->Instantiate<Controller>();
    c->Bind<Controller>().FromInstance(early).AsCached();
    c->Rebind<ILogService>().To<SilentLog>().AsSingle().NonLazy();
    c->Start();
    EXPECT_EQ(c->Resolve<Controller>()->log->Name(), "memory");
    EXPECT_EQ(c->Resolve<ILogService>()->Name(), "silent");
}

TEST_F(DiContainerTest, FailuresNameWhatWasWantedAndByWhom) {
    auto c = DiContainer::Create();
    // ScoreService needs no binding of its own to be instantiated; what fails is its logger
    // dependency, and the message has to name both.
    auto missing = MessageOf<ResolveError>([&] { c->Instantiate<ScoreService>(); });
    EXPECT_NE(missing.find("ILogService"), std::string::npos) << missing;
    EXPECT_NE(missing.find("ScoreService"), std::string::npos) << missing;

    // The same class bound twice without a condition is ambiguous for a single resolve.
    c->Bind<ILogService>().To<MemoryLog>();
    c->Bind<ILogService>().To<SilentLog>();
    // A single resolve would have to choose between the two, while ResolveAll does not and returns
    // both.
    EXPECT_THROW(c->Resolve<ILogService>(), ResolveError);
    EXPECT_EQ(c->ResolveAll<ILogService>().size(), 2u);

    // An interface bound without saying what to build.
    auto a = DiContainer::Create();
    // The contract is abstract and cannot be built itself. The bare Bind is still accepted,
    // because To may follow it, and the error comes with the first resolve.
    a->Bind<ILogService>();
    EXPECT_THROW(a->Resolve<ILogService>(), ResolveError);

    // Bindings to an unrelated contract are refused when they are made.
    auto r = DiContainer::Create();
    // With run-time types the compiler cannot see that MemoryLog does not derive from
    // IAudioService, so the check happens while binding.
    EXPECT_THROW(r->Bind(TypeRegistry::Instance().Get(typeid(IAudioService))).To(
                     TypeRegistry::Instance().Get(typeid(MemoryLog))),
                 std::invalid_argument);
}

namespace cycle {
// The three classes need each other in a ring: A takes B, B takes C and C takes A. Forward
// declarations are enough, since a shared_ptr to an incomplete type can be named and passed.
struct B;
struct A {
    using Inject = Deps<B>;
    explicit A(std::shared_ptr<B>) {}
};
struct C;
struct B {
    using Inject = Deps<C>;
    explicit B(std::shared_ptr<C>) {}
};
struct C {
    using Inject = Deps<A>;
    explicit C(std::shared_ptr<A>) {}
};
} // namespace cycle

TEST_F(DiContainerTest, CircularConstructionIsReportedWithItsPath) {
    // Both scopes have to end in the error. Without caching, each step asks for a new object, and
    // the recursion would not stop by itself.
    for (bool cached : {true, false}) {
        auto c = DiContainer::Create();
        // The binders are kept in variables so that the scope can be added afterwards, in one run
        // only.
        auto a = c->Bind<cycle::A>();
        auto b = c->Bind<cycle::B>();
        auto cc = c->Bind<cycle::C>();
        if (cached) {
            a.AsCached();
            b.AsCached();
            cc.AsCached();
        }
        auto message = MessageOf<CircularDependencyError>([&] { c->Resolve<cycle::A>(); });
        // The path begins with the type that was asked for and closes where that type comes up
        // again.
        EXPECT_NE(message.find("cycle::A -> cycle::B -> cycle::C -> cycle::A"), std::string::npos) << message;
        // The failed attempt leaves nothing half-built behind: the error repeats.
        EXPECT_THROW(c->Resolve<cycle::B>(), CircularDependencyError);
    }
}

TEST_F(DiContainerTest, OptionalDependenciesAndInjectionMethods) {
    using namespace inj;
    auto c = DiContainer::Create();
    c->Bind<ILogService>().To<MemoryLog>().AsCached();
    auto h = c->Instantiate<Holder>();
    EXPECT_EQ(h->log, c->Resolve<ILogService>());
    // IAudioService is registered by the fixture but not bound here; registration alone supplies
    // no object.
    EXPECT_EQ(h->audio, nullptr);

    Component component;
    // Inject builds nothing: it calls Construct on an object the caller owns, here one on the
    // stack. The bus it passes is the container's own and needs no binding.
    c->Inject(component);
    EXPECT_EQ(component.log, c->Resolve<ILogService>());
    EXPECT_EQ(component.bus.get(), &c->Signals());
}

TEST_F(DiContainerTest, RunTimeTypesBindByConventionAndBuildWithInjection) {
    auto& registry = TypeRegistry::Instance();
    auto c = DiContainer::Create();
    // Every concrete logger, to its interfaces and itself, created at start.
    for (auto* type : registry.ConcreteTypesAssignableTo(typeid(ILogService)))
        c->BindInterfacesAndSelfTo(*type).AsCached().NonLazy();
    c->Start();
    auto all = c->ResolveAll<ILogService>();
    // RegisterFakes adds two concrete loggers, memory before silent, and the results follow that
    // order; the abstract ILogService is not among them.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->Name(), "memory");
    EXPECT_EQ(all[1]->Name(), "silent");
    // Resolving by run-time type gives an untyped pointer, which must first go back to its exact
    // class. Only from there can the cast to the interface find the right address.
    EXPECT_EQ(std::static_pointer_cast<ILogService>(std::static_pointer_cast<MemoryLog>(c->Resolve(typeid(MemoryLog)))),
              all[0]);

    // Built by run-time type, with its constructor dependencies, and bound as that instance.
    auto scene = c->CreateSubContainer();
    // Ticker needs one logger but the parent binds two. A binding in the scene answers first and
    // keeps the request unambiguous.
    scene->Rebind<ILogService>().To<SilentLog>().AsCached();
    auto& tickerType = registry.Get(typeid(Ticker));
    auto ticker = scene->Instantiate(tickerType);
    scene->BindInterfacesAndSelfTo(tickerType).FromInstance(ticker).AsCached();
    EXPECT_EQ(static_cast<void*>(scene->Resolve<Ticker>().get()), ticker.get());
    // Ticker has several bases, so the expected address is reached by way of Ticker and not taken
    // straight from the untyped pointer.
    EXPECT_EQ(scene->Resolve<ITickable>().get(), static_cast<ITickable*>(static_cast<Ticker*>(ticker.get())));

    // A class registered without injection and needing dependencies cannot be built by type.
    registry.Register<ScoreService>();
    // The template form reads the dependencies from the class itself, while the run-time form has
    // only what the registry holds.
    EXPECT_THROW(c->Instantiate(registry.Get(typeid(ScoreService))), ResolveError);
}

TEST_F(DiContainerTest, InstallersNestAndSeeTheirContainerOnlyWhileInstalling) {
    struct Outer : Installer {
        DiContainer* seen = nullptr;
        void InstallBindings() override {
            seen = &Container();
            Container().Install<LogInstaller>();
        }
        void Later() { Container(); }
    };
    auto c = DiContainer::Create();
    // Passed in as an object and not by type, so that the test can read its fields afterwards.
    Outer outer;
    c->Install(outer);
    EXPECT_EQ(outer.seen, c.get());
    EXPECT_EQ(c->Resolve<ILogService>()->Name(), "memory");
    // Installation is over, so there is no container to hand out, and a late call throws instead
    // of returning a stale reference.
    EXPECT_THROW(outer.Later(), std::logic_error);
}

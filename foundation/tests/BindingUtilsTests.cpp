/*
 * Checks type discovery, container binding, pooled factories, field copying and attribute lookup,
 * all of which rest on one type registry. The small class families below are described with
 * Boost.Describe, and Register adds them to that registry, so each test must call it before
 * anything else. Discovery then reads the registry, and the binding helpers turn the classes found
 * into container bindings or factories. Static counters in some classes show when an object is
 * really constructed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/binding/BindingUtils.h"
#include "foundation/binding/ReflectionUtils.h"
#include "foundation/binding/TypeExtension.h"
#include "platform/di/Injectable.h"

namespace bt {
struct IService {
    virtual ~IService() = default;
};
BOOST_DESCRIBE_STRUCT(IService, (), ())
struct IExtra {
    virtual ~IExtra() = default;
};
BOOST_DESCRIBE_STRUCT(IExtra, (), ())
struct AbstractService : IService {
    // Pure virtual, so this class cannot be built and must be skipped by discovery.
    virtual void Run() = 0;
};
BOOST_DESCRIBE_STRUCT(AbstractService, (IService), ())
struct Concrete : AbstractService, IExtra {
    // Tells lazy from eager creation. It is shared by all tests, so a test sets it to zero before
    // counting.
    static inline int created = 0;
    Concrete() { ++created; }
    void Run() override {}
};
BOOST_DESCRIBE_STRUCT(Concrete, (AbstractService, IExtra), ())
struct Tag : platform::Attribute {
    std::string value;
    explicit Tag(std::string v) : value(std::move(v)) {}
};
template <class T>
struct Box {
    virtual ~Box() = default;
    T held{};
    // Described inside the body because BOOST_DESCRIBE_STRUCT names one concrete type and cannot
    // cover a template.
    BOOST_DESCRIBE_CLASS(Box, (), (held), (), ())
};
struct IntBox : Box<int> {
    std::string label;
    std::vector<int> items;
};
// The base list is empty, so reflection over this type shows its own two fields but not the
// inherited held.
BOOST_DESCRIBE_STRUCT(IntBox, (), (label, items))
struct OtherShape {
    std::string label;
    int items = 0;  // same name, another type: not copied
};
BOOST_DESCRIBE_STRUCT(OtherShape, (), (label, items))
} // namespace bt

namespace other {
// Shares a base with Concrete but lives in another namespace, which is what the same-module
// lookups go by when they leave it out.
struct Elsewhere : bt::IService {};
BOOST_DESCRIBE_STRUCT(Elsewhere, (bt::IService), ())
} // namespace other

namespace bt {
struct BoxedChild : Box<std::string> {};
BOOST_DESCRIBE_STRUCT(BoxedChild, (Box<std::string>), ())

// Fields of every access, over two levels.
class Secretive {
public:
    virtual ~Secretive() = default;
    int shown = 0;

protected:
    int kept = 0;

private:
    int hidden = 0;
    // Placed inside the class because the description takes pointers to protected and private
    // members.
    BOOST_DESCRIBE_CLASS(Secretive, (), (shown), (kept), (hidden))
};
class MoreSecretive : public Secretive {
public:
    int extra = 0;

private:
    int own = 0;
    BOOST_DESCRIBE_CLASS(MoreSecretive, (Secretive), (extra), (), (own))
};

// Pooled objects: told when they are handed out and taken back.
struct IShot {
    virtual ~IShot() = default;
    virtual void OnSpawned() { ++spawns; }
    virtual void OnDespawned() { ++despawns; }
    int spawns = 0;
    int despawns = 0;
};
BOOST_DESCRIBE_STRUCT(IShot, (), ())
struct BaseShot : IShot {
    // Keeps this level abstract, so only the two classes below get a factory.
    virtual int Power() const = 0;
};
BOOST_DESCRIBE_STRUCT(BaseShot, (IShot), ())
struct Spark : BaseShot {
    using Inject = platform::di::Deps<Concrete>;
    // In the initializer the parameter hides the member of the same name, so the move takes from
    // the parameter. The counter shows whether the pool built a new object or reused one.
    explicit Spark(std::shared_ptr<Concrete> dependency) : dependency(std::move(dependency)) { ++built; }
    int Power() const override { return 1; }
    std::shared_ptr<Concrete> dependency;
    static inline int built = 0;
};
BOOST_DESCRIBE_STRUCT(Spark, (BaseShot), ())
struct Flame : BaseShot {
    int Power() const override { return 2; }
};
BOOST_DESCRIBE_STRUCT(Flame, (BaseShot), ())
} // namespace bt

namespace {
// Called by each test although the registry is shared, so registering a type again must not list
// it twice. The order matters: tests expect Concrete before Elsewhere and Spark before Flame.
void Register() {
    auto& r = platform::TypeRegistry::Instance();
    r.Register<bt::IService>();
    r.Register<bt::IExtra>();
    r.Register<bt::AbstractService>();
    platform::di::RegisterInjectable<bt::Concrete>(r).Attr(bt::Tag("concrete"));
    r.Register<bt::IntBox>();
    r.Register<bt::OtherShape>();
    platform::di::RegisterInjectable<other::Elsewhere>(r);
    r.Register<bt::BoxedChild>();
    r.Register<bt::Secretive>();
    r.Register<bt::MoreSecretive>();
    // This type has no pure virtual function, so the language does not treat it as abstract; the
    // explicit mark says that it is an interface and not a class to build.
    r.Register<bt::IShot>().AsInterface();
    r.Register<bt::BaseShot>();
    platform::di::RegisterInjectable<bt::Spark>(r);
    r.Register<bt::Flame>();
}
std::vector<std::string> Names(foundation::Sequence<const platform::TypeInfo*> s) {
    std::vector<std::string> out;
    // Collects the bare names, without namespaces, in the order the sequence yields them.
    for (auto* t : s) out.push_back(t->name);
    return out;
}
} // namespace

using namespace foundation;

TEST(ReflectionUtils, DiscoversConcreteClassesInRegistrationOrderAndByModule) {
    Register();
    EXPECT_EQ(Names(ReflectionUtils::GetAllDerivedTypes<bt::IService>()), (std::vector<std::string>{"Concrete", "Elsewhere"}));
    // The flag limits the search to the module of the base type, which drops Elsewhere.
    EXPECT_EQ(Names(ReflectionUtils::GetAllDerivedTypes<bt::IService>(true)), (std::vector<std::string>{"Concrete"}));
    EXPECT_EQ(Names(ReflectionUtils::GetAllDerivedTypes<bt::AbstractService>()), (std::vector<std::string>{"Concrete"}));
    // A concrete class counts as derived from itself, while the abstract base in the line above is
    // left out of its own result.
    EXPECT_EQ(Names(ReflectionUtils::GetAllDerivedTypes<bt::Concrete>()), (std::vector<std::string>{"Concrete"}));
}

TEST(BindingUtils, BindsDiscoveredClassesLazilyOrAtStart) {
    Register();
    bt::Concrete::created = 0;
    auto lazy = platform::di::DiContainer::Create();
    BindingUtils::BindAllDerivedTypes<bt::IService>(*lazy);
    lazy->Start();
    // Starting the container builds nothing here; the first Resolve does, and the second returns
    // the same object.
    EXPECT_EQ(bt::Concrete::created, 0);
    auto first = lazy->Resolve<bt::Concrete>();
    EXPECT_EQ(first, lazy->Resolve<bt::Concrete>());
    EXPECT_EQ(bt::Concrete::created, 1);

    auto eager = platform::di::DiContainer::Create();
    BindingUtils::BindInterfacesAndSelfToAllTypeDriveFrom<bt::AbstractService>(*eager);
    eager->Start();
    // One object from the first container plus one that this container built at start, before any
    // Resolve.
    EXPECT_EQ(bt::Concrete::created, 2);
    // IExtra is the second base and sits at its own address inside the object, so the cast is
    // needed to compare like with like. Equality shows that both bindings share one instance.
    EXPECT_EQ(eager->Resolve<bt::IExtra>().get(), static_cast<bt::IExtra*>(eager->Resolve<bt::Concrete>().get()));
    lazy->Dispose();
    eager->Dispose();
}

TEST(ReflectionUtils, SupersededDiscoveryIsTheSameModuleOnly) {
    Register();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    EXPECT_EQ(Names(ReflectionUtils::GetAllDriveType<bt::IService>()), (std::vector<std::string>{"Concrete"}));
    EXPECT_EQ(Names(ReflectionUtils::GetAllDriveType(typeid(bt::IService))), (std::vector<std::string>{"Concrete"}));
    bt::Concrete::created = 0;
    auto container = platform::di::DiContainer::Create();
    BindingUtils::BindAllTypeDriveFrom<bt::IService>(*container);
#pragma GCC diagnostic pop
    container->Start();
    EXPECT_EQ(bt::Concrete::created, 1);  // created at start
    // Elsewhere can be resolved here even though the two lookups above do not list it.
    EXPECT_NE(container->Resolve<other::Elsewhere>(), nullptr);
    container->Dispose();
}

TEST(ReflectionUtils, RecursiveFieldsFollowTheFilterAndRepeatInheritedOnesPerLevel) {
    Register();
    auto& r = platform::TypeRegistry::Instance();
    auto names = [&](FieldFilter filter) {
        std::vector<std::string> out;
        for (auto* f : ReflectionUtils::GetRecursiveFields(*r.Find<bt::MoreSecretive>(), filter)) out.push_back(f->name);
        return out;
    };
    struct Case {
        FieldFilter filter;
        std::vector<std::string> expected;
    };
    // The derived level lists the fields it can see, the base's protected and public ones
    // included; then the base level lists its own, its private one too.
    for (const auto& c : std::vector<Case>{
             {FieldFilter::Default, {"shown", "kept", "extra", "own", "shown", "kept", "hidden"}},
             {FieldFilter::Public, {"shown", "extra", "shown"}},
             {FieldFilter::NonPublic, {"kept", "own", "kept", "hidden"}},
         }) {
        // The default filter gives 4 names from the derived level and 3 from the base. The base's
        // private field shows up once, because the derived level cannot see it.
        EXPECT_EQ(names(c.filter), c.expected);
    }
}

TEST(ReflectionUtils, CopyToCopiesFieldsWithEqualNameAndType) {
    Register();
    auto from = std::make_shared<bt::IntBox>();
    from->label = "a";
    from->items = {1, 2};
    auto to = std::make_shared<bt::IntBox>();
    ReflectionUtils::CopyTo(from, to);
    EXPECT_EQ(to->label, "a");
    EXPECT_EQ(to->items, (std::vector<int>{1, 2}));

    auto& r = platform::TypeRegistry::Instance();
    bt::OtherShape shape;
    shape.items = 7;
    // This overload takes type descriptions and raw pointers, so the two types need not be
    // related. The label matches in name and type and is copied; items matches in name only, so
    // the 7 stays.
    ReflectionUtils::CopyTo(r.Find<bt::IntBox>(), from.get(), r.Find<bt::OtherShape>(), &shape);
    EXPECT_EQ(shape.label, "a");
    EXPECT_EQ(shape.items, 7);
    // A missing source is an error and not an empty copy.
    EXPECT_THROW(ReflectionUtils::CopyTo(std::shared_ptr<bt::IntBox>(), to), NullReferenceException);
}

TEST(BindingUtils, PooledFactoriesHandOutReusedObjectsOfEachConcreteClass) {
    Register();
    bt::Spark::built = 0;
    auto container = platform::di::DiContainer::Create();
    // Cached, so the dependency handed to a pooled object is the same one the test resolves later.
    container->Bind<bt::Concrete>().AsCached();
    BindingUtils::BindPooledFactoriesForAllDerivedTypes<bt::IShot>(*container);
    container->Start();
    EXPECT_EQ(bt::Spark::built, 0);  // the default pool starts empty

    auto factories = container->ResolveAll<PooledFactory<bt::IShot>>();
    ASSERT_EQ(factories.size(), 2u);
    EXPECT_EQ(factories[0]->Type().name, "Spark");
    EXPECT_EQ(factories[1]->Type().name, "Flame");
    EXPECT_EQ(factories, container->ResolveAll<PooledFactory<bt::IShot>>());  // cached: one pool per class

    auto& sparks = *factories[0];
    auto first = sparks.Create();
    // Nothing was given back in between, so the pool has to build a second object.
    auto second = sparks.Create();
    EXPECT_NE(first, second);
    EXPECT_EQ(bt::Spark::built, 2);
    EXPECT_EQ(std::dynamic_pointer_cast<bt::Spark>(first)->dependency, container->Resolve<bt::Concrete>());
    EXPECT_EQ(first->spawns, 1);

    sparks.Despawn(first);
    EXPECT_EQ(first->despawns, 1);
    EXPECT_EQ(sparks.Create(), first);  // taken from the pool, not built again
    EXPECT_EQ(bt::Spark::built, 2);
    EXPECT_EQ(first->spawns, 2);
    // Both objects are out again: the second never went back, and the first was handed out a
    // second time.
    EXPECT_EQ(sparks.Pool().NumActive(), 2);
    // Each pool accepts only what it handed out itself, even though both factories share the same
    // interface type.
    EXPECT_THROW(factories[1]->Despawn(first), std::invalid_argument);  // not the flames' object
    EXPECT_EQ(std::dynamic_pointer_cast<bt::BaseShot>(factories[1]->Create())->Power(), 2);

    container->Dispose();
    // The flame made above was never returned, so there is nothing to reuse. The factories
    // themselves are still alive through the local vector.
    EXPECT_THROW(factories[1]->Create(), std::logic_error);  // the pool is empty and its container gone
}

TEST(TypeExtension, AttributesAndRawGenericBases) {
    Register();
    auto& r = platform::TypeRegistry::Instance();
    // Held through the base on purpose: the tag sits on Concrete, so the lookup must go by the
    // object's real type.
    std::shared_ptr<bt::IService> service = std::make_shared<bt::Concrete>();
    auto* tag = TypeExtension::GetCustomAttribute<bt::Tag>(service);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->value, "concrete");
    // A registered class without the attribute gives null, whereas a null object throws.
    EXPECT_EQ(TypeExtension::GetCustomAttribute<bt::Tag>(std::make_shared<other::Elsewhere>()), nullptr);
    EXPECT_THROW(TypeExtension::GetCustomAttribute<bt::Tag>(std::shared_ptr<bt::IService>()), NullReferenceException);

    // The name carries no template arguments and matches any instantiation, here the one for
    // std::string.
    EXPECT_TRUE(TypeExtension::IsSubclassOfRawGeneric(*r.Find<bt::BoxedChild>(), "bt::Box"));
    EXPECT_TRUE(TypeExtension::IsSubclassOfRawGeneric(*r.Find<bt::Concrete>(), *r.Find<bt::Concrete>()));
    EXPECT_TRUE(TypeExtension::IsSubclassOfRawGeneric(*r.Find<bt::Concrete>(), "bt::AbstractService"));
    // Concrete does inherit from IService through AbstractService, yet the answer is no, so this
    // check cannot be used to ask whether a class implements that interface.
    EXPECT_FALSE(TypeExtension::IsSubclassOfRawGeneric(*r.Find<bt::Concrete>(), "bt::IService"));
}

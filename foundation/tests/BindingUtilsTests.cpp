#include <gtest/gtest.h>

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
    virtual void Run() = 0;
};
BOOST_DESCRIBE_STRUCT(AbstractService, (IService), ())
struct Concrete : AbstractService, IExtra {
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
    BOOST_DESCRIBE_CLASS(Box, (), (held), (), ())
};
struct IntBox : Box<int> {
    std::string label;
    std::vector<int> items;
};
BOOST_DESCRIBE_STRUCT(IntBox, (), (label, items))
struct OtherShape {
    std::string label;
    int items = 0;  // same name, another type: not copied
};
BOOST_DESCRIBE_STRUCT(OtherShape, (), (label, items))
} // namespace bt

namespace other {
struct Elsewhere : bt::IService {};
BOOST_DESCRIBE_STRUCT(Elsewhere, (bt::IService), ())
} // namespace other

namespace bt {
struct BoxedChild : Box<std::string> {};
BOOST_DESCRIBE_STRUCT(BoxedChild, (Box<std::string>), ())
} // namespace bt

namespace {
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
}
std::vector<std::string> Names(foundation::Sequence<const platform::TypeInfo*> s) {
    std::vector<std::string> out;
    for (auto* t : s) out.push_back(t->name);
    return out;
}
} // namespace

using namespace foundation;

TEST(ReflectionUtils, DiscoversConcreteClassesInRegistrationOrderAndByModule) {
    Register();
    EXPECT_EQ(Names(ReflectionUtils::GetAllDerivedTypes<bt::IService>()), (std::vector<std::string>{"Concrete", "Elsewhere"}));
    EXPECT_EQ(Names(ReflectionUtils::GetAllDerivedTypes<bt::IService>(true)), (std::vector<std::string>{"Concrete"}));
    EXPECT_EQ(Names(ReflectionUtils::GetAllDerivedTypes<bt::AbstractService>()), (std::vector<std::string>{"Concrete"}));
    EXPECT_EQ(Names(ReflectionUtils::GetAllDerivedTypes<bt::Concrete>()), (std::vector<std::string>{"Concrete"}));
}

TEST(BindingUtils, BindsDiscoveredClassesLazilyOrAtStart) {
    Register();
    bt::Concrete::created = 0;
    auto lazy = platform::di::DiContainer::Create();
    BindingUtils::BindAllDerivedTypes<bt::IService>(*lazy);
    lazy->Start();
    EXPECT_EQ(bt::Concrete::created, 0);
    auto first = lazy->Resolve<bt::Concrete>();
    EXPECT_EQ(first, lazy->Resolve<bt::Concrete>());
    EXPECT_EQ(bt::Concrete::created, 1);

    auto eager = platform::di::DiContainer::Create();
    BindingUtils::BindInterfacesAndSelfToAllTypeDriveFrom<bt::AbstractService>(*eager);
    eager->Start();
    EXPECT_EQ(bt::Concrete::created, 2);
    EXPECT_EQ(eager->Resolve<bt::IExtra>().get(), static_cast<bt::IExtra*>(eager->Resolve<bt::Concrete>().get()));
    lazy->Dispose();
    eager->Dispose();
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
    ReflectionUtils::CopyTo(r.Find<bt::IntBox>(), from.get(), r.Find<bt::OtherShape>(), &shape);
    EXPECT_EQ(shape.label, "a");
    EXPECT_EQ(shape.items, 7);
    EXPECT_THROW(ReflectionUtils::CopyTo(std::shared_ptr<bt::IntBox>(), to), NullReferenceException);
}

TEST(TypeExtension, AttributesAndRawGenericBases) {
    Register();
    auto& r = platform::TypeRegistry::Instance();
    std::shared_ptr<bt::IService> service = std::make_shared<bt::Concrete>();
    auto* tag = TypeExtension::GetCustomAttribute<bt::Tag>(service);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->value, "concrete");
    EXPECT_EQ(TypeExtension::GetCustomAttribute<bt::Tag>(std::make_shared<other::Elsewhere>()), nullptr);
    EXPECT_THROW(TypeExtension::GetCustomAttribute<bt::Tag>(std::shared_ptr<bt::IService>()), NullReferenceException);

    EXPECT_TRUE(TypeExtension::IsSubclassOfRawGeneric(*r.Find<bt::BoxedChild>(), "bt::Box"));
    EXPECT_TRUE(TypeExtension::IsSubclassOfRawGeneric(*r.Find<bt::Concrete>(), *r.Find<bt::Concrete>()));
    EXPECT_TRUE(TypeExtension::IsSubclassOfRawGeneric(*r.Find<bt::Concrete>(), "bt::AbstractService"));
    EXPECT_FALSE(TypeExtension::IsSubclassOfRawGeneric(*r.Find<bt::Concrete>(), "bt::IService"));
}
